// Camera: a viewpoint the world renderer draws from. Keeps the viewport, zoom and range (from which
// the view size at the near plane and the view Frustum are derived lazily), the projection mode, the
// clearing and fog settings, and answers CameraProject, EntityInView and CameraPick's view.
#pragma once

#include <cstdint>

#include "scene/object.h"
#include "scene/render_pass.h"

class Camera : public Object {
public:
    enum : int { PROJ_NONE = 0, PROJ_PERSPECTIVE = 1, PROJ_ORTHO = 2 };

    Camera() = default;   // viewport (0, 0, 0, 0); CreateCamera gives it the current buffer's
    Entity* clone() const override { return new Camera(*this); }
    const char* className() const override { return "Camera"; }
    Camera* getCamera() override { return this; }
    bool cameraPickView(CameraPickView* view) override;

    // [SECTION] View settings (zoom, range and viewport changes make the frustum stale)
    float zoom() const { return zoom_; }
    void setZoom(float zoom);
    float nearRange() const { return near_; }
    float farRange() const { return far_; }
    void setRange(float nearRange, float farRange);
    int viewportX() const { return viewport_[0]; }
    int viewportY() const { return viewport_[1]; }
    int viewportWidth() const { return viewport_[2]; }
    int viewportHeight() const { return viewport_[3]; }
    void setViewport(int x, int y, int width, int height);
    int projMode() const { return projMode_; }  // 0 off, 1 perspective, 2 orthographic
    void setProjMode(int mode) { projMode_ = mode; }

    // Width of the view at the near plane, 2·near/zoom, and its height, width × viewport h/w (the
    // width again for a viewport without width).
    float frustumWidth();
    float frustumHeight();
    // The view pyramid in camera space, rebuilt when stale.
    const Frustum& frustum();

    // [SECTION] Clearing and fog (colours 0..1)
    const Vector3& clsColor() const { return clsColor_; }
    void setClsColor(const Vector3& rgb) { clsColor_ = rgb; }
    bool clearsColor() const { return clsColorOn_ != 0; }
    bool clearsDepth() const { return clsDepthOn_ != 0; }
    void setClsMode(bool color, bool depth) {
        clsColorOn_ = color;
        clsDepthOn_ = depth;
    }
    const Vector3& fogColor() const { return fogColor_; }
    void setFogColor(const Vector3& rgb) { fogColor_ = rgb; }
    float fogNear() const { return fogNear_; }
    float fogFar() const { return fogFar_; }
    void setFogRange(float nearDistance, float farDistance) {
        fogNear_ = nearDistance;
        fogFar_ = farDistance;
    }
    int fogMode() const { return fogMode_; }
    void setFogMode(int mode) { fogMode_ = mode; }

    // [SECTION] Queries (world transforms, not render transforms)
    // CameraProject: the viewport position (relative to its top-left corner) and depth of a world
    // point; (0, 0, 0) for a point behind a perspective camera or past its far range. The result
    // is also kept as the last projection.
    Vector3 project(const Vector3& world);
    // ProjectedX/Y/Z: the result of the last project ((0, 0, 0) before any).
    static const Vector3& projected();
    // EntityInView: false when e surely lies outside the view (a mesh by its bounding box, anything
    // else by its position).
    bool inView(Entity& e);

private:
    Camera(const Camera& src) = default;
    void refresh();

    float zoom_ = 1.0f;
    int viewport_[4] = {0, 0, 0, 0};
    Vector3 clsColor_;
    uint8_t clsColorOn_ = 1, clsDepthOn_ = 1;
    int projMode_ = PROJ_PERSPECTIVE;
    Vector3 fogColor_;
    float fogNear_ = 1.0f, fogFar_ = 1000.0f;
    int fogMode_ = 0;
    float near_ = 1.0f, far_ = 1000.0f;
    float frustumWidth_ = 0.0f, frustumHeight_ = 0.0f;
    Frustum frustum_;
    uint8_t frustumValid_ = 0;
};
