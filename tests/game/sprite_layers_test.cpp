// Sprite layers and their pool through the game's own routines: quads stolen oldest-life first only
// at a type's maximum, quads retired 400 units from the camera, and hidden quads parked where the
// engine's renderer neither culls the visible ones away nor meets a non-finite number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "game/texture_bounds.h"
#include "weapons_fixture.h"

using namespace game;

using SpriteLayersTest = WeaponsFixture;

namespace {

constexpr int glow = 3;  // a particle type of the effects sheet

int particle(float x, float y, float life) { return makeparticle(x, y, 0, 0, 1, 10, 10, glow, 0, 0, 0, 0, life, 0, 0); }

}  // namespace

TEST_F(SpriteLayersTest, ThePoolAddsQuadsUpToTheMaximumThenStealsTheOneWithLeastLife) {
    particletypes[glow].maxquads = 3;
    const int a = particle(0, 0, 30);
    const int b = particle(0, 0, 10);
    const int c = particle(0, 0, 20);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_NE(c, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(particletypes[glow].quads, 3);
    EXPECT_EQ(particle(0, 0, 40), b);  // full: the quad with the least life is taken over
    EXPECT_EQ(particletypes[glow].quads, 3);

    findsprite(c)->life = 0;  // a dead quad is reused before any live one
    EXPECT_EQ(particle(0, 0, 40), c);
}

TEST_F(SpriteLayersTest, AKeptQuadIsNeverStolenAndATypeWithoutQuadsGivesNone) {
    particletypes[glow].maxquads = 1;
    const int kept = particle(0, 0, 50);
    findsprite(kept)->kept = 1;
    EXPECT_EQ(particle(0, 0, 50), 0);
    EXPECT_EQ(makeparticle(0, 0, 0, 0, 1, 10, 10, 47, 0, 0, 0, 0, 50, 0, 0), 0);  // maximum 0
}

TEST_F(SpriteLayersTest, AQuadDrifting400UnitsFromTheCameraDiesTheSameFrameUnlessKept) {
    const int drifting = makeparticle(395, 0, 0, 90, 1, 10, 10, glow, 10, 0, 0, 0, 500, 0, 0);
    const int kept = makeparticle(395, 0, 0, 90, 1, 10, 10, glow, 10, 0, 0, 0, 500, 0, 0);
    ASSERT_NE(drifting, 0);
    ASSERT_NE(kept, 0);
    findsprite(kept)->kept = 1;
    updatesprites();
    EXPECT_LE(findsprite(drifting)->life, 0);
    EXPECT_EQ(findsprite(drifting)->visible, 0);
    EXPECT_GT(findsprite(kept)->life, 0);
    EXPECT_EQ(findsprite(kept)->visible, 1);
}

TEST_F(SpriteLayersTest, StaleAndForgedHandlesFindNothing) {
    const int h = particle(0, 0, 50);
    ASSERT_NE(findsprite(h), nullptr);
    for (const int forged : {0, -1, h + 1, h ^ (1 << 20), 0x7fffffff}) {
        EXPECT_EQ(findsprite(forged), nullptr) << forged;
        hidesprite(forged);
        setsprite(forged, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1);
    }
    deleteparticles();
    loadparticles();
    EXPECT_EQ(findsprite(h), nullptr);
}

TEST_F(SpriteLayersTest, ParkedQuadsStayFiniteAndTheVisibleQuadStillDraws) {
    particletypes[glow].maxquads = 20;
    const int shown = particle(0, 0, 500);
    ASSERT_NE(shown, 0);
    for (int n = 0; n < 10; ++n) {
        hidesprite(particle(50.0f * n, 0, 500));
    }
    updatesprites();
    ASSERT_EQ(findsprite(shown)->visible, 1);

    const sprite& s = *findsprite(shown);
    const int count = zk::CountVertices(s.surface);
    EXPECT_EQ(count, 40);  // the quad at 450 units lies off screen and is never made
    float farthest = 0;
    for (int v = 0; v < count; ++v) {
        const float x = zk::VertexX(s.surface, v), y = zk::VertexY(s.surface, v), z = zk::VertexZ(s.surface, v);
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) << v;
        farthest = std::fmax(farthest, std::fmax(std::fabs(x), std::fabs(y)));
    }
    // Parked far outside the camera's range, and still finite after the projection's scaling.
    EXPECT_GE(farthest, 60000.0f * 10);
    EXPECT_TRUE(std::isfinite(farthest * farthest * 16));
    EXPECT_TRUE(std::isfinite(zk::MeshWidth(s.mesh)) && std::isfinite(zk::MeshHeight(s.mesh)));

    zk::EntityBlend(s.mesh, 1);  // drawn plainly: white quad on black
    zk::CameraClsColor(cameramain.entity, 0, 0, 0);
    zk::RenderWorld();
    zk::SetBuffer(zk::BackBuffer());
    // The quad is 20 units wide at the screen's centre (800 units span 640 pixels).
    EXPECT_EQ(zk::ReadPixel(320, 240) & 0xffffff, 0xffffff);
    EXPECT_EQ(zk::ReadPixel(320 + 40, 240) & 0xffffff, 0);
}

// A 64 x 64 texture, transparent black but for the given texels.
int painted(std::initializer_list<std::tuple<int, int, unsigned>> texels) {
    const int t = zk::CreateTexture(64, 64, 2);
    const int buffer = zk::TextureBuffer(t);
    zk::LockBuffer(buffer);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            zk::WritePixelFast(x, y, 0, buffer);
        }
    }
    for (const auto& [x, y, argb] : texels) {
        zk::WritePixelFast(x, y, static_cast<int>(argb), buffer);
    }
    zk::UnlockBuffer(buffer);
    return t;
}

TEST_F(SpriteLayersTest, ACellIsCutToTheTexelsThatShowWithAMarginForFiltering) {
    // Texels 20 … 23 across and 40 … 43 down show; a black but opaque texel at (2, 2) shows only when
    // blended normally.
    const int t = painted({{20, 40, 0xffffffffu}, {23, 43, 0xff102030u}, {2, 2, 0xff000000u}});
    struct row {
        bool additive;
        float left, top, right, bottom;  // expected kept fractions of the quad
    };
    const row rows[] = {
        {true, 19 / 64.0f, 39 / 64.0f, 25 / 64.0f, 45 / 64.0f},
        {false, 1 / 64.0f, 1 / 64.0f, 25 / 64.0f, 45 / 64.0f},
    };
    for (const row& r : rows) {
        const cellcrop c = cropcell(t, r.additive, 0, 0, 1, 1);
        EXPECT_FLOAT_EQ(c.left, r.left) << r.additive;
        EXPECT_FLOAT_EQ(c.top, r.top);
        EXPECT_FLOAT_EQ(c.right, r.right);
        EXPECT_FLOAT_EQ(c.bottom, r.bottom);
        EXPECT_FLOAT_EQ(c.uleft, r.left);  // the texture coordinates follow the kept edges
        EXPECT_FLOAT_EQ(c.vbottom, r.bottom);
    }
    // A cell of the right half (texels 32 … 63) holds nothing that shows; a margin near the edge keeps it.
    EXPECT_TRUE(cropcell(t, true, 0.5f, 0, 1, 1).empty());
    const cellcrop edge = cropcell(t, true, 0, 0, 0.5f, 1);
    EXPECT_FLOAT_EQ(edge.left, 19 / 32.0f);
    EXPECT_FLOAT_EQ(edge.right, 25 / 32.0f);
    // No texture, or a flipped cell: the whole quad.
    for (const cellcrop& whole : {cropcell(0, true, 0, 0, 1, 1), cropcell(t, true, 1, 0, 0, 1)}) {
        EXPECT_EQ(whole.left, 0);
        EXPECT_EQ(whole.right, 1);
        EXPECT_EQ(whole.bottom, 1);
    }
    forgettexturebounds();
    zk::FreeTexture(t);
}

TEST_F(SpriteLayersTest, ACutQuadKeepsTheFullQuadsTextureMapping) {
    // The glow's cell (texels 32 … 47 across, 0 … 15 down) shows only in its middle.
    texturelayer(particletypes[glow].mesh, painted({{38, 6, 0xffffffffu}, {41, 9, 0xff808080u}, {50, 2, 0xffffffffu}}),
                 3);
    const int h = makeparticle(30, -20, 0, 0, 1, 40, 25, glow, 0, 0, 0, 0, 500, 0, 0);
    const int turned = makeparticle(-60, 40, 0, 37, 1, 30, 45, glow, 0, 0, 0, 0, 500, 0, 0);
    ASSERT_NE(h, 0);
    ASSERT_NE(turned, 0);
    updatesprites();
    const sprite& s = *findsprite(h);
    ASSERT_LT(s.cropright - s.cropleft, 2.0f);  // the glow's cell has a black border
    const particletype& type = particletypes[glow];
    const float inset = 0.01f;
    const float u0 = type.uleft + inset, u1 = type.uright - inset, v0 = type.vtop + inset, v1 = type.vbottom - inset;
    // Along each edge the texture coordinate changes as it did across the full quad, and it reaches the
    // cell's centre at the quad's centre.
    const auto check = [&](int a, int b, float pa, float pb, float ta, float tb, float full0, float full1, float half,
                           float centre) {
        const float slope = (tb - ta) / (pb - pa);
        EXPECT_NEAR(std::fabs(slope), (full1 - full0) / (2 * half), 1e-6f) << a << b;
        EXPECT_NEAR(ta + (centre - pa) * slope, (full0 + full1) / 2, 1e-5f) << a << b;
    };
    check(0, 1, zk::VertexX(s.surface, s.vertex[0]), zk::VertexX(s.surface, s.vertex[1]),
          zk::VertexU(s.surface, s.vertex[0]), zk::VertexU(s.surface, s.vertex[1]), u0, u1, s.halfwidth, s.x);
    check(0, 2, zk::VertexY(s.surface, s.vertex[0]), zk::VertexY(s.surface, s.vertex[2]),
          zk::VertexV(s.surface, s.vertex[0]), zk::VertexV(s.surface, s.vertex[2]), v0, v1, s.halfheight, s.y);
    // A new cell between two updates (as an explosion's next frame) is cut differently and keeps the
    // mapping at once: the quad does not wait for the next update to move its corners.
    const float width = s.cropright - s.cropleft;
    spritetex(s.mesh, h, 0.75f, 0, 1, 0.25f);  // texels 48 … 63: one lit texel near the top left
    EXPECT_NE(s.cropright - s.cropleft, width);
    check(0, 1, zk::VertexX(s.surface, s.vertex[0]), zk::VertexX(s.surface, s.vertex[1]),
          zk::VertexU(s.surface, s.vertex[0]), zk::VertexU(s.surface, s.vertex[1]), 0.75f + inset, 1 - inset,
          s.halfwidth, s.x);
    spritetex(s.mesh, h, type.uleft, type.vtop, type.uright, type.vbottom);

    // Drawn, the cut quads (one of them turned) leave the same picture as the full ones.
    const auto picture = [] {
        zk::CameraClsColor(cameramain.entity, 0, 0, 0);
        zk::RenderWorld();
        zk::SetBuffer(zk::BackBuffer());
        std::vector<int> pixels;
        zk::LockBuffer(zk::BackBuffer());
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                pixels.push_back(zk::ReadPixelFast(x, y) & 0xffffff);
            }
        }
        zk::UnlockBuffer(zk::BackBuffer());
        return pixels;
    };
    const std::vector<int> cut = picture();
    for (const int quad : {h, turned}) {
        sprite& full = *findsprite(quad);
        full.cropleft = full.croptop = -1;
        full.cropright = full.cropbottom = 1;
        full.frozen = 1;
        const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
        for (int n = 0; n < 4; ++n) {
            zk::VertexTexCoords(full.surface, full.vertex[n], us[n], vs[n]);
        }
    }
    updatesprites();
    const std::vector<int> whole = picture();
    int differing = 0, lit = 0, worst = 0;
    for (size_t n = 0; n < cut.size(); ++n) {
        lit += whole[n] != 0 ? 1 : 0;
        if (cut[n] != whole[n]) {
            ++differing;
            for (int sh = 0; sh < 24; sh += 8) {
                worst = std::max(worst, std::abs(((cut[n] >> sh) & 255) - ((whole[n] >> sh) & 255)));
            }
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(differing, 0) << worst;
}

TEST_F(SpriteLayersTest, BackdropObjectsTakeTheHighestFreeSlotUntilAllTwentyAreUsed) {
    EXPECT_EQ(makebkgobject(1, 0, 0, 4000, 700, 700), 20);
    for (int n = 19; n >= 1; --n) {
        EXPECT_EQ(makebkgobject(7, 0, 0, 100, 80, 80), n);
    }
    EXPECT_EQ(makebkgobject(7, 0, 0, 100, 80, 80), 0);
    clearbackgroundobjects();
    EXPECT_EQ(makebkgobject(13, 0, 0, 100, 80, 80), 20);
}

TEST_F(SpriteLayersTest, APlanetsDebrisDriftsAwayAndSlowsDown) {
    makeearthexplode(100, 100, 0);
    int moving = 0;
    for (int n = 1; n <= 15; ++n) {
        const debristype& d = debris[n];
        ASSERT_NE(d.object, 0) << n;
        EXPECT_LE(std::fabs(d.x - 100), 150);
        EXPECT_LE(std::fabs(d.y - 100), 150);
        moving += d.speed > 0 ? 1 : 0;
    }
    EXPECT_GT(moving, 10);
    clearbackgroundobjects();
    makeearthexplode(0, 0, 1);  // far: a wider spread and no drift
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(debris[n].object, 0);
    }
}
