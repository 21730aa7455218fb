// Batched drawing in the render device: consecutive ranges of one vertex buffer with no state change
// between them reach OpenGL as one draw call, yet give exactly the pixels and triangle total of
// drawing each range on its own; a state change, another buffer or a rewrite of vertices a pending
// range reads ends the batch first. Writes declared as a range are looked for in that range only.
// Small meshes under world matrices of their own are placed on the processor and drawn together,
// lit and placed as separate draws would be (up to rounding on edges); far-parked vertices stay
// finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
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
        state.fx = FX_FULLBRIGHT | FX_VERTEX_COLOR;
        state.blend = 1;
        // The range batches are checked exactly, with every range under the device's world matrix.
        device->setSmallMeshBatching(false);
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

// [SECTION] Small meshes placed on the processor

TEST(PlacedVertices, ParkedVerticesStayFinite) {
    const float big = 1.7e38f;
    const float scale8[16] = {8, 0, 0, 0, 0, 8, 0, 0, 0, 0, 8, 0, 5, 5, 5, 1};
    const float turn[16] = {0.6f, 0.8f, 0, 0, -0.8f, 0.6f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const gxVertex parked[] = {{big, big, big, 0, 0, -1, 0, 0, 0, 0, 0},
                               {-big, -big, big, 0, 0, -1, 0, 0, 0, 0, 0},
                               {big, -big, -big, 0, 0, -1, 0, 0, 0, 0, 0}};
    for (const float* world : {scale8, turn}) {
        gxVertex out[3];
        gxPlaceVertices(parked, 3, world, out);
        for (const gxVertex& v : out) {
            for (float c : {v.x, v.y, v.z}) {
                EXPECT_TRUE(std::fabs(c) <= 1e30f) << c;
            }
        }
    }
    // Ordinary vertices: positions by the matrix, normals by its inverse transpose.
    const float stretch[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const gxVertex slope{1, 1, 1, 0.6f, 0.8f, 0, 0xFF00FF00u, 0.25f, 0.5f, 0.75f, 1};
    gxVertex v;
    gxPlaceVertices(&slope, 1, stretch, &v);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, 3);
    EXPECT_FLOAT_EQ(v.z, 4);
    EXPECT_FLOAT_EQ(v.nx, 0.3f);
    EXPECT_FLOAT_EQ(v.ny, 0.8f);
    EXPECT_EQ(v.color, 0xFF00FF00u);
    EXPECT_EQ(v.v1, 1.0f);
}

// Every vertex placed is the product the matrix gives, to the bit, whatever its place in the run;
// the colour and coordinates are copied and nothing past the run is written.
TEST(PlacedVertices, EachVertexIsTheMatrixProductAndNothingElseIsWritten) {
    const float m[16] = {0.36f, 0.48f, -0.8f, 0, -0.8f, 0.6f, 0, 0, 0.48f, 0.64f, 0.6f, 0, 10.5f, -3.25f, 7, 1};
    std::vector<gxVertex> from;
    for (int v = 0; v < 7; ++v) {
        const float f = static_cast<float>(v);
        from.push_back({f * 1.37f - 3, 2.5f - f, f * f * 0.3f, 0.6f, f * 0.1f, -0.8f, 0x01020304u * (v + 1), f / 7,
                        1 - f / 7, f * 0.5f, -f});
    }
    const gxVertex guard{9, 9, 9, 9, 9, 9, 0xDEADBEEFu, 9, 9, 9, 9};
    std::vector<gxVertex> out(from.size() + 1, guard);
    gxPlaceVertices(from.data(), static_cast<int>(from.size()), m, out.data());
    // The normal matrix: the cofactors of the 3 × 3 part over its determinant.
    const float* i = m;
    const float* j = m + 4;
    const float* k = m + 8;
    float n[3][3] = {{j[1] * k[2] - j[2] * k[1], j[2] * k[0] - j[0] * k[2], j[0] * k[1] - j[1] * k[0]},
                     {k[1] * i[2] - k[2] * i[1], k[2] * i[0] - k[0] * i[2], k[0] * i[1] - k[1] * i[0]},
                     {i[1] * j[2] - i[2] * j[1], i[2] * j[0] - i[0] * j[2], i[0] * j[1] - i[1] * j[0]}};
    const float s = 1.0f / (i[0] * n[0][0] + i[1] * n[0][1] + i[2] * n[0][2]);
    for (auto& row : n) {
        for (float& c : row) {
            c *= s;
        }
    }
    for (size_t v = 0; v < from.size(); ++v) {
        const gxVertex& a = from[v];
        const gxVertex& b = out[v];
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ((&b.x)[c], a.x * m[c] + a.y * m[4 + c] + a.z * m[8 + c] + m[12 + c]) << v << " " << c;
            EXPECT_EQ((&b.nx)[c], a.nx * n[0][c] + a.ny * n[1][c] + a.nz * n[2][c]) << v << " " << c;
        }
        EXPECT_EQ(b.color, a.color);
        EXPECT_EQ(b.u0, a.u0);
        EXPECT_EQ(b.v0, a.v0);
        EXPECT_EQ(b.u1, a.u1);
        EXPECT_EQ(b.v1, a.v1);
    }
    EXPECT_EQ(std::memcmp(&out.back(), &guard, sizeof guard), 0);
}

TEST(PlacedVertices, HighestIndexOrMinusOneWhenOneReachesTheLimit) {
    struct Case {
        std::vector<uint16_t> indices;
        int limit, expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, 3, 2},
        {{0, 3, 2}, 3, -1},                       // one index at the limit
        {{5, 65535, 0}, 65536, 65535},            // the largest 16-bit index within the limit
        {{5, 65535, 0}, 1000, -1},
        {std::vector<uint16_t>(37, 7), 8, 7},     // a run longer than the vector lanes
        {{}, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gxHighestIndex(c.indices.data(), static_cast<int>(c.indices.size()), c.limit), c.expected)
            << c.limit;
    }
}

class PlacedMeshTest : public RenderBatchTest {
protected:
    // Quad q turned about y by its own angle, stretched along x and moved, under a directional light;
    // one parked far away is drawn among them when `parked`.
    std::vector<uint32_t> drawPlaced(bool placed, bool parked, int64_t* drawCalls, uint32_t* triangles) {
        device->setSmallMeshBatching(placed);
        gxLight* light = device->createLight(1);
        light->setDirection(0.5f, -0.3f, 1.0f);
        gxRenderState lit;
        lit.fx = FX_VERTEX_COLOR;
        lit.blend = 1;
        const int64_t d0 = device->stats().drawCalls;
        const uint32_t t0 = device->triangleTotal();
        device->beginScene(&light, 1);
        device->setViewport(0, 0, 400, 300);
        device->clear(0, 0, 0, 1, 1, true, true);
        device->setPerspective(1, 1000, 1, 0.75f);
        device->setViewMatrix(nullptr);
        device->setAmbient(0.1f, 0.1f, 0.1f);
        device->setRenderState(lit);
        for (int q = 0; q < QUADS; ++q) {
            // Turned about the point (0, 0, 10), where the quads lie.
            const float a = 0.2f * q, c = std::cos(a), s = std::sin(a);
            const gxTform world{
                {{1.2f * c, 0, -1.2f * s}, {0, 1, 0}, {s, 0, c}, {0.2f * q - 0.5f - 10 * s, 0.1f * q - 0.5f, 10 - 10 * c}}};
            device->setWorldMatrix(&world);
            device->render(buffer, 4 * q, 4, 2 * q, 2);
            if (parked && q == 2) {
                const gxTform far{{{8, 0, 0}, {0, 8, 0}, {0, 0, 8}, {1, 1, 1}}};
                device->setWorldMatrix(&far);
                device->render(parkedBuffer(), 0, 4, 0, 2);
            }
        }
        device->endScene();
        device->freeLight(light);
        *drawCalls = device->stats().drawCalls - d0;
        *triangles = device->triangleTotal() - t0;
        return pixels();
    }
    gxVertexBuffer* parkedBuffer() {
        if (parked_ == nullptr) {
            parked_ = device->createVertexBuffer(4, 2);
            gxVertex* v = parked_->lock(true);
            const float big = 1.7e38f;
            for (int n = 0; n < 4; ++n) {
                v[n] = {big, big, big, 0, 0, -1, 0xFFFFFFFFu, 0, 0, 0, 0};
            }
            parked_->unlock();
            const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
            std::copy(quad, quad + 6, parked_->indices());
        }
        return parked_;
    }
    gxVertexBuffer* parked_ = nullptr;
};

TEST_F(PlacedMeshTest, PlacedMeshesShowAsSeparateDrawsInOneCall) {
    int64_t separateCalls = 0, placedCalls = 0;
    uint32_t separateTris = 0, placedTris = 0;
    const std::vector<uint32_t> separate = drawPlaced(false, false, &separateCalls, &separateTris);
    const std::vector<uint32_t> placed = drawPlaced(true, false, &placedCalls, &placedTris);
    EXPECT_EQ(separateCalls, QUADS);
    EXPECT_EQ(placedCalls, 1);
    EXPECT_EQ(placedTris, separateTris);
    // Only rounding on edges may differ: a quad moved by a pixel, or lit differently, shows in far
    // more pixels than this.
    int lit = 0, differing = 0;
    for (size_t i = 0; i < separate.size(); ++i) {
        lit += separate[i] != 0;
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            worst = std::max(worst, std::abs(int((separate[i] >> shift) & 0xFF) - int((placed[i] >> shift) & 0xFF)));
        }
        differing += worst > 3;
    }
    EXPECT_GT(lit, 10000);
    EXPECT_LE(differing, 40);

    // A mesh parked far away under a world matrix of its own draws nothing, yet counts its triangles.
    int64_t parkedCalls = 0;
    uint32_t parkedTris = 0;
    EXPECT_EQ(drawPlaced(true, true, &parkedCalls, &parkedTris), placed);
    EXPECT_EQ(parkedCalls, 1);
    EXPECT_EQ(parkedTris, placedTris + 2);
}
