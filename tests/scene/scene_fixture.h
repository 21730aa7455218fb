// A live host with the zarnik3d group created and a scene started without a render device, and the
// group's commands looked up by their registered signatures, so tests call them as programs do.
#pragma once

#include <map>
#include <string>

#include "commands/command_group.h"
#include "langrt/string.h"
#include "scene/scene.h"
#include "support/host_fixture.h"

class SceneFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        commands().clear();
        zarnik3dLink([](const char* name, void* address) { commands()[name] = address; });
        zarnik3dCreate();
        Scene::startWithoutDevice();
    }
    void TearDown() override {
        zarnik3dDestroy();
        HostFixture::TearDown();
    }

    static std::map<std::string, void*>& commands() {
        static std::map<std::string, void*> table;
        return table;
    }

    // Calls the command registered under signature with exactly these argument types.
    template <typename R, typename... A>
    static R cmd(const char* signature, A... args) {
        auto it = commands().find(signature);
        if (it == commands().end()) {
            ADD_FAILURE() << "not registered: " << signature;
            return R();
        }
        return reinterpret_cast<R (*)(A...)>(it->second)(args...);
    }

    // [SECTION] The commands most tests use
    static int CreatePivot(int parent = 0) { return cmd<int>("%CreatePivot%parent=0", parent); }
    static int CopyEntity(int e, int parent = 0) { return cmd<int>("%CopyEntity%entity%parent=0", e, parent); }
    static void FreeEntity(int e) { cmd<void>("FreeEntity%entity", e); }
    static void EntityParent(int e, int parent, int global = 1) {
        cmd<void>("EntityParent%entity%parent%global=1", e, parent, global);
    }
    static void PositionEntity(int e, float x, float y, float z, int global = 0) {
        cmd<void>("PositionEntity%entity#x#y#z%global=0", e, x, y, z, global);
    }
    static void MoveEntity(int e, float x, float y, float z) { cmd<void>("MoveEntity%entity#x#y#z", e, x, y, z); }
    static void TranslateEntity(int e, float x, float y, float z, int global = 0) {
        cmd<void>("TranslateEntity%entity#x#y#z%global=0", e, x, y, z, global);
    }
    static void RotateEntity(int e, float p, float y, float r, int global = 0) {
        cmd<void>("RotateEntity%entity#pitch#yaw#roll%global=0", e, p, y, r, global);
    }
    static void TurnEntity(int e, float p, float y, float r, int global = 0) {
        cmd<void>("TurnEntity%entity#pitch#yaw#roll%global=0", e, p, y, r, global);
    }
    static void ScaleEntity(int e, float x, float y, float z, int global = 0) {
        cmd<void>("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0", e, x, y, z, global);
    }
    static float EntityX(int e, int global = 0) { return cmd<float>("#EntityX%entity%global=0", e, global); }
    static float EntityY(int e, int global = 0) { return cmd<float>("#EntityY%entity%global=0", e, global); }
    static float EntityZ(int e, int global = 0) { return cmd<float>("#EntityZ%entity%global=0", e, global); }
    static float EntityPitch(int e, int global = 0) { return cmd<float>("#EntityPitch%entity%global=0", e, global); }
    static float EntityYaw(int e, int global = 0) { return cmd<float>("#EntityYaw%entity%global=0", e, global); }
    static float EntityRoll(int e, int global = 0) { return cmd<float>("#EntityRoll%entity%global=0", e, global); }
    static Vector3 TFormPoint(float x, float y, float z, int src, int dst) {
        cmd<void>("TFormPoint#x#y#z%source_entity%dest_entity", x, y, z, src, dst);
        return tformed();
    }
    static Vector3 TFormVector(float x, float y, float z, int src, int dst) {
        cmd<void>("TFormVector#x#y#z%source_entity%dest_entity", x, y, z, src, dst);
        return tformed();
    }
    static Vector3 TFormNormal(float x, float y, float z, int src, int dst) {
        cmd<void>("TFormNormal#x#y#z%source_entity%dest_entity", x, y, z, src, dst);
        return tformed();
    }
    static Vector3 tformed() {
        return {cmd<float>("#TFormedX"), cmd<float>("#TFormedY"), cmd<float>("#TFormedZ")};
    }
    static Vector3 worldPosition(int e) { return {EntityX(e, 1), EntityY(e, 1), EntityZ(e, 1)}; }
    static Vector3 localPosition(int e) { return {EntityX(e, 0), EntityY(e, 0), EntityZ(e, 0)}; }
    static std::string EntityName(int e) { return zkStrTake(cmd<zkString*>("$EntityName%entity", e)); }
    static void NameEntity(int e, const char* name) { cmd<void>("NameEntity%entity$name", e, zkStrMake(name)); }
};

constexpr float EPS = 1e-4f;

#define EXPECT_VEC_NEAR(actual, ex, ey, ez)             \
    do {                                                \
        const Vector3 a_ = (actual);                    \
        EXPECT_NEAR(a_.x, (ex), EPS) << #actual << " x"; \
        EXPECT_NEAR(a_.y, (ey), EPS) << #actual << " y"; \
        EXPECT_NEAR(a_.z, (ez), EPS) << #actual << " z"; \
    } while (0)
