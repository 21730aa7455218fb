// Effects and collision helpers through the game's own routines: the box tests, the polygon routines
// and their vertex limit, explosion lifetimes per kind, the explosion pool's limit, and bonuses.
#include <gtest/gtest.h>

#include <utility>

#include "weapons_fixture.h"

using namespace game;

using EffectsTest = WeaponsFixture;

namespace {

// A square polygon of half side h, closed by repeating its first vertex.
int square(float h, float angle = 0) {
    // Builds the square corner by corner, repeating the first corner to close it, then turns it by
    // angle degrees.
    const int p = np_createpoly();
    np_addvertex(p, -h, -h, 0);
    np_addvertex(p, h, -h, 0);
    np_addvertex(p, h, h, 0);
    np_addvertex(p, -h, h, 0);
    np_addvertex(p, -h, -h, 0);
    np_freerotatepoly(p, angle, 1);
    return p;
}

}  // namespace

TEST_F(EffectsTest, BoxesThatOnlyTouchDoNotOverlap) {
    // Boxes with centres 20 apart and sizes of 10 meet exactly at x = 10, so the sizes act as half
    // extents; 19 apart they overlap by one.
    EXPECT_EQ(fastcollisionxy(0, 0, 10, 10, 20, 0, 10, 10), 0);
    EXPECT_EQ(fastcollisionxy(0, 0, 10, 10, 19, 0, 10, 10), 1);
    EXPECT_EQ(fastcollisionxy(0, 0, 10, 10, 0, -20, 10, 10), 0);
    // Circles of radius 5 with centres 10 apart touch and do not count as overlapping; at 9 apart
    // they do.
    EXPECT_EQ(np_circlesoverlap(0, 0, 5, 10, 0, 5), 0);
    EXPECT_EQ(np_circlesoverlap(0, 0, 5, 9, 0, 5), 1);
}

TEST_F(EffectsTest, PolygonsOverlapOnlyWhenTheirEdgesCross) {
    const int a = square(10);
    const int b = square(10);
    const int small = square(2);
    const int turned = square(10, 45);
    // The two thin bars share their vertex list with x and y swapped, so neither holds a corner of
    // the other and only their edges cross.
    const int thin = np_createpoly();  // 40 x 4, and the same turned upright
    const int across = np_createpoly();
    for (const auto& [x, y] : {std::pair{-20, -2}, {20, -2}, {20, 2}, {-20, 2}, {-20, -2}}) {
        np_addvertex(thin, static_cast<float>(x), static_cast<float>(y), 0);
        np_addvertex(across, static_cast<float>(y), static_cast<float>(x), 0);
    }
    np_updatepoly(thin);
    np_updatepoly(across);
    struct Case {
        const char* what;
        int p1;
        float x1;
        int p2;
        float x2, y2;
        int expected;
    };
    // A 45-degree square reaches about 14.14 from its centre, so at x = 22 its corner is at 7.86,
    // inside the edge at 10; at x = 25 it stops at 10.86.
    const Case cases[] = {
        {"edges crossing", a, 0, b, 15, 5, 1},
        {"apart", a, 0, b, 25, 0, 0},
        {"inside without crossing", a, 0, small, 1, 1, 0},
        {"turned corner reaching in", a, 0, turned, 22, 0, 1},
        {"turned corner short of it", a, 0, turned, 25, 0, 0},
        {"crossing like a plus sign", thin, 0, across, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(np_polyoverlap(c.p1, c.x1, 0, c.p2, c.x2, c.y2, 1), c.expected) << c.what;
    }
    // A circle of radius 5 at x = 14 reaches x = 9, across the square's edge at 10; at x = 16 it
    // reaches only 11.
    EXPECT_EQ(np_polyoverlapscircle(a, 0, 0, 14, 0, 5, 1), 1);
    EXPECT_EQ(np_polyoverlapscircle(a, 0, 0, 16, 0, 5, 1), 0);
    EXPECT_EQ(np_polyoverlapscircle(a, 0, 0, 0, 0, 5, 1), 0);  // a circle inside crosses no edge
}

// Thirty-three vertices are accepted; adding the thirty-fourth raises a runtime error with this
// message.
TEST_F(EffectsTest, AThirtyFourthVertexStopsTheProgram) {
    const int p = np_createpoly();
    for (int n = 0; n < 33; ++n) {
        np_addvertex(p, static_cast<float>(n), 0, 0);
    }
    EXPECT_RUNTIME_ERROR(np_addvertex(p, 0, 0, 0), "Cannot add one more vertex to polygon!");
}

TEST_F(EffectsTest, AFreedOrForgedPolygonIsIgnored) {
    const int p = square(10);
    const int q = square(10);
    np_freepoly(p);
    // A freed handle is no longer found, so overlap tests with it report 0.
    EXPECT_EQ(np_find(p), nullptr);
    EXPECT_EQ(np_polyoverlap(p, 0, 0, q, 5, 0, 1), 0);
    // Adding a vertex to a freed handle, or to a number that was never a handle, raises no error.
    np_addvertex(p, 1, 1, 1);
    np_addvertex(12345678, 1, 1, 1);
    const int r = square(10);  // reuses the freed slot under a new generation
    // The old handle stays invalid after its slot is reused, because the new handle carries a
    // different generation.
    EXPECT_EQ(np_find(p), nullptr);
    EXPECT_NE(np_find(r), nullptr);
}

TEST_F(EffectsTest, ExplosionsLastTheirSheetsFrames) {
    struct Case {
        int kind;
        int ticks;  // from frame 1 past the last frame: (frames - 1) / frames per tick
    };
    for (const Case c : {Case{1, 38}, Case{4, 144}, Case{5, 91}, Case{7, 38}}) {
        makeexplosion(0, 0, 20, 0, 0, 0, c.kind, 0, 0, 0);
        int slot = 0;
        // Slot 0 is never used; this scan keeps the last slot from 1 to 100 that has a running
        // frame.
        for (int n = 1; n <= 100; ++n) {
            if (explosions[n].frame > 0) {
                slot = n;
            }
        }
        ASSERT_NE(slot, 0) << c.kind;
        const int quad = explosions[slot].sprite;
        int ticks = 0;
        // The loop stops after 400 ticks, so an explosion that never ends fails the check below
        // instead of hanging the test.
        while (explosions[slot].frame > 0 && ticks < 400) {
            doexplosions();
            ++ticks;
        }
        EXPECT_NEAR(ticks, c.ticks, 1) << c.kind;
        // Once an explosion ends, its sprite quad is no longer kept.
        EXPECT_EQ(findsprite(quad)->kept, 0) << c.kind;
    }
}

TEST_F(EffectsTest, AHundredExplosionsLeaveNoRoomForMore) {
    // Raising this particle type's quad limit to 200 makes the 100 explosion slots the only limit,
    // so the 101st call adds no quad.
    particletypes[40].maxquads = 200;
    for (int n = 0; n < 100; ++n) {
        makeexplosion(0, 0, 10, 0, 0, 0, 1, 0, 0, 0);
    }
    makeexplosion(0, 0, 10, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(particletypes[40].quads, 100);
}

TEST_F(EffectsTest, RepairBonusesAreCappedAndANegativeShieldCountsAsNone) {
    player.actor = 1;
    placeunit(1, 0, 0, 1, 2, 23, 10, 9);
    ships[1].hull = 90;
    ships[1].shield = -50;
    // Hull 90 plus 50 is capped at 100, and shield -50 counts as 0, giving 50; the next +25 brings
    // it to 75.
    getbonus(3, 1, 0, 0);  // +50 %
    EXPECT_FLOAT_EQ(ships[1].hull, 100);
    EXPECT_FLOAT_EQ(ships[1].shield, 50);
    getbonus(2, 1, 0, 0);  // +25 %
    EXPECT_FLOAT_EQ(ships[1].shield, 75);
}

TEST_F(EffectsTest, BonusKindsSetTheirTimersAndCash) {
    currentmission = 4;
    player.cash = 100;
    getbonus(1, 1, 0, 0);
    // In mission 4 this bonus pays 25 × 4 + 250 = 350, so cash goes from 100 to 450.
    EXPECT_EQ(player.cash, 100 + 25 * 4 + 250);
    getbonus(4, 1, 0, 0);
    getbonus(5, 1, 0, 0);
    getbonus(6, 1, 0, 0);
    EXPECT_FLOAT_EQ(player.doublefire, 1800);
    EXPECT_FLOAT_EQ(player.fasterfire, 1800);
    EXPECT_FLOAT_EQ(player.invulnerable, 1200);
    addcash(75, 0, 0);
    EXPECT_EQ(player.cash, 100 + 350 + 75);
}

TEST_F(EffectsTest, ABonusLeavingTheFieldIsDeactivated) {
    makebonus(2499, 0, 2);
    int slot = 0;
    for (int n = 1; n <= 20; ++n) {
        if (bonuses[n].active == 1) {
            slot = n;
        }
    }
    // A new bonus takes the highest free slot, 20 of 20.
    ASSERT_EQ(slot, 20);  // the highest free slot
    // A heading of 90 with no turning carries the bonus in a straight line from x 2499, so it
    // leaves the field within five updates.
    bonuses[slot].heading = 90;
    bonuses[slot].turning = 0;
    for (int n = 0; n < 5 && bonuses[slot].active == 1; ++n) {
        dobonuses();
    }
    EXPECT_EQ(bonuses[slot].active, 0);
}
