// Missions 18 to 25 in-process: the whole game starts in a folder that links the asset pack (virtual
// clock), a mission is started and played frame by frame through the game's own routines, a condition is
// forced (a unit killed, moved past a line, the clock run down), and the result and the speech are checked.
// Also the hand-run autopilot suite (label autopilot): each mission won by play, the player invulnerable.
#include <gtest/gtest.h>
#include <unistd.h>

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

class MissionsLateTest : public HostFixture {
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
        const char* error = runProgram(host, &MissionsLateTest::entry, libraryGroups(), libraryGroupCount(), false);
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

private:
    static inline std::function<void()> body_;

    static void entry() {
        game::startgame();
        body_();
    }
};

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

// [SECTION] Autopilot suite: each mission won by play, the player invulnerable, within a game-time budget.

class MissionsLateAutopilot : public MissionsLateTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissionsLateAutopilot, WonByPlay) {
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
        std::printf("mission %d: %s after %d frames (%d ticks), step %d\n", m, game::missionwin == 1 ? "won" : "not won",
                    used, used * 3, game::missionpart);
    });
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionsLateAutopilot, ::testing::Range(18, 26));

}  // namespace
