// A live host with a 3D display of 400 x 300 (a real render device) and the zarnik3d commands looked
// up by their registered signatures, plus the commands the rendering tests share and a reader of
// back-buffer pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "commands/command_group.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/graphics_group.h"
#include "scene/scene.h"
#include "support/host_fixture.h"

class RenderFixture : public HostFixture {
protected:
    static constexpr int WIDTH = 400, HEIGHT = 300;

    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(graphicsCreate());
        commands().clear();
        zarnik3dLink([](const char* name, void* address) { commands()[name] = address; });
        zarnik3dCreate();
        openGraphicsMode(WIDTH, HEIGHT, 0, 2, true);
        ASSERT_NE(Scene::current(), nullptr);
        ASSERT_NE(Scene::current()->device(), nullptr);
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

    // [SECTION] Shared commands
    static int CreateCamera(int parent = 0) { return cmd<int>("%CreateCamera%parent=0", parent); }
    static int CreateCube(int parent = 0) { return cmd<int>("%CreateCube%parent=0", parent); }
    static int CreateLight(int type = 1, int parent = 0) {
        return cmd<int>("%CreateLight%type=1%parent=0", type, parent);
    }
    static void PositionEntity(int e, float x, float y, float z) {
        cmd<void>("PositionEntity%entity#x#y#z%global=0", e, x, y, z, 0);
    }
    static void RotateEntity(int e, float p, float y, float r) {
        cmd<void>("RotateEntity%entity#pitch#yaw#roll%global=0", e, p, y, r, 0);
    }
    static void ScaleEntity(int e, float x, float y, float z) {
        cmd<void>("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0", e, x, y, z, 0);
    }
    static void EntityColor(int e, float r, float g, float b) {
        cmd<void>("EntityColor%entity#red#green#blue", e, r, g, b);
    }
    static void EntityAlpha(int e, float a) { cmd<void>("EntityAlpha%entity#alpha", e, a); }
    static void EntityFX(int e, int fx) { cmd<void>("EntityFX%entity%fx", e, fx); }
    static void EntityOrder(int e, int order) { cmd<void>("EntityOrder%entity%order", e, order); }
    static void CameraClsColor(int c, float r, float g, float b) {
        cmd<void>("CameraClsColor%camera#red#green#blue", c, r, g, b);
    }
    static void CameraViewport(int c, int x, int y, int w, int h) {
        cmd<void>("CameraViewport%camera%x%y%width%height", c, x, y, w, h);
    }
    static void RenderWorld(float tween = 1.0f) { cmd<void>("RenderWorld#tween=1", tween); }
    // A cube of colour rgb drawn full bright (its colour whatever the lights), at (x, y, z).
    static int flatCube(uint32_t rgb, float x, float y, float z) {
        const int cube = CreateCube();
        EntityColor(cube, static_cast<float>((rgb >> 16) & 255), static_cast<float>((rgb >> 8) & 255),
                    static_cast<float>(rgb & 255));
        EntityFX(cube, 1);
        PositionEntity(cube, x, y, z);
        return cube;
    }

    // The back buffer's pixel at (x, y) as 0xRRGGBB.
    uint32_t pixel(int x, int y) const { return host->display()->backBuffer()->getPixelFast(x, y) & 0xFFFFFFu; }
};

// Each of red, green and blue of the pixel within tolerance of the expected colour.
inline ::testing::AssertionResult colourNear(uint32_t got, uint32_t expected, int tolerance = 3) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((expected >> shift) & 255);
        if (a - b > tolerance || b - a > tolerance) {
            char text[48];
            std::snprintf(text, sizeof text, "got %06X, expected %06X", got, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}
