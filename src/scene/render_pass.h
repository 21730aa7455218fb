// What one camera pass of the world renderer hands to the models it draws: the view Frustum (the
// culling pyramid of both projection modes), the eye of the pass, and the two render queues that
// Model::render fills with vertex buffer ranges and their brushes (opaque items in queue 0,
// transparent ones in queue 1). The world renderer (render_world.cpp) draws the queues.
#pragma once

#include <vector>

#include "scene/math.h"

class Brush;
class gxVertexBuffer;
class SurfaceBufferDevice;

// A plane of a view volume: points p with normal·p + d ≥ 0 are inside.
struct FrustumPlane {
    Vector3 normal;
    float d = 0.0f;
};

// The view pyramid: nine points (the near rectangle's corners, the far rectangle's corners, the eye)
// and the six planes built from them, all facing inwards.
class Frustum {
public:
    static constexpr int NEAR_PLANE = 0, FAR_PLANE = 1, LEFT_PLANE = 2, RIGHT_PLANE = 3, TOP_PLANE = 4,
                         BOTTOM_PLANE = 5;

    Frustum() = default;
    // The pyramid of a camera in its own space: near corners (±w/2, ±h/2, nearZ) in the order
    // top-left, top-right, bottom-right, bottom-left; far corners the near ones × farZ/nearZ; the eye
    // at the origin.
    Frustum(float w, float h, float nearZ, float farZ);
    // The same pyramid placed by t: points transformed, planes rebuilt from them.
    Frustum transformed(const Transform& t) const;

    const Vector3& point(int n) const { return points_[n]; }   // 0-3 near, 4-7 far, 8 eye
    const Vector3& eye() const { return points_[8]; }
    const FrustumPlane& plane(int n) const { return planes_[n]; }

    // The conservative culling test: true when, for some plane, every point lies outside it.
    bool outside(const Vector3* points, int count) const;
    // The same for the eight corners of box.
    bool outside(const Box& box) const;

private:
    void buildPlanes();

    Vector3 points_[9];
    FrustumPlane planes_[6];
};

// One range of a vertex buffer to draw with a brush. The brush belongs to the model that queued it
// and stays valid for the pass.
struct RenderItem {
    gxVertexBuffer* buffer = nullptr;
    int firstVertex = 0, vertexCount = 0;
    int firstTriangle = 0, triangleCount = 0;
    const Brush* brush = nullptr;
};

// A model's queues for one pass; the world renderer empties them after drawing, keeping the storage.
struct RenderQueues {
    std::vector<RenderItem> items[2];   // 0 opaque, 1 transparent (the brush's effective blend type)

    bool empty() const { return items[0].empty() && items[1].empty(); }
    void clear() {
        items[0].clear();
        items[1].clear();
    }
};

// What Model::render receives for one pass of one camera.
struct RenderPass {
    const Frustum& frustum;        // the camera's frustum placed by the eye transform (world space)
    const Transform& eye;          // the eye transform of the pass (reflected in a mirror pass)
    bool mirrored;                 // culling is flipped: hand-built geometry reverses its winding
    SurfaceBufferDevice& buffers;  // makes and maps device vertex buffers
    RenderQueues& queues;          // the model being rendered queues its ranges here

    // Queues a range with brush: the opaque queue when its effective blend type is 0, else the
    // transparent one.
    void queue(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
               const Brush& brush);
};
