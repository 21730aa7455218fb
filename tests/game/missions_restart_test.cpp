// The game started twice in one process: the first run's textures, sprites and sounds go with its graphics
// and audio at the program's end, so the second run must make its own instead of reusing the old handles.
#include "missions_fixture.h"

using namespace missions;

namespace {

class GameRestart : public MissionFixture {};

TEST_F(GameRestart, ASecondStartInOneProcessPlaysAMission) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        static int mission = 0;
        mission = 0;
        if (start == 2) {
            // A program run ends with its host, as the executable's does.
            gxHost::destroy(host);
            host = gxHost::create("", &debugger);
        }
        run([] {
            startplain(2);
            for (int k = 0; k < 120; ++k) {
                game::fl.speedfactor = 3.0f;
                game::playframe();
                zk::RenderWorld(1);
                zk::Flip(0);
            }
            mission = game::currentmission;
            EXPECT_TRUE(game::playernum > 0 && game::actors[game::playernum].inuse);
        });
        EXPECT_EQ(mission, 2);
        for (const auto& m : debugger.messages) {
            EXPECT_FALSE(m.serious) << m.text;
        }
        debugger.messages.clear();
    }
}

}  // namespace
