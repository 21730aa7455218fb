// Missions 26 to 33 and cut-scene 44 in-process: the whole game starts in a folder that links the asset pack (virtual
// clock), a mission is started and played frame by frame through the game's own routines, a condition is
// forced (a unit killed, moved past a line, the clock run down), and the result and the speech are checked.
// Also the hand-run autopilot suite (label autopilot): each mission won by play, the player invulnerable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "commands/command_group.h"
#include "game/actors.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/menus.h"
#include "game/mission_helpers.h"
#include "startup/runtime_entry.h"
#include "support/host_fixture.h"
#include "support/process.h"
#include "zk/zk.h"

namespace fs = std::filesystem;

namespace {

const fs::path pack = fs::path(ZK_BINARY_DIR) / "gamepack";

class Missions26Test : public HostFixture {
protected:
    void SetUp() override {
        setenv("ZK_CLOCK_STEP_MS", "16", 1);
        HostFixture::SetUp();
    }

    // Runs body inside the program once the game has started up in a folder of its own.
    void run(std::function<void()> body) {
        if (!fs::exists(pack / "gfx")) {
            GTEST_SKIP() << "no asset pack at " << pack << " (the game_assetpack test makes it)";
        }
        body_ = std::move(body);
        const fs::path folder = makeTempDir();
        for (const char* data : {"gfx", "sound", "music"}) {
            fs::create_directory_symlink(pack / data, folder / data);
        }
        std::ofstream(folder / "res.dat", std::ios::binary).write("\x04\x00\x00\x00", 4);
        const fs::path back = fs::current_path();
        fs::current_path(folder);
        const char* error = runProgram(host, &Missions26Test::entry, libraryGroups(), libraryGroupCount(), false);
        fs::current_path(back);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        EXPECT_EQ(error, nullptr) << error;
    }

    // Starts mission m at skill 2 with the upgrades of a careful player.
    static void start(int m) {
        game::changemenu(0);
        game::startmission(m);
    }

    // n play frames at speed factor 3 (no drawing).
    static void frames(int n) {
        for (int k = 0; k < n; ++k) {
            game::playframe();
            game::fl.speedfactor = 3.0f;
            zk::Flip(0);
        }
    }

    // Plays until the condition holds or the frames run out; true when it held.
    static bool playuntil(const std::function<bool()>& done, int budget) {
        for (int k = 0; k < budget; ++k) {
            if (done()) {
                return true;
            }
            frames(1);
        }
        return done();
    }

    // The mission has been decided: the end countdown runs.
    static bool decided() { return game::endmissiontime > 0.0f; }

    static void kill(int i) {
        game::ships[i].invulnerable = 0;
        game::ships[i].hull = 0;
        game::actors[i].health = 0;
    }

    static void moveunit(int i, float x, float y) {
        game::actors[i].x = game::ships[i].x = x;
        game::actors[i].y = game::ships[i].y = y;
    }

    // Every unit of the group, killed.
    static void killgroup(game::missiongroup* group) {
        for (int i = 1; i <= game::maxactors; ++i) {
            if (game::actors[i].inuse && game::ships[i].group == group && game::ships[i].hull > 0) {
                kill(i);
            }
        }
    }

    static int countoftype(int type) {
        int n = 0;
        for (int i = 1; i <= game::maxactors; ++i) {
            n += game::actors[i].inuse && game::ships[i].hull > 0 && game::actors[i].type == type ? 1 : 0;
        }
        return n;
    }

    static bool atstep(int p) { return game::missionpart == p; }

private:
    static inline std::function<void()> body_;

    static void entry() {
        game::startgame();
        body_();
    }
};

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

// [SECTION] Autopilot suite: each mission won by play, the player invulnerable, within a game-time budget.

class Missions26Autopilot : public Missions26Test, public ::testing::WithParamInterface<int> {};

TEST_P(Missions26Autopilot, WonByPlay) {
    if (std::getenv("ZK_AUTOPILOT_SUITE") == nullptr) {
        GTEST_SKIP() << "the autopilot suite runs by hand (ZK_AUTOPILOT_SUITE=1, see the README)";
    }
    const int m = GetParam();
    run([m] {
        start(m);
        game::scriptautopilot = 1;
        game::scriptinvulnerable = 1;
        constexpr int budgetframes = 40000;  // about 2 hours of game time at 60 ticks a second
        int used = 0;
        const bool done = playuntil(
            [&used] {
                ++used;
                return decided();
            },
            budgetframes);
        game::scriptautopilot = 0;
        game::scriptinvulnerable = 0;
        EXPECT_TRUE(done);
        EXPECT_EQ(game::missionwin, 1);
        std::printf("mission %d: %s after %d frames (%d ticks), step %d\n", m,
                    game::missionwin == 1 ? "won" : "not won", used, used * 3, game::missionpart);
    });
}

INSTANTIATE_TEST_SUITE_P(Missions, Missions26Autopilot, ::testing::Range(26, 34));

}  // namespace
