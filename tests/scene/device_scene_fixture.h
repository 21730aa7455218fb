// The scene on a real 3D display with camera passes built by hand: a zoom-1 perspective camera placed
// by an eye transform, whose frustum and queues a model renders into exactly as the world renderer's
// passes do.
#pragma once

#include <vector>

#include "display_scene_fixture.h"
#include "scene/mesh.h"
#include "scene/model.h"
#include "scene/render_pass.h"
#include "scene/scene_device.h"

class DeviceSceneFixture : public DisplaySceneFixture {
protected:
    // One pass of a zoom-1 perspective camera (near 1, far 1000) placed by eye.
    struct Pass {
        Transform eye;
        Frustum frustum;
        RenderQueues queues;
        bool mirrored = false;

        explicit Pass(const Transform& e, bool mirror = false, float farRange = 1000.0f)
            : eye(e),
              frustum(Frustum(2.0f, 2.0f * HEIGHT / WIDTH, 1.0f, farRange).transformed(e)),
              mirrored(mirror) {}
        // beginRender at tween, the render brush taken from the entity brush, then render into this
        // pass's queues (emptied first).
        void render(Model& m, float tween = 1.0f) {
            queues.clear();
            if (m.beginRender(tween)) {
                m.setRenderBrush(m.brush());
                RenderPass pass{frustum, eye, mirrored, surfaceBufferDevice(), queues};
                m.render(pass);
            }
        }
        // Every queued item, opaque first.
        std::vector<RenderItem> items() const {
            std::vector<RenderItem> all(queues.items[0]);
            all.insert(all.end(), queues.items[1].begin(), queues.items[1].end());
            return all;
        }
    };

    // The device copy of a buffer's vertices and indices.
    static const gxVertex* vertices(gxVertexBuffer* b) {
        const gxVertex* v = surfaceBufferDevice().lockVertices(b);
        surfaceBufferDevice().unlock(b);
        return v;
    }
    static const uint16_t* indices(gxVertexBuffer* b) { return surfaceBufferDevice().indices(b); }
};

// An eye at position p turned by pitch, yaw and roll (degrees).
inline Transform eyeAt(const Vector3& p, float pitch = 0.0f, float yaw = 0.0f, float roll = 0.0f) {
    return {rotationQuatDegrees(pitch, yaw, roll).matrix(), p};
}
