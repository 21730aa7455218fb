// The view frustum's construction and culling test, and the queueing of render items.
#include "scene/render_pass.h"

#include "scene/brush.h"

Frustum::Frustum(float w, float h, float nearZ, float farZ) {
    const float x = w * 0.5f, y = h * 0.5f;
    points_[0] = {-x, y, nearZ};
    points_[1] = {x, y, nearZ};
    points_[2] = {x, -y, nearZ};
    points_[3] = {-x, -y, nearZ};
    const float s = farZ / nearZ;
    for (int n = 0; n < 4; ++n) {
        points_[n + 4] = points_[n] * s;
    }
    points_[8] = {};
    buildPlanes();
}

Frustum Frustum::transformed(const Transform& t) const {
    Frustum f;
    for (int n = 0; n < 9; ++n) {
        f.points_[n] = t * points_[n];
    }
    f.buildPlanes();
    return f;
}

// Each plane goes through three of the points and is turned to face the centre of the eight corners,
// which keeps the orientation right under mirrored placements too.
void Frustum::buildPlanes() {
    static constexpr int corners[6][3] = {
        {0, 1, 2},   // near
        {4, 5, 6},   // far
        {8, 0, 3},   // left: eye, top-left, bottom-left
        {8, 1, 2},   // right
        {8, 0, 1},   // top
        {8, 3, 2},   // bottom
    };
    Vector3 centre;
    for (int n = 0; n < 8; ++n) {
        centre += points_[n];
    }
    centre *= 0.125f;
    for (int p = 0; p < 6; ++p) {
        const Vector3& a = points_[corners[p][0]];
        const Vector3& b = points_[corners[p][1]];
        const Vector3& c = points_[corners[p][2]];
        Vector3 normal = (b - a).cross(c - a);
        const float length = normal.length();
        if (length > 0.0f) {
            normal *= 1.0f / length;
        }
        float d = -normal.dot(a);
        if (normal.dot(centre) + d < 0.0f) {
            normal = -normal;
            d = -d;
        }
        planes_[p] = {normal, d};
    }
}

bool Frustum::outside(const Vector3* points, int count) const {
    for (const FrustumPlane& plane : planes_) {
        int n = 0;
        while (n < count && plane.normal.dot(points[n]) + plane.d < 0.0f) {
            ++n;
        }
        if (n == count) {
            return true;
        }
    }
    return false;
}

bool Frustum::outside(const Box& box) const {
    Vector3 corners[8];
    for (int n = 0; n < 8; ++n) {
        corners[n] = box.corner(n);
    }
    return outside(corners, 8);
}

void RenderPass::queue(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle,
                       int triangleCount, const Brush& brush) {
    queues.items[brush.blendType() == BLEND_OPAQUE ? 0 : 1].push_back(
        {buffer, firstVertex, vertexCount, firstTriangle, triangleCount, &brush});
}
