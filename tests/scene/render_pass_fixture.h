// Vertex buffers in plain memory for the device seam, and hand-built render passes: a camera
// frustum placed by an eye transform, with the queues a model's render fills.
#pragma once

#include "scene/mesh.h"
#include "scene/render_pass.h"
#include "support/memory_buffer_device.h"

// One camera pass: a 90° perspective frustum (near 1, far `far`) placed by eye.
struct HandPass {
    HandPass(SurfaceBufferDevice& device, const Transform& eyeTform, float far = 1000.0f)
        : eye(eyeTform), frustum(Frustum(2.0f, 2.0f, 1.0f, far).transformed(eyeTform)), buffers(device) {}

    // The pass record handed to Model::render; its queues are this object's.
    RenderPass pass() { return {frustum, eye, false, buffers, queues}; }
    int triangles(int queue) const {
        int sum = 0;
        for (const RenderItem& item : queues.items[queue]) {
            sum += item.triangleCount;
        }
        return sum;
    }

    Transform eye;
    Frustum frustum;
    SurfaceBufferDevice& buffers;
    RenderQueues queues;
};

// Eye transforms at p looking along +z, along −z, and straight down (−y, with +z up on screen).
inline Transform lookingForward(const Vector3& p) { return Transform(Matrix3(), p); }
inline Transform lookingBack(const Vector3& p) { return Transform(Matrix3({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), p); }
inline Transform lookingDown(const Vector3& p) { return Transform(Matrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), p); }
