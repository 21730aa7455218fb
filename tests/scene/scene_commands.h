// A live host and the zarnik3d commands called through their registered entries, exactly as linked
// programs call them, with the entity, camera and drawing commands most scene tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "langrt/string.h"
#include "scene/scene.h"
#include "support/command_table.h"
#include "support/host_fixture.h"

// Each helper calls one command by its registered signature, so the string must match the command
// table's spelling exactly. The C++ default arguments repeat the "=value" parts of those
// signatures, such as parent=0 or global=0.
class SceneCommandFixture : public HostFixture {
protected:
    // Calls the command registered under signature with exactly these argument types.
    template <typename R, typename... A>
    static R cmd(const char* signature, A... args) {
        // The entry is looked up by signature and by the exact function type R(A...), with A
        // deduced from the arguments as passed. So cmd<void>(..., camera, 0.0f) and cmd<void>(...,
        // camera, 0) ask for different entries. The typed wrappers below fix the types:
        // CameraClsColor(camera, 0, 0, 255) turns its ints into floats before the call.
        auto* entry = command<R(A...)>(signature);
        // When no entry matches, the call yields a value-initialized R: 0 for int and float, null
        // for pointers, and nothing for void. A test then sees that zero rather than a thrown
        // error.
        return entry ? entry(args...) : R();
    }

    // T defaults to Entity, so entity(h) returns the base pointer.
    template <typename T = Entity>
    static T* entity(int handle) {
        // The dynamic_cast gives null when the entity found is not a T, so callers must check the
        // result before using it.
        return dynamic_cast<T*>(Scene::findEntity(handle));
    }

    // [SECTION] Entities
    static int CreatePivot(int parent = 0) { return cmd<int>("%CreatePivot%parent=0", parent); }
    static int CreateCube(int parent = 0) { return cmd<int>("%CreateCube%parent=0", parent); }
    static int CreateSprite(int parent = 0) { return cmd<int>("%CreateSprite%parent=0", parent); }
    static int CreatePlane(int segments = 1, int parent = 0) {
        return cmd<int>("%CreatePlane%segments=1%parent=0", segments, parent);
    }
    static int CopyEntity(int e, int parent = 0) { return cmd<int>("%CopyEntity%entity%parent=0", e, parent); }
    static void FreeEntity(int e) { cmd<void>("FreeEntity%entity", e); }
    static void EntityParent(int e, int parent, int global = 1) {
        cmd<void>("EntityParent%entity%parent%global=1", e, parent, global);
    }
    // With global 0, the coordinates are handed to the command as local ones, the same flag that
    // EntityX(e, 0) reads back.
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
    // The transform commands return nothing. Their result is read back afterwards through three
    // separate getter commands.
    static Vector3 TFormPoint(float x, float y, float z, int src, int dst) {
        cmd<void>("TFormPoint#x#y#z%source_entity%dest_entity", x, y, z, src, dst);
        // tformed must follow its TForm call directly; another TForm call in between would replace
        // the values it reads.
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
    // The x, y and z parts are fetched by three calls in order, X then Y then Z.
    static Vector3 tformed() {
        return {cmd<float>("#TFormedX"), cmd<float>("#TFormedY"), cmd<float>("#TFormedZ")};
    }
    // Global 1 reads world coordinates; localPosition below passes 0 for the parent-relative ones.
    static Vector3 worldPosition(int e) { return {EntityX(e, 1), EntityY(e, 1), EntityZ(e, 1)}; }
    static Vector3 localPosition(int e) { return {EntityX(e, 0), EntityY(e, 0), EntityZ(e, 0)}; }
    static std::string EntityName(int e) { return zkStrTake(cmd<zkString*>("$EntityName%entity", e)); }
    static void NameEntity(int e, const char* name) { cmd<void>("NameEntity%entity$name", e, zkStrMake(name)); }

    // [SECTION] Looks, cameras, lights and drawing
    static void EntityColor(int e, float r, float g, float b) {
        cmd<void>("EntityColor%entity#red#green#blue", e, r, g, b);
    }
    static void EntityAlpha(int e, float a) { cmd<void>("EntityAlpha%entity#alpha", e, a); }
    static void EntityFX(int e, int fx) { cmd<void>("EntityFX%entity%fx", e, fx); }
    static void EntityOrder(int e, int order) { cmd<void>("EntityOrder%entity%order", e, order); }
    // Parent 0 makes a camera with no parent; the render tests rely on its default viewport
    // covering the whole display.
    static int CreateCamera(int parent = 0) { return cmd<int>("%CreateCamera%parent=0", parent); }
    static void CameraClsColor(int c, float r, float g, float b) {
        cmd<void>("CameraClsColor%camera#red#green#blue", c, r, g, b);
    }
    static void CameraViewport(int c, int x, int y, int w, int h) {
        cmd<void>("CameraViewport%camera%x%y%width%height", c, x, y, w, h);
    }
    // Type 1 is the default, and the render tests use it for a directional light. Type 2 is used
    // with LightRange for a point light.
    static int CreateLight(int type = 1, int parent = 0) {
        return cmd<int>("%CreateLight%type=1%parent=0", type, parent);
    }
    // A tween of 1 draws the current state. After CaptureWorld, 0.5 draws the midpoint between
    // captured and current position and alpha: a cube moved from x −4 to 4 while fading from 1 to
    // 0 shows at x 0 at half brightness.
    static void RenderWorld(float tween = 1.0f) { cmd<void>("RenderWorld#tween=1", tween); }
};
