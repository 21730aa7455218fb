// Camera: the derived view size and frustum, projection of world points, the in-view test and the
// view CameraPick casts through.
#include "scene/camera.h"

#include "scene/mesh.h"
#include "scene/pick.h"

// [SECTION] View settings
void Camera::setZoom(float zoom) {
    zoom_ = zoom;
    frustumValid_ = 0;
}

void Camera::setRange(float nearRange, float farRange) {
    near_ = nearRange;
    far_ = farRange;
    frustumValid_ = 0;
}

void Camera::setViewport(int x, int y, int width, int height) {
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
    frustumValid_ = 0;
}

void Camera::refresh() {
    // Example: near 1 and zoom 1 give a width of 2; a 640×480 viewport then gives a height of 2 ×
    // 480/640 = 1.5.
    frustumWidth_ = 2.0f * near_ / zoom_;
    frustumHeight_ = viewport_[2] != 0
                         ? frustumWidth_ * (static_cast<float>(viewport_[3]) / static_cast<float>(viewport_[2]))
                         : frustumWidth_;
    frustum_ = Frustum(frustumWidth_, frustumHeight_, near_, far_);
    frustumValid_ = 1;
}

float Camera::frustumWidth() {
    if (!frustumValid_) {
        refresh();
    }
    return frustumWidth_;
}

float Camera::frustumHeight() {
    if (!frustumValid_) {
        refresh();
    }
    return frustumHeight_;
}

const Frustum& Camera::frustum() {
    if (!frustumValid_) {
        refresh();
    }
    return frustum_;
}

// [SECTION] Queries
namespace {
// Shared by every camera, so projected() returns the last project() call made on any camera.
Vector3 lastProjected;
}

const Vector3& Camera::projected() { return lastProjected; }

Vector3 Camera::project(const Vector3& world) {
    // The world point is taken into camera space by the inverse of the camera's world transform.
    const Vector3 p = worldTform().inverse() * world;
    const float w = frustumWidth(), h = frustumHeight();
    const float vw = static_cast<float>(viewport_[2]), vh = static_cast<float>(viewport_[3]);
    if (projMode_ == PROJ_ORTHO) {
        // Orthographic: camera x in [−w/2, w/2] maps to [0, vw], and y is flipped so the
        // viewport's top is 0; the depth is reported as the near range.
        lastProjected = {(p.x / w + 0.5f) * vw, (0.5f - p.y / h) * vh, near_};
    } else if (p.z > 0.0f && p.z <= far_) {
        // Perspective: the point is scaled onto the near plane by near/z first. Example: near 1, p
        // = (1, 0, 2), w 2, vw 640 gives (0.25 + 0.5) × 640 = 480.
        lastProjected = {(near_ * p.x / p.z / w + 0.5f) * vw, (0.5f - near_ * p.y / p.z / h) * vh, near_};
    } else {
        lastProjected = {};
    }
    return lastProjected;
}

bool Camera::inView(Entity& e) {
    const Transform toCamera = worldTform().inverse() * e.worldTform();
    const Frustum& f = frustum();
    // Entities without a mesh model fall through to the single-point test below.
    if (MeshModel* mesh = e.getModel() ? e.getModel()->getMeshModel() : nullptr) {
        const Box& box = mesh->mesh().boundingBox();
        // A mesh without vertices has no box to test; its position stands in for it.
        if (!box.empty()) {
            Vector3 corners[8];
            for (int n = 0; n < 8; ++n) {
                corners[n] = toCamera * box.corner(n);
            }
            return !f.outside(corners, 8);
        }
    }
    // The entity's translation in camera space stands for it.
    return !f.outside(&toCamera.v, 1);
}

bool Camera::cameraPickView(CameraPickView* view) {
    view->world = worldTform();
    view->frustumWidth = frustumWidth();
    view->frustumHeight = frustumHeight();
    view->viewportWidth = static_cast<float>(viewport_[2]);
    view->viewportHeight = static_cast<float>(viewport_[3]);
    view->nearRange = near_;
    view->farRange = far_;
    view->orthographic = projMode_ == PROJ_ORTHO;
    // Always succeeds; a camera can always supply a pick view.
    return true;
}
