// The 3D mode over a real render device: Graphics3D opens the scene on the display's device, every
// mode change frees the scene and the device, the device commands reach the device, and textures
// loaded from generated pictures with each flag combination are uploaded and sampled on screen.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "display_scene_fixture.h"
#include "graphics/display_host.h"
#include "langrt/error.h"
#include "scene/brush.h"
#include "scene/scene_device.h"
#include "scene/texture.h"
#include "scene/texture_canvas.h"
#include "support/case_name.h"

class Scene3DTest : public DisplaySceneFixture {};

TEST_F(Scene3DTest, Graphics3DOpensTheSceneOnTheDisplaysDevice) {
    ASSERT_NE(Scene::current(), nullptr);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(gxDisplayOf(*host)->device3D(), device());
    EXPECT_NE(textureCanvases(), nullptr);
    EXPECT_EQ(cmd<int>("%HWTexUnits"), device()->textureUnits());
    EXPECT_EQ(cmd<int>("%GfxDriverCaps3D"), 110);
    cmd<void>("HWMultiTex%enable", 0);
    EXPECT_EQ(cmd<int>("%HWTexUnits"), 1);
    cmd<void>("AmbientLight#red#green#blue", 128.0f, 64.0f, 0.0f);
    EXPECT_EQ(device()->ambient(), 0x804000u);
    cmd<void>("AmbientLight#red#green#blue", 255.0f, 255.0f, 255.0f);
    EXPECT_EQ(device()->ambient(), 0xFFFFFFu);
    // A channel past the int range or NaN is 0x80000000 (the processor's truncation), spilling over
    // like any large channel, with no undefined conversion.
    cmd<void>("AmbientLight#red#green#blue", 1e30f, 255.0f, NAN);
    EXPECT_EQ(device()->ambient(), 0x8000FF00u);
    cmd<void>("WBuffer%enable", 1);
    EXPECT_FALSE(device()->wBuffer());
}

TEST_F(Scene3DTest, EveryModeChangeFreesTheSceneThenTheDevice) {
    const int pivot = cmd<int>("%CreatePivot%parent=0", 0);
    const int cube = cmd<int>("%CreateCube%parent=0", 0);
    cmd<int>("%CreateBrush#red=255#green=255#blue=255", 255.0f, 255.0f, 255.0f);
    const int tex = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 32, 32, 0, 1);
    ASSERT_NE(tex, 0);
    const int buffer = cmd<int>("%TextureBuffer%texture%frame=0", tex, 0);
    EXPECT_NE(gxDisplayOf(*host)->findBuffer(buffer), nullptr);

    openGraphicsMode(400, 300, 0, 2, false);
    EXPECT_EQ(Scene::current(), nullptr);
    EXPECT_EQ(gxDisplayOf(*host)->device3D(), nullptr);
    EXPECT_EQ(textureCanvases(), nullptr);
    EXPECT_EQ(Scene::findEntity(pivot), nullptr);
    EXPECT_EQ(Scene::findEntity(cube), nullptr);
    EXPECT_EQ(liveTextureCount(), 0);
    EXPECT_EQ(liveBrushCount(), 0);

    openGraphicsMode(320, 240, 0, 2, true);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->target(), gxDisplayOf(*host)->backBuffer());
    endGraphicsMode();
    EXPECT_EQ(Scene::current(), nullptr);
    // (Last: a runtime error ends the run at the next pump.)
    EXPECT_RUNTIME_ERROR(cmd<int>("%HWTexUnits"), "3D Graphics mode not set");
    EXPECT_RUNTIME_ERROR(cmd<void>("Dither%enable", 1), "3D Graphics mode not set");
}

// Created textures are charged what their frames really hold, mip levels and cube faces included:
// a mipmapped cube frame of 256 x 256 holds 6 x 349,524 bytes, so 32 of them fill the 64 MB budget;
// a cube too big for any device is refused (no frames) instead of taking gigabytes.
TEST_F(Scene3DTest, CreatedTexturesAreChargedWhatTheirFramesHold) {
    constexpr int CUBE_MIPMAP = 8 | 128;
    struct Case {
        int width, height, flags, frames;
        int expectedFrames;   // -1: as many as the budget allows, at least one
    };
    const Case cases[] = {
        {4, 4, 0, 1000000000, 1024},                // each charged at least 64 KB
        {256, 256, CUBE_MIPMAP, 1000000000, 32},    // 2 MB a frame
        {0, INT_MAX - 1, 255, 1073741825, -1},      // one texel wide, as tall as the device allows
        {INT_MAX, INT_MAX, CUBE_MIPMAP, 1, 0},      // 8 GB in one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " flags " + std::to_string(c.flags));
        const int tex = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", c.width, c.height, c.flags, c.frames);
        const Texture* t = findTexture(tex);
        ASSERT_NE(t, nullptr);
        int64_t held = 0;
        for (int i = 0; i < t->frameCount(); ++i) {
            held += t->frame(i)->mainSurface()->bytes();
        }
        if (c.expectedFrames >= 0) {
            EXPECT_EQ(t->frameCount(), c.expectedFrames);
        } else {
            EXPECT_GE(t->frameCount(), 1);
        }
        EXPECT_LE(held, Texture::MAX_TEXTURE_FRAME_BYTES);
        cmd<void>("FreeTexture%texture", tex);
    }
}

// [SECTION] Textures from pictures

namespace {

struct TextureCase {
    const char* name;
    bool ownAlpha;
    int flags;
    uint32_t expected[4];   // quadrants: top left, top right, bottom left, bottom right (RGB)
};

}  // namespace

class TextureFlagsTest : public Scene3DTest, public ::testing::WithParamInterface<TextureCase> {};

// A quad filling the screen with the clamped 2 x 2 texture, drawn full bright over blue: near each
// corner only that corner's texel is sampled.
TEST_P(TextureFlagsTest, UploadedAndSampled) {
    const TextureCase& c = GetParam();
    // 2 x 2, top row first: black, red / (90, 60, 30) with alpha 128, white.
    const std::string file = writePicture(c.ownAlpha ? "zk_tex_alpha.tga" : "zk_tex_plain.tga",
                                          {0xFF000000, 0xFFFF0000, 0x805A3C1E, 0xFFFFFFFF}, c.ownAlpha);
    Texture t = Texture::load(file, c.flags | TEX_CLAMP_U | TEX_CLAMP_V);
    ASSERT_TRUE(t.valid());
    Brush brush;
    brush.setFX(1);
    brush.setTexture(0, t, 0);
    const gxRenderState& rs = brush.state();

    gxRenderDevice* d = device();
    gxVertexBuffer* vb = d->createVertexBuffer(4, 2);
    gxVertex* v = vb->lock(true);
    const float corner[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i] = {corner[i][0], corner[i][1], 0.5f, 0, 0, -1, 0xFFFFFFFFu, corner[i][2], corner[i][3], 0, 0};
    }
    vb->unlock();
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::copy(quad, quad + 6, vb->indices());
    d->beginScene(nullptr, 0);
    d->setViewport(0, 0, WIDTH, HEIGHT);
    d->clear(0, 0, 1, 1, 1, true, true);
    d->setOrtho(0, 1, 2, 2);
    d->setViewMatrix(nullptr);
    d->setWorldMatrix(nullptr);
    d->setRenderState(rs);
    d->render(vb, 0, 4, 0, 2);
    d->endScene();

    gxCanvas* back = gxDisplayOf(*host)->backBuffer();
    const int at[4][2] = {{5, 5}, {395, 5}, {5, 295}, {395, 295}};
    for (int q = 0; q < 4; ++q) {
        const uint32_t got = back->getPixelFast(at[q][0], at[q][1]);
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((c.expected[q] >> shift) & 255), 2)
                << c.name << " quadrant " << q << " got " << std::hex << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, TextureFlagsTest,
    ::testing::Values(
        // Colour: every texel as it is.
        TextureCase{"colour", false, 1, {0x000000, 0xFF0000, 0x5A3C1E, 0xFFFFFF}},
        // Masked: black becomes transparent and the alpha test leaves the background.
        TextureCase{"masked", false, 4, {0x0000FF, 0xFF0000, 0x5A3C1E, 0xFFFFFF}},
        // Alpha from colour: alpha = mean of red, green, blue; blended over blue. Red: a = 85;
        // (90, 60, 30): a = 60.
        TextureCase{"alpha from colour", false, 3, {0x0000FF, 0x5500AA, 0x150ECA, 0xFFFFFF}},
        // Own alpha: the picture's alpha channel (128 on the bottom-left texel).
        TextureCase{"own alpha", true, 3, {0x000000, 0xFF0000, 0x2D1E8E, 0xFFFFFF}}),
    CaseName());
