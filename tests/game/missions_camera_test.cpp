// What the scripted camera shows: every mission's and cut-scene's opening pan gets under way (a set-up that
// started the camera where the player waits, beyond the camera's range, had the clamp cancel the pan on the
// first frame and the briefing played over empty space), and every narration line of a cut-scene has ships
// or explosions on screen behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/effects.h"
#include "game/sprite_layers.h"
#include "missions_fixture.h"

namespace {

using namespace missions;

using MissionsCamera = MissionFixture;

TEST_F(MissionsCamera, EveryOpeningPanIsUnderWayAfterTheFirstFrame) {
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

TEST_F(MissionsCamera, EveryCutSceneLineHasSomethingOnScreen) {
    static std::vector<std::string> empty;
    empty.clear();
    run([] {
        using namespace game;
        for (int m = 41; m <= 46; ++m) {
            start(m);
            std::string line;
            bool seen = true;
            const auto close = [&] {
                if (!line.empty() && !seen) {
                    empty.push_back("cut-scene " + std::to_string(m) + ": \"" + line + "\"");
                }
            };
            for (int n = 0; n < 6000 && endmissiontime == 0; ++n) {
                frame();
                if (narrationmessagetext != line) {
                    close();
                    line = narrationmessagetext;
                    seen = false;
                }
                // The screen shows 800 x 600 world units around the camera: a ship there, or an explosion.
                const auto onscreen = [](float x, float y) {
                    return std::fabs(x - cameramain.x) < 400 && std::fabs(y - cameramain.y) < 300;
                };
                for (int i = 1; i <= maxactors && !seen; ++i) {
                    seen = actors[i].inuse && onscreen(actors[i].x, actors[i].y);
                }
                // An explosion's sprite is a quad of a sprite layer, not an entity.
                for (const explosion& e : explosions) {
                    const sprite* s = e.frame > 0 ? findsprite(e.sprite) : nullptr;
                    seen = seen || (s != nullptr && onscreen(s->x, s->y));
                }
            }
            close();
        }
    });
    for (const std::string& e : empty) {
        ADD_FAILURE() << "nothing on screen during " << e;
    }
}

}  // namespace
