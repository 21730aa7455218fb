// Missions 26 to 33 and cut-scene 44 in-process: the whole game starts in a folder that links the asset pack (virtual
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

void killgroup(game::missiongroup* group) { destroygroup(group); }

using Missions26Test = MissionFixture;

// Blast Through: a field of mines; the three guard groups down leads to step 5, where the last mine
// destroyed wins.
TEST_F(Missions26Test, BlastThroughWonOnceGuardAndMinesAreGone) {
    run([] {
        start(26);
        game::scriptinvulnerable = 1;
        EXPECT_GE(countoftype(6), 10);
        ASSERT_TRUE(playuntil([] { return atstep(7); }, 2000))
            << "step " << game::missionpart << " win " << game::missionwin << " end " << game::endmissiontime;
        killgroup(game::voziro1);
        killgroup(game::voziro2);
        killgroup(game::voziro3);
        game::spawner1->left = 0;
        ASSERT_TRUE(playuntil([] { return atstep(5); }, 100));
        EXPECT_EQ(game::speechmessagetext, "Sector guard destroyed. Clear the rest of the mine field!");
        EXPECT_FALSE(decided());
        killgroup(game::voziro4);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 1);
        game::scriptinvulnerable = 0;
    });
}

// Distress Signal: the nebula's radar; flying near the Sentinel finds it; its hull below 1 loses.
TEST_F(Missions26Test, DistressSignalFoundByFlyingNearAndLostWithTheSentinel) {
    run([] {
        start(27);
        ASSERT_TRUE(playuntil([] { return atstep(2); }, 1000));
        frames(20);
        EXPECT_EQ(game::missionpart, 2);
        moveunit(game::playernum, 1700, 1200);
        ASSERT_TRUE(playuntil([] { return atstep(3); }, 5));
        EXPECT_EQ(game::speechmessagetext, "Verozer! Thank god. Our engines are gone and they keep coming back.");
        game::ships[game::ufship1].hull = 0.5f;
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 0);
        EXPECT_EQ(game::speechmessagetext, "The Sentinel is breaking up... We lost them.");
    });
}

// Protect Oblivion: an APC docked for more than 300 ticks loses; the Oblivion destroyed loses; with no APC
// left and spawners 2, 3, 4 empty at step 8 the mission is won.
TEST_F(Missions26Test, ProtectOblivionLostToADockedApcOrTheOblivionAndWonWhenTheApcsAreGone) {
    run([] {
        start(28);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return atstep(4); }, 2000));
        int apc = 0;
        ASSERT_TRUE(playuntil(
            [&apc] {
                for (int i = 1; i <= game::maxactors; ++i) {
                    if (game::actors[i].inuse && game::actors[i].type == 42 && game::ships[i].warptimer <= 0 &&
                        game::ships[i].hull > 0) {
                        apc = i;
                    }
                }
                return apc != 0;
            },
            600));
        game::ships[apc].invulnerable = 1;  // the Oblivion's guns must not decide the test
        moveunit(apc, game::actors[game::ufship1].x, game::actors[game::ufship1].y + 220);
        frames(250 / 3);
        EXPECT_FALSE(decided());
        EXPECT_EQ(game::apcdocked, 1) << game::actors[apc].x << "," << game::actors[apc].y;
        ASSERT_TRUE(playuntil(decided, 40));
        EXPECT_EQ(game::missionwin, 0);
        EXPECT_EQ(game::speechmessagetext, "Boarders on every deck! We have lost the ship!");

        start(28);
        ASSERT_TRUE(playuntil([] { return atstep(2); }, 2000));
        kill(game::ufship1);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 0);
        EXPECT_EQ(game::speechmessagetext, "We lost the UFS Oblivion!");

        start(28);
        ASSERT_TRUE(playuntil([] { return atstep(2); }, 2000));
        game::missionpart = 8;
        game::spawner2->left = game::spawner3->left = game::spawner4->left = 0;
        killgroup(game::voziro2);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 1);
        game::scriptinvulnerable = 0;
    });
}

// Repair At All Costs: losing every repair ship (friend2) loses; step 8 run 10800 ticks wins.
TEST_F(Missions26Test, RepairLostWithTheRepairShipsAndWonAfterTheRepair) {
    run([] {
        start(29);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return atstep(2); }, 2000));
        frames(40);  // the repair ships have arrived
        EXPECT_EQ(countoftype(15), 3);
        killgroup(game::friend2);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 0);

        start(29);
        ASSERT_TRUE(playuntil([] { return atstep(8); }, 2000));
        game::missiontime = 10800 - 30;
        frames(5);
        EXPECT_FALSE(decided());
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 1);
        game::scriptinvulnerable = 0;
    });
}

// Sent To Oblivion: cut-scene 44 follows; the Oblivion flies with the player; the factories destroyed at
// step 7 win.
TEST_F(Missions26Test, SentToOblivionWonWithTheFactories) {
    run([] {
        start(30);
        EXPECT_EQ(game::endplaymission, 44);
        EXPECT_EQ(game::actors[game::ufship1].faction, 1);
        EXPECT_EQ(countoftype(32), 2);
        ASSERT_TRUE(playuntil([] { return atstep(3); }, 2000));
        game::missionpart = 5;
        killgroup(game::voziro2);
        killgroup(game::voziro3);
        ASSERT_TRUE(playuntil([] { return atstep(7); }, 100));
        EXPECT_FALSE(decided());
        killgroup(game::voziro5);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 1);
    });
}

// Hyperspace Malfunction: the Vengeance and its squadron (40, 43, 44, 48, then 49); won once step 6 has
// run 300 ticks.
TEST_F(Missions26Test, HyperspaceMalfunctionIsSurvived) {
    run([] {
        start(31);
        EXPECT_EQ(game::narrationmessagetext, "HYPERSPACE SYSTEMS MALFUNCTION");
        for (int type : {40, 43, 44, 48}) {
            EXPECT_EQ(countoftype(type), 1) << type;
        }
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return atstep(3); }, 2000));
        killgroup(game::voziro1);
        ASSERT_TRUE(playuntil([] { return atstep(4); }, 100));
        frames(10);
        EXPECT_EQ(countoftype(49), 2);
        ASSERT_TRUE(playuntil([] { return atstep(6); }, 3000));
        EXPECT_FALSE(decided());
        ASSERT_TRUE(playuntil(decided, 300 / 3 + 5));
        EXPECT_EQ(game::missionwin, 1);
        game::scriptinvulnerable = 0;
    });
}

// Opportune Attack: the battleship destroyed wins; step 8 run 3000 ticks loses.
TEST_F(Missions26Test, OpportuneAttackIsATimedKill) {
    run([] {
        start(32);
        ASSERT_TRUE(playuntil([] { return atstep(8); }, 2000));
        EXPECT_EQ(game::actors[game::voziroship1].type, 37);
        kill(game::voziroship1);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 1);

        start(32);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return atstep(8); }, 2000));
        game::ships[game::voziroship1].invulnerable = 1;
        frames(2900 / 3);
        EXPECT_FALSE(decided());
        ASSERT_TRUE(playuntil(decided, 60));
        EXPECT_EQ(game::missionwin, 0);
        EXPECT_EQ(game::speechmessagetext, "Voziro fleet has arrived! We have to abort, pull out!");
        game::scriptinvulnerable = 0;
    });
}

// Supply Depo: nine containers; all destroyed at step 4 wins.
TEST_F(Missions26Test, SupplyDepoWonWithTheNineContainers) {
    run([] {
        start(33);
        EXPECT_EQ(countoftype(42), 9);
        EXPECT_GE(countoftype(19), 6);
        game::scriptinvulnerable = 1;
        ASSERT_TRUE(playuntil([] { return atstep(5); }, 2000));
        int killed = 0;
        for (int i = 1; i <= game::maxactors && killed < 4; ++i) {
            if (game::actors[i].inuse && game::actors[i].type == 42 && game::ships[i].hull > 0) {
                kill(i);
                ++killed;
            }
        }
        ASSERT_TRUE(playuntil([] { return atstep(4); }, 100));
        EXPECT_EQ(game::actors[game::voziroship2].type, 34);
        EXPECT_FALSE(decided());
        killgroup(game::voziro1);
        ASSERT_TRUE(playuntil(decided, 100));
        EXPECT_EQ(game::missionwin, 1);
        game::scriptinvulnerable = 0;
    });
}

// Cut-scene 44: a cut-scene with the player's ship parked, narrating its lines, ending with endmission(0).
TEST_F(Missions26Test, CutsceneFourNarratesAndEnds) {
    run([] {
        start(44);
        EXPECT_EQ(game::missioncutscene, 1);
        EXPECT_EQ(game::actors[game::playernum].parked, 1);
        EXPECT_EQ(game::narrationmessagetext, "With the Voziro's factories destroyed we can now win the war.");
        ASSERT_TRUE(playuntil([] { return atstep(3); }, 1000));
        EXPECT_EQ(game::narrationmessagetext, "We must even the odds. Good luck Verozer!");
        ASSERT_TRUE(playuntil(decided, 400));
        EXPECT_EQ(game::missionwin, 0);
    });
}

}  // namespace
