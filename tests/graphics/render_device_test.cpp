// The render device on the start-up window's back buffer (real OpenGL on llvmpipe): the state caches
// (a value in effect never reaches OpenGL again), the format choice rules, and a lit, fogged,
// two-layer textured triangle read back and compared with values worked out by hand, in one pass
// and with multitexturing off in two.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/canvas.h"
#include "graphics/graphics_fixture.h"
#include "graphics/render_device.h"
#include "graphics/surface.h"

// Each test gets its own device from the display in SetUp and hands it back in TearDown; the
// display gives out only one device at a time, so a device left unfreed would make the next test's
// create3D return null.
class RenderDeviceTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        device = display()->create3D();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        // The device is freed before the base fixture tears down the display it came from.
        display()->free3D(device);
        GraphicsTest::TearDown();
    }

    // A texture canvas of one colour.
    gxCanvas* solidTexture(uint32_t argb) {
        // The 2 x 2 canvas is filled with one colour by cls, so every texel is that colour
        // whatever coordinates are sampled.
        gxCanvas* c = display()->createCanvas(2, 2, CANVAS_TEXTURE | CANVAS_COLOR);
        c->setClsColor(argb);
        c->cls();
        return c;
    }

    // One clockwise triangle at depth z facing the camera: (-2,-2), (0,2), (2,-2).
    gxVertexBuffer* triangle(float z) {
        // Room for 3 vertices and 1 triangle; each triangle takes three entries of indices().
        gxVertexBuffer* vb = device->createVertexBuffer(3, 1);
        gxVertex* v = vb->lock(true);
        const float pos[3][2] = {{-2, -2}, {0, 2}, {2, -2}};
        for (int i = 0; i < 3; ++i) {
            // Every vertex has normal (0, 0, -1), pointing back at the camera, a white vertex
            // colour and 0.5 for both coordinate pairs, so each layer samples the middle of its
            // solid texture.
            v[i] = {pos[i][0], pos[i][1], z, 0, 0, -1, 0xFFFFFFFFu, 0.5f, 0.5f, 0.5f, 0.5f};
        }
        vb->unlock();
        uint16_t* idx = vb->indices();
        idx[0] = 0, idx[1] = 1, idx[2] = 2;
        return vb;
    }

    // 400 x 300 viewport; at z = 10 the view is 10 x 7.5 units (1 unit = 40 pixels).
    void beginFrame(gxLight* light) {
        // beginScene takes an array of light pointers, so the address of the one pointer is an
        // array of one; with no light the count is 0.
        device->beginScene(&light, light ? 1 : 0);
        device->setViewport(0, 0, 400, 300);
        // Every pixel starts black, so a pixel the triangle misses reads 0 once alpha is masked
        // off.
        device->clear(0, 0, 0, 1, 1, true, true);
        device->setPerspective(1, 1000, 1, 0.75f);
        device->setViewMatrix(nullptr);
        device->setWorldMatrix(nullptr);
    }

    // Alpha is dropped so the checks compare RGB only.
    uint32_t pixel(int x, int y) { return display()->backBuffer()->getPixelFast(x, y) & 0xFFFFFF; }

    gxRenderDevice* device = nullptr;
};

static int channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 255);
}

// Each channel may be off by 2 from the hand value, leaving room for rounding in the rasteriser;
// px_ makes sure the actual pixel is read only once.
#define EXPECT_RGB_NEAR(actual, r, g, b)                                    \
    do {                                                                    \
        const uint32_t px_ = (actual);                                      \
        EXPECT_NEAR(channel(px_, 16), (r), 2) << std::hex << px_ << " red";   \
        EXPECT_NEAR(channel(px_, 8), (g), 2) << std::hex << px_ << " green";  \
        EXPECT_NEAR(channel(px_, 0), (b), 2) << std::hex << px_ << " blue";   \
    } while (0)

// [SECTION] Caches

TEST_F(RenderDeviceTest, StartsWithTheDocumentedSettings) {
    EXPECT_EQ(device->capabilityLevel(), 110);
    EXPECT_GE(device->textureUnits(), 2);
    EXPECT_EQ(device->textureUnits(), device->maxTextureUnits());
    // 0x7F7F7F is 127 in each channel.
    EXPECT_EQ(device->ambient(), 0x7F7F7Fu);
    EXPECT_FALSE(device->wBufferAvailable());
    EXPECT_EQ(device->zBufferDepth(), 32);
    EXPECT_EQ(display()->create3D(), nullptr);   // one device per display
}

// Each setting is applied once so its value is in effect, the counters are read, and then it is
// applied again; neither the OpenGL call count nor the state-send count may move on the second
// call.
TEST_F(RenderDeviceTest, TheSameStateTwiceReachesOpenGLOnce) {
    gxCanvas* tex = solidTexture(0xFF808080);
    gxTform m{{{2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0.5f, 0, 0}}};
    gxRenderState textured;
    textured.red = 0.5f;
    textured.alpha = 0.75f;
    textured.blend = 1;
    textured.fx = FX_FLAT | FX_NO_CULL | FX_ALPHA_TEST;
    // The third field picks how the layer combines: 2 multiplies and 3 adds, as the lit-triangle
    // draw uses them. Layer 1 stays empty, so layer 2 follows a gap.
    textured.layers[0] = {tex, nullptr, 2, 0};
    textured.layers[2] = {tex, nullptr, 3, 1};
    gxRenderState plain;
    plain.shininess = 0.5f;
    plain.fx = FX_FULLBRIGHT | FX_NO_FOG;
    const std::function<void()> settings[] = {
        [&] { device->setRenderState(textured); },
        [&] { device->setRenderState(plain); },
        [&] { device->setViewport(10, 20, 100, 50); },
        [&] { device->setFogColor(0.5f, 0.25f, 0); },
        [&] { device->setFogRange(2, 50); },
        [&] { device->setFogMode(1); },
        [&] { device->setZMode(2); },
        [&] { device->setAmbient(0.1f, 0.2f, 0.3f); },
        [&] { device->setAmbient2(0.3f, 0.2f, 0.1f); },
        [&] { device->setPerspective(2, 500, 1, 1); },
        [&] { device->setOrtho(2, 500, 1, 1); },
        [&] { device->setViewMatrix(&m); },
        [&] { device->setWorldMatrix(&m); },
        [&] { device->setFlipped(true); },
        [&] { device->setDither(false); },
        [&] { device->setWireframe(true); },
        [&] { device->setAntialias(true); },
    };
    int index = 0;
    for (const auto& set : settings) {
        set();
        const gxDeviceStats before = device->stats();
        set();
        EXPECT_EQ(device->stats().glCalls, before.glCalls) << "setting " << index;
        EXPECT_EQ(device->stats().stateSends, before.stateSends) << "setting " << index;
        ++index;
    }
    // A layer with a texture matrix is sent again every time; nothing else is.
    textured.layers[0].matrix = &m;
    device->setRenderState(textured);
    const gxDeviceStats before = device->stats();
    device->setRenderState(textured);
    EXPECT_EQ(device->stats().stateSends, before.stateSends + 1);
}

TEST_F(RenderDeviceTest, AmbientIsStoredAsTruncatedBytes) {
    constexpr float k = 1.0f / 255.0f;
    device->setAmbient(255 * k, 255 * k, 255 * k);
    EXPECT_EQ(device->ambient(), 0xFFFFFFu);
    // 128/255 and 64/255 come back as 0x80 and 0x40; a value between bytes is cut down instead, so
    // the 0.25 used by the lit triangle gives 63.75 and is stored as 63.
    device->setAmbient(128 * k, 64 * k, 0);
    EXPECT_EQ(device->ambient(), 0x804000u);
}

TEST_F(RenderDeviceTest, WBufferChangesNothingWithoutOne) {
    // wBufferAvailable() is false on this device, so asking for a W-buffer leaves the device on
    // its Z-buffer.
    device->setWBuffer(true);
    EXPECT_FALSE(device->wBuffer());
}

TEST_F(RenderDeviceTest, VertexBuffersSendOnlyWhatChangedAndDrawOnlyInside) {
    gxVertexBuffer* vb = device->createVertexBuffer(100, 10);
    // Only vertices 40 and 42 are written, and the first render uploads 3 vertices' worth: the
    // span from 40 to 42, not all 100. The second render adds nothing because nothing changed.
    gxVertex* v = vb->lock(false);
    v[40].x = 1.0f;
    v[42].y = 2.0f;
    vb->unlock();
    device->beginScene(nullptr, 0);
    gxRenderState none;
    device->setRenderState(none);
    // The arguments are first vertex, vertex count, first triangle and triangle count, as the
    // refused draws below show.
    device->render(vb, 0, 100, 0, 1);
    EXPECT_EQ(vb->uploadedBytes(), 3 * int64_t(sizeof(gxVertex)));
    device->render(vb, 0, 100, 0, 1);
    EXPECT_EQ(vb->uploadedBytes(), 3 * int64_t(sizeof(gxVertex)));
    // A draw past the buffer is refused.
    const uint32_t before = device->triangleTotal();
    // Triangles 9 and 10 are asked for, but the buffer has only 10 (0 to 9); vertices 90 to 109
    // run past the 100 it holds.
    device->render(vb, 0, 100, 9, 2);
    device->render(vb, 90, 20, 0, 1);
    EXPECT_EQ(device->triangleTotal(), before);
    // So is a triangle naming a vertex past the buffer.
    vb->indices()[4] = 100;
    device->render(vb, 0, 100, 1, 1);
    EXPECT_EQ(device->triangleTotal(), before);
    device->render(vb, 0, 100, 0, 1);
    EXPECT_EQ(device->triangleTotal(), before + 1);
    device->endScene();
}

// [SECTION] Format choice

TEST(RenderDeviceFormats, TextureSetsFollowTheDisplayDepth) {
    const auto formats = gxDeviceTextureFormats();
    gxTextureFormats set0, set1;
    // With 0 as the third argument a 16-bit display keeps 16-bit texture layouts; with 1 the
    // 32-bit layouts are chosen even on that display.
    gxChooseTextureFormats(formats, LAYOUT_RGB565, 0, &set0);
    EXPECT_EQ(set0.colour, LAYOUT_RGB565);
    EXPECT_EQ(set0.alpha, LAYOUT_ARGB4444);
    EXPECT_EQ(set0.colourAlpha, LAYOUT_ARGB4444);
    EXPECT_EQ(set0.masked, LAYOUT_XRGB8888.depth == 32 ? LAYOUT_ARGB8888 : LAYOUT_ARGB8888);
    gxChooseTextureFormats(formats, LAYOUT_RGB565, 1, &set1);
    EXPECT_EQ(set1.colour, LAYOUT_XRGB8888);
    EXPECT_EQ(set1.alpha, LAYOUT_ARGB8888);
    EXPECT_EQ(set1.colourAlpha, LAYOUT_ARGB8888);
    gxChooseTextureFormats(formats, LAYOUT_XRGB8888, 0, &set0);
    EXPECT_EQ(set0.colour, LAYOUT_XRGB8888);
    EXPECT_EQ(set0.colourAlpha, LAYOUT_ARGB8888);
}

TEST(RenderDeviceFormats, ZBufferDepthMatchesOrStaysBelowTheColourDepth) {
    // An exact match wins (32 for 32, 16 for 16); when there is none, the largest depth below the
    // colour depth is taken (16 for 24); when every depth is above it, the result is 0.
    EXPECT_EQ(gxChooseZBufferDepth({16, 24, 32}, 32), 32);
    EXPECT_EQ(gxChooseZBufferDepth({16, 24, 32}, 16), 16);
    EXPECT_EQ(gxChooseZBufferDepth({16, 32}, 24), 16);
    EXPECT_EQ(gxChooseZBufferDepth({32}, 16), 0);
}

// [SECTION] Rendered pixels

class LitTriangleTest : public RenderDeviceTest {
protected:
    // Material (1, 0.5, 0.25), white directional light of 0.5 shining along +Z onto a triangle
    // facing -Z, ambient 63/255; layer 0 multiplies by (128, 255, 128)/255, layer 1 adds
    // (64, 0, 64)/255.
    void draw(bool fog) {
        // The face points against the light, so the light adds its full 0.5 on top of the ambient.
        gxLight* light = device->createLight(1);
        light->setColor(0.5f, 0.5f, 0.5f);
        gxCanvas* t0 = solidTexture(0xFF80FF80);
        gxCanvas* t1 = solidTexture(0xFF400040);
        gxVertexBuffer* vb = triangle(10.0f);
        device->setAmbient(0.25f, 0.25f, 0.25f);   // 63 per channel
        beginFrame(light);
        if (fog) {
            device->setFogColor(0, 0, 1);
            device->setFogRange(0, 20);
            device->setFogMode(1);
        }
        gxRenderState rs;
        rs.red = 1.0f, rs.green = 0.5f, rs.blue = 0.25f;
        rs.layers[0] = {t0, nullptr, 2, 0};
        rs.layers[1] = {t1, nullptr, 3, 0};
        // Taken just before this draw, so the tests count only the triangles that draw sent.
        before = device->triangleTotal();
        device->setRenderState(rs);
        device->render(vb, 0, 3, 0, 1);
        device->endScene();
    }

    // lit = material × (0.5 + 63/255); stage 0 multiplies, stage 1 adds.
    static double expected(double material, double t0, double t1) {
        // Red, for example: 1 × 0.747 = 0.747, then × 128/255 gives 0.375, and adding 64/255 gives
        // 0.626, which is 160 out of 255 without fog.
        const double lit = std::min(1.0, material * (0.5 + 63.0 / 255.0));
        return std::min(1.0, lit * t0 / 255.0 + t1 / 255.0);
    }

    uint32_t before = 0;
};

TEST_F(LitTriangleTest, LitFoggedTwoLayerTriangleMatchesHandComputedPixels) {
    draw(true);
    EXPECT_EQ(device->triangleTotal() - before, 1u);
    // Linear fog from 0 to 20 at depth 10: half the fog colour (blue).
    const double f = 0.5;
    const int r = static_cast<int>(std::lround(255 * f * expected(1.0, 128, 64)));
    const int g = static_cast<int>(std::lround(255 * f * expected(0.5, 255, 0)));
    const int b = static_cast<int>(std::lround(255 * (f * expected(0.25, 128, 64) + (1 - f))));
    EXPECT_RGB_NEAR(pixel(200, 150), r, g, b);
    EXPECT_RGB_NEAR(pixel(260, 222), r, g, b);   // world (1.5, -1.8): the wide bottom of the triangle
    // At y = 1.8 the triangle spans only x from -0.1 to 0.1, so x = 1.5 lies outside it.
    EXPECT_EQ(pixel(260, 78), 0u);               // world (1.5, 1.8): beside its tip, cleared black
    EXPECT_EQ(pixel(5, 5), 0u);
}

TEST_F(LitTriangleTest, WithoutMultitexturingTheSecondLayerIsASecondPass) {
    // With one texture unit the two layers can't share a pass, so the same draw sends the triangle
    // twice.
    device->setMultitex(false);
    EXPECT_EQ(device->textureUnits(), 1);
    draw(false);
    EXPECT_EQ(device->triangleTotal() - before, 2u);
    // The extra pass is unlit and adds the second texture onto the first pass (blend one, one).
    const int r = static_cast<int>(std::lround(255 * expected(1.0, 128, 64)));
    const int g = static_cast<int>(std::lround(255 * expected(0.5, 255, 0)));
    const int b = static_cast<int>(std::lround(255 * expected(0.25, 128, 64)));
    // Adding layer 1 in its own pass gives the same sum as doing it in stage 1, so with no fog the
    // pixel is about (160, 95, 88).
    EXPECT_RGB_NEAR(pixel(200, 150), r, g, b);
}

TEST_F(LitTriangleTest, CounterClockwiseTrianglesAreCulledUnlessAsked) {
    gxVertexBuffer* vb = triangle(10.0f);
    uint16_t* idx = vb->indices();
    // Swapping the last two indices gives (-2,-2), (2,-2), (0,2), which is counter-clockwise.
    idx[1] = 2, idx[2] = 1;
    beginFrame(nullptr);
    gxRenderState rs;
    rs.fx = FX_FULLBRIGHT;
    device->setRenderState(rs);
    device->render(vb, 0, 3, 0, 1);
    device->endScene();
    EXPECT_EQ(pixel(200, 150), 0u);
    beginFrame(nullptr);
    rs.fx = FX_FULLBRIGHT | FX_NO_CULL;
    device->setRenderState(rs);
    device->render(vb, 0, 3, 0, 1);
    device->endScene();
    // Full-bright white vertices on a white default give pure white once culling is off.
    EXPECT_EQ(pixel(200, 150), 0xFFFFFFu);
}
