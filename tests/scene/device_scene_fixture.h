// A 3D display of 400 × 300 with its render device and scene, the zarnik3d commands looked up by
// their registered signatures, and camera passes built by hand: a zoom-1 perspective camera placed by
// an eye transform, whose frustum and queues a model renders into exactly as the world renderer's
// passes do.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "commands/command_group.h"
#include "graphics/graphics_group.h"
#include "graphics/render_device.h"
#include "langrt/string.h"
#include "scene/mesh.h"
#include "scene/model.h"
#include "scene/render_pass.h"
#include "scene/scene.h"
#include "scene/scene_device.h"
#include "support/host_fixture.h"

class DeviceSceneFixture : public HostFixture {
protected:
    static constexpr int WIDTH = 400, HEIGHT = 300;

    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(graphicsCreate());
        commands().clear();
        zarnik3dLink([](const char* name, void* address) { commands()[name] = address; });
        zarnik3dCreate();
        openGraphicsMode(WIDTH, HEIGHT, 0, 2, true);
        ASSERT_NE(device(), nullptr);
    }
    void TearDown() override {
        zarnik3dDestroy();
        graphicsDestroy();
        HostFixture::TearDown();
    }

    static std::map<std::string, void*>& commands() {
        static std::map<std::string, void*> table;
        return table;
    }
    template <typename R, typename... A>
    static R cmd(const char* signature, A... args) {
        auto it = commands().find(signature);
        if (it == commands().end()) {
            ADD_FAILURE() << "not registered: " << signature;
            return R();
        }
        return reinterpret_cast<R (*)(A...)>(it->second)(args...);
    }
    static gxRenderDevice* device() { return Scene::current() ? Scene::current()->device() : nullptr; }
    template <typename T = Entity>
    static T* entity(int handle) {
        return dynamic_cast<T*>(Scene::findEntity(handle));
    }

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
    static const DeviceVertex* vertices(gxVertexBuffer* b) {
        const DeviceVertex* v = surfaceBufferDevice().lockVertices(b);
        surfaceBufferDevice().unlock(b);
        return v;
    }
    static const uint16_t* indices(gxVertexBuffer* b) { return surfaceBufferDevice().indices(b); }
};

// An eye at position p turned by pitch, yaw and roll (degrees).
inline Transform eyeAt(const Vector3& p, float pitch = 0.0f, float yaw = 0.0f, float roll = 0.0f) {
    return {rotationQuatDegrees(pitch, yaw, roll).matrix(), p};
}
