// A live host with the zarnik3d group created and a scene started without a render device, and the
// shared scene commands, so tests call them as programs do.
#pragma once

#include "commands/command_group.h"
#include "scene/scene.h"
#include "scene_commands.h"

class SceneFixture : public SceneCommandFixture {
protected:
    void SetUp() override {
        SceneCommandFixture::SetUp();
        zarnik3dCreate();
        Scene::startWithoutDevice();
    }
    void TearDown() override {
        zarnik3dDestroy();
        SceneCommandFixture::TearDown();
    }
};

constexpr float EPS = 1e-4f;

#define EXPECT_VEC_NEAR(actual, ex, ey, ez)             \
    do {                                                \
        const Vector3 a_ = (actual);                    \
        EXPECT_NEAR(a_.x, (ex), EPS) << #actual << " x"; \
        EXPECT_NEAR(a_.y, (ey), EPS) << #actual << " y"; \
        EXPECT_NEAR(a_.z, (ez), EPS) << #actual << " z"; \
    } while (0)
