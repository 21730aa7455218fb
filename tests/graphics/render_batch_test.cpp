// Batched drawing in the render device: consecutive ranges of one vertex buffer with no state change
// between them reach OpenGL as one draw call, yet give exactly the pixels and triangle total of
// drawing each range on its own; a state change, another buffer or a rewrite of vertices a pending
// range reads ends the batch first. Writes declared as a range are looked for in that range only.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/graphics_fixture.h"
#include "graphics/render_device.h"

class RenderBatchTest : public GraphicsTest {
protected:
    static constexpr int QUADS = 6;

    void SetUp() override {
        GraphicsTest::SetUp();
        device = display()->create3D();
        ASSERT_NE(device, nullptr);
        buffer = device->createVertexBuffer(4 * QUADS, 2 * QUADS);
        for (int q = 0; q < QUADS; ++q) {
            placeQuad(q, -3.0f + q, -2.0f + 0.5f * q);
            const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
            std::copy(quad, quad + 6, buffer->indices() + 6 * q);
        }
        state.fx = RFX_FULLBRIGHT | RFX_VERTEXCOLOR;
        state.blend = 1;
    }
    void TearDown() override {
        display()->free3D(device);
        GraphicsTest::TearDown();
    }

    // Quad q: a 2.5-unit square with its bottom-left corner at (x, y), depth 10, in a half-transparent
    // colour of its own, so overlaps show the drawing order.
    void placeQuad(int q, float x, float y) {
        gxVertex* v = buffer->lockRange(4 * q, 4) + 4 * q;
        const float corner[4][2] = {{0, 2.5f}, {2.5f, 2.5f}, {2.5f, 0}, {0, 0}};
        const uint32_t colour[QUADS] = {0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFF00, 0x8000FFFF, 0x80FF00FF};
        for (int n = 0; n < 4; ++n) {
            v[n] = {x + corner[n][0], y + corner[n][1], 10, 0, 0, -1, colour[q], 0, 0, 0, 0};
        }
        buffer->unlock();
    }

    void beginFrame() {
        device->beginScene(nullptr, 0);
        device->setViewport(0, 0, 400, 300);
        device->clear(0, 0, 0, 1, 1, true, true);
        device->setPerspective(1, 1000, 1, 0.75f);
        device->setViewMatrix(nullptr);
        device->setWorldMatrix(nullptr);
        device->setRenderState(state);
    }

    // Draws every quad, running between between consecutive ones; the back buffer's pixels.
    std::vector<uint32_t> drawQuads(const std::function<void(int)>& between) {
        beginFrame();
        for (int q = 0; q < QUADS; ++q) {
            if (q > 0) {
                between(q);
            }
            device->render(buffer, 4 * q, 4, 2 * q, 2);
        }
        device->endScene();
        return pixels();
    }

    std::vector<uint32_t> pixels() {
        gxCanvas* back = display()->backBuffer();
        std::vector<uint32_t> out;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                out.push_back(back->getPixelFast(x, y) & 0xFFFFFF);
            }
        }
        return out;
    }

    gxRenderDevice* device = nullptr;
    gxVertexBuffer* buffer = nullptr;
    gxRenderState state;
};

TEST_F(RenderBatchTest, ConsecutiveRangesAreOneDrawCallWithTheSamePixels) {
    const uint32_t t0 = device->triangleTotal();
    const int64_t d0 = device->stats().drawCalls;
    const std::vector<uint32_t> separate = drawQuads([this](int) { device->flush(); });
    EXPECT_EQ(device->stats().drawCalls - d0, QUADS);
    EXPECT_EQ(device->triangleTotal() - t0, 2u * QUADS);

    const uint32_t t1 = device->triangleTotal();
    const int64_t d1 = device->stats().drawCalls;
    // The same state set again between the ranges sends nothing, so they still share one call.
    const std::vector<uint32_t> batched = drawQuads([this](int) { device->setRenderState(state); });
    EXPECT_EQ(device->stats().drawCalls - d1, 1);
    EXPECT_EQ(device->triangleTotal() - t1, 2u * QUADS);
    EXPECT_EQ(batched, separate);
    EXPECT_NE(separate[150 * 400 + 200], 0u);
}

TEST_F(RenderBatchTest, StateChangesAndRewrittenVerticesEndTheBatch) {
    gxRenderState other = state;
    other.blend = 3;
    const std::function<void(int)> changes[] = {
        [&](int q) { device->setRenderState(q % 2 ? other : state); },
        [&](int q) { device->setZMode(q % 2 ? 2 : 0); },
        [&](int q) {
            gxTform world{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.01f * q, 0, 0}}};
            device->setWorldMatrix(&world);
        },
    };
    for (const auto& change : changes) {
        const int64_t d0 = device->stats().drawCalls;
        drawQuads(change);
        EXPECT_EQ(device->stats().drawCalls - d0, QUADS);
        device->setZMode(0);
        device->setWorldMatrix(nullptr);
    }

    // Moving a quad already waiting in the batch draws the batch first: it shows where it was.
    const std::vector<uint32_t> expected = drawQuads([this](int) { device->flush(); });
    drawQuads([this](int) { device->flush(); });   // the same frame again, vertices unchanged
    const int64_t d1 = device->stats().drawCalls;
    const int64_t sent = buffer->uploadedBytes();
    const std::vector<uint32_t> moved = drawQuads([this](int q) {
        if (q == 3) {
            placeQuad(0, 5, 5);   // off screen
        }
    });
    EXPECT_EQ(device->stats().drawCalls - d1, 2);
    EXPECT_EQ(buffer->uploadedBytes() - sent, 4 * int64_t(sizeof(gxVertex)));   // only the range written
    EXPECT_EQ(moved, expected);
}
