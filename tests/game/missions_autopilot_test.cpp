// The autopilot suite, run by hand (label autopilot; the README says how): a mission played in-process by
// the autopilot with the player invulnerable at speed factor 3 until it is won without the win keys, within
// a budget of game time; each case prints the game time its mission took. Its cases skip unless
// ZK_AUTOPILOT_SUITE is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "missions_fixture.h"

namespace {

using namespace missions;

// The game's start-up, then a careful player's equipment by the middle of the first act.
void midfirstact() {
    game::startgame();
    equipmidfirstact();
}

// A careful player's equipment in the second act (the seeded profile the act's scripts start from).
void secondact() {
    midfirstact();
    game::profile& p = game::profiles[game::currentprofile];
    p.beamlaser = 3;
}

// A careful player's equipment in the last act: about 30000 of the cash earned by mission 26 spent on the
// Plasma Cannon and Heavy Torpedo, shields and auto rockets.
void lastact() {
    game::startgame();
    game::profile& p = game::profiles[game::currentprofile];
    p.skill = 2;
    p.primary = 3;
    p.plasmacannon = 3;
    p.secondary = 3;
    p.heavytorpedo = 3;
    p.shields = 8;
    p.autorockets = 6;
    p.beamlaser = p.pulsecannon = 3;
    p.rocketburst = p.starblaster = 0;
}

class MissionsAutopilot : public MissionFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MissionsAutopilot, WonByPlay) {
    if (!autopilotsuite()) {
        GTEST_SKIP() << "the autopilot suite runs by hand (ZK_AUTOPILOT_SUITE=1, see the README)";
    }
    const int m = GetParam();
    const bool firstact = m <= 10;
    // Ten minutes of game time for the first act, about half an hour for the later, longer ones.
    const int budgetframes = firstact ? 12000 : 40000;
    // ZK_AUTOPILOT_SEED replays the mission with another random sequence (the game seeds from the clock,
    // which the virtual clock makes the same in every run).
    const char* seed = std::getenv("ZK_AUTOPILOT_SEED");
    run(
        [m, budgetframes, seed] {
            if (seed != nullptr) {
                zk::SeedRnd(std::atoi(seed));
            }
            startplain(m);
            EXPECT_TRUE(autopilotwin(m, budgetframes))
                << "mission " << m << " not won within " << budgetframes * 3 << " ticks";
        },
        firstact ? &midfirstact : (m >= 26 ? &lastact : &secondact));
}

// Missions 6 to 40; the others play from the scripts in autopilot/.
INSTANTIATE_TEST_SUITE_P(Missions, MissionsAutopilot,
                         ::testing::Values(6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                           26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
