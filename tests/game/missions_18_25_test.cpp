// Missions 18 to 25 in-process: the whole game starts in a folder that links the asset pack (virtual
// clock), a mission is started and played frame by frame through the game's own routines, a condition is
// forced (a unit killed, moved past a line, the clock run down), and the result and the speech are checked.
#include <gtest/gtest.h>

#include "missions_fixture.h"

namespace {

using namespace missions;

// Starts mission m at skill 2 with the upgrades of a careful player.
void start(int m) { startplain(m); }

// n play frames at speed factor 3 (no drawing).
void frames(int n) { playframes(n); }

void kill(int i) { destroyunit(i); }

using MissionsLateTest = MissionFixture;

// The spy shuttle is player kind 3; a factory stays hidden until the shuttle comes near it; the mission
// is won 400 ticks after the third find.
TEST_F(MissionsLateTest, SearchFindsHiddenFactoriesByFlyingNear) {
    run([] {
        start(18);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        EXPECT_EQ(game::player.kind, 3);
        EXPECT_EQ(game::actors[game::playernum].type, 47);
        int hidden = 0;
        for (int i = 1; i <= game::maxactors; ++i) {
            hidden += game::actors[i].inuse && game::actors[i].type == 32 && game::actors[i].parked ? 1 : 0;
        }
        EXPECT_EQ(hidden, 3);
        const float spots[3][2] = {{-1900, 1500}, {2100, 900}, {300, 2600}};
        for (int n = 0; n < 3; ++n) {
            moveunit(game::playernum, spots[n][0], spots[n][1] - 200);
            frames(2);
            EXPECT_EQ(game::found1 + game::found2 + game::found3, n + 1);
        }
        EXPECT_FALSE(decided());
        frames(400 / 3 - 10);
        EXPECT_FALSE(decided());
        ASSERT_TRUE(playuntil(decided, 40));
        EXPECT_EQ(game::missionwin, 1);
    });
}

// Capture: the factory destroyed loses the mission; shields down, the factory changes hands and the APCs
// come; a docked APC starts the hold (step 8), where any APC lost loses the mission.
TEST_F(MissionsLateTest, CaptureLostWithTheFactoryOrAnApcDuringTheHold) {
    run([] {
        start(19);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        kill(game::voziroship1);
        ASSERT_TRUE(playuntil(decided, 10));
        EXPECT_EQ(game::missionwin, 0);
        EXPECT_EQ(game::speechmessagetext, "The factory is destroyed! There is nothing left to capture.");

        start(19);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        game::missionpart = 5;  // guard, bombers and mines done: the shields come down
        game::ships[game::voziroship1].shield = 0;
        ASSERT_TRUE(playuntil([] { return game::missionpart == 6; }, 10));
        EXPECT_EQ(game::actors[game::voziroship1].faction, 3);
        int apc = 0;
        for (int i = 1; i <= game::maxactors; ++i) {
            if (game::actors[i].inuse && game::actors[i].type == 21 && apc == 0) {
                apc = i;
            }
        }
        ASSERT_NE(apc, 0);
        ASSERT_TRUE(playuntil([apc] { return game::ships[apc].warptimer <= 0; }, 300));
        moveunit(apc, game::actors[game::voziroship1].x, game::actors[game::voziroship1].y - 260);
        frames(1);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 8; }, 10));
        for (int i = 1; i <= game::maxactors; ++i) {  // the raiders may not decide this test
            if (game::actors[i].inuse && game::ships[i].group == game::friend2) {
                game::ships[i].invulnerable = 1;
            }
        }
        frames(3800 / 3 - 20);
        EXPECT_FALSE(decided());
        kill(apc);
        ASSERT_TRUE(playuntil(decided, 10));
        EXPECT_EQ(game::missionwin, 0);
        EXPECT_EQ(game::speechmessagetext, "We lost an APC! The capture has failed!");
        game::scriptinvulnerable = 0;
    });
}

// Solid Defense: losing the factory or HMS Battalion loses the mission.
TEST_F(MissionsLateTest, SolidDefenseLostWithTheFactoryOrTheBattalion) {
    run([] {
        for (int which = 1; which <= 2; ++which) {
            start(20);
            ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
            EXPECT_EQ(game::actors[game::ufship1].faction, 1);
            kill(which == 1 ? game::ufship1 : game::ufship2);
            ASSERT_TRUE(playuntil(decided, 10));
            EXPECT_EQ(game::missionwin, 0);
        }
    });
}

// Rushed Escape: the convoy escapes past x < -2600 (won, cut-scene 43 next); three ships lost goes to step
// 9, which loses after 200 ticks.
TEST_F(MissionsLateTest, RushedEscapeWonPastTheLineAndLostWithTooFewShips) {
    run([] {
        start(21);
        EXPECT_EQ(game::endplaymission, 43);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        int convoy[4] = {};
        int n = 0;
        for (int i = 1; i <= game::maxactors && n < 4; ++i) {
            if (game::actors[i].inuse && game::ships[i].group == game::friend2) {
                convoy[n++] = i;
            }
        }
        ASSERT_EQ(n, 4);
        kill(convoy[0]);
        kill(convoy[1]);
        frames(2);
        EXPECT_EQ(game::transportsleft, 2);
        EXPECT_FALSE(decided());
        moveunit(convoy[2], -2700, 0);
        moveunit(convoy[3], -2700, 300);
        ASSERT_TRUE(playuntil(decided, 10));
        EXPECT_EQ(game::missionwin, 1);

        start(21);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        n = 0;
        for (int i = 1; i <= game::maxactors && n < 3; ++i) {
            if (game::actors[i].inuse && game::ships[i].group == game::friend2) {
                kill(i);
                ++n;
            }
        }
        ASSERT_TRUE(playuntil([] { return game::missionpart == 9; }, 10));
        frames(200 / 3 - 5);
        EXPECT_FALSE(decided());
        ASSERT_TRUE(playuntil(decided, 20));
        EXPECT_EQ(game::missionwin, 0);
    });
}

// Interception: five bombers through is still in the game, the sixth loses it.
TEST_F(MissionsLateTest, InterceptionLostWhenTheSixthBomberGetsThrough) {
    run([] {
        start(22);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        int through = 0;
        while (through < 6) {
            ASSERT_TRUE(playuntil(
                [] {
                    for (int i = 1; i <= game::maxactors; ++i) {
                        if (game::actors[i].inuse && game::ships[i].group == game::voziro1 &&
                            game::ships[i].warptimer <= 0) {
                            return true;
                        }
                    }
                    return false;
                },
                600));
            for (int i = 1; i <= game::maxactors; ++i) {
                if (game::actors[i].inuse && game::ships[i].group == game::voziro1 && game::ships[i].warptimer <= 0) {
                    moveunit(i, -2400, 0);
                    break;
                }
            }
            frames(1);
            ++through;
            EXPECT_EQ(decided(), through > 5) << through << " through";
        }
        EXPECT_EQ(game::missionwin, 0);
        game::scriptinvulnerable = 0;
    });
}

// Under Pressure: the cruiser destroyed wins; step 8 run for 3600 ticks loses.
TEST_F(MissionsLateTest, UnderPressureTimedKill) {
    run([] {
        start(24);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 8; }, 1000));
        kill(game::voziroship1);
        ASSERT_TRUE(playuntil(decided, 10));
        EXPECT_EQ(game::missionwin, 1);

        start(24);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return game::missionpart == 8; }, 1000));
        game::ships[game::voziroship1].invulnerable = 1;  // out of reach of the wingmen for this test
        frames(3600 / 3 - 10);
        EXPECT_FALSE(decided());
        ASSERT_TRUE(playuntil(decided, 20));
        EXPECT_EQ(game::missionwin, 0);
        game::scriptinvulnerable = 0;
    });
}

// Ultimate Ambush: the capital ships cannot be hurt until the battleship passes the lure line; then the
// trap springs (the fleet arrives) and their hulls can fall.
TEST_F(MissionsLateTest, UltimateAmbushTrapSpringsAtTheLureLine) {
    run([] {
        start(25);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return game::missionpart == 3; }, 1000));
        EXPECT_EQ(game::ships[game::voziroship1].invulnerable, 1);
        moveunit(game::voziroship1, 1900, 0);
        frames(2);
        EXPECT_EQ(game::missionpart, 3);
        moveunit(game::voziroship1, 2100, 0);
        ASSERT_TRUE(playuntil([] { return game::missionpart == 5; }, 5));
        EXPECT_EQ(game::ships[game::voziroship1].invulnerable, 0);
        EXPECT_EQ(game::friend1->alive, 4);
        game::scriptinvulnerable = 0;
    });
}

}  // namespace
