// Every mission's and cut-scene's opening camera pan: a set-up that starts the camera where the player waits,
// near the field's lower edge, must still get its pan (the camera's range clamp used to cancel it on the
// first frame, and the briefing played over empty space).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "missions_fixture.h"

namespace {

using namespace missions;

using MissionsIntroPan = MissionFixture;

TEST_F(MissionsIntroPan, EveryOpeningPanIsUnderWayAfterTheFirstFrame) {
    static std::vector<std::string> cancelled;
    static int pans = 0;
    cancelled.clear();
    pans = 0;
    run([] {
        for (int m = 1; m <= 46; ++m) {
            startplain(m);
            const game::typecamera before = game::cameramain;
            if (before.mode != 1 || before.moving != 1) {
                continue;  // no pan, or a jump that is over already
            }
            ++pans;
            playframes(1, 1.0f);
            const game::typecamera& after = game::cameramain;
            // A target beyond the camera's range is reached where the clamp holds the camera.
            const float limitx = game::gamesizex - 430.0f, limity = game::gamesizey - 320.0f;
            const bool arrived = after.x == std::clamp(before.targetx, -limitx, limitx) &&
                                 after.y == std::clamp(before.targety, -limity, limity);
            if (after.moving != 1 && !arrived) {
                cancelled.push_back("mission " + std::to_string(m) + ": from (" + std::to_string(before.x) + ", " +
                                    std::to_string(before.y) + ") stopped at (" + std::to_string(after.x) + ", " +
                                    std::to_string(after.y) + ")");
            }
        }
    });
    EXPECT_GT(pans, 30);
    for (const std::string& c : cancelled) {
        ADD_FAILURE() << c;
    }
}

}  // namespace
