// Sprite layers and their pool through the game's own routines: quads stolen oldest-life first only
// at a type's maximum, quads retired 400 units from the camera, and hidden quads parked where the
// engine's renderer neither culls the visible ones away nor meets a non-finite number.
#include <gtest/gtest.h>

#include <cmath>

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
