// Missions 34 to 40 and cut-scenes 45, 46, run in-process over the asset pack: each case starts a mission
// through startmission, plays its intro at the skip speed and its fight at speed factor 3, forces the
// condition its rules name (a carrier past the line, a tech ship killed, the Vengeance at a quarter hull...)
// and reads the result: missionwin, the step, and the speech shown.
#include <gtest/gtest.h>

#include "game/camera.h"
#include "game/menu_catalogue.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/ngui.h"
#include "game/weapons.h"
#include "missions_fixture.h"

namespace {

using namespace missions;

void killunit(int i) { destroyunit(i); }

// A player at skill 2 with a final-act equipment.
const game::profile finalactplayer = game::profile{"LATE", 34, 1, 1, 1, 2, 2000, 1, 1, 3, 2, 3, 1, 3, 1, 1, 1};

using MissionsFinalAct = QuickMissionFixture;

// One start-up serves every case (the game's loaded resources live for the whole program run).
TEST_F(MissionsFinalAct, LossRulesWinsAndCutScenes) {
    run(finalactplayer, [] {
        using namespace game;
        {
            SCOPED_TRACE("mission 34: a carrier past y 2500 loses; the carriers may fly to the edge");
            startandskip(34);
            ASSERT_GT(voziroship1, 0);
            EXPECT_EQ(ships[voziroship1].edgeallowed, 1);
            playframes(5);
            EXPECT_FALSE(lost());
            actors[voziroship1].y = ships[voziroship1].y = 2501;
            EXPECT_TRUE(playuntil(lost, 5));
            EXPECT_EQ(speechmessagetext, "A carrier has reached the rendezvous. We have failed!");
        }
        {
            SCOPED_TRACE("mission 35: a tech ship lost at step 8 loses; 6000 ticks of step 8 win");
            startandskip(35);
            missionpart = 5;
            ships[voziroship1].shield = 0;
            ASSERT_TRUE(playuntil([] { return missionpart == 8; }, 400));
            EXPECT_EQ(actors[ufship2].parked, 0);
            killunit(ufship2);
            EXPECT_TRUE(playuntil(lost, 10));
            EXPECT_EQ(speechmessagetext, "We lost a tech ship! The Flag Ship is getting away.");
            startandskip(35);
            missionpart = 8;
            missiontime = 5990;
            EXPECT_TRUE(playuntil(won, 10));
        }
        {
            SCOPED_TRACE("mission 36: won at step 7 once the Vengeance's hull is below a quarter");
            startandskip(36);
            missionpart = 6;
            missiontime = 0;
            ASSERT_TRUE(playuntil([] { return missionpart == 7; }, 400));
            EXPECT_EQ(actors[voziroship1].type, 43);
            ships[voziroship1].hull = ships[voziroship1].maxhull * 0.26f;
            playframes(3);
            EXPECT_FALSE(won());
            ships[voziroship1].hull = ships[voziroship1].maxhull * 0.24f;
            EXPECT_TRUE(playuntil(won, 3));
        }
        {
            SCOPED_TRACE("mission 37: fewer than 10 shuttles alive loses");
            startandskip(37);
            for (int k = 1; k <= 5; ++k) {
                killunit(rescueship[k]);
            }
            playframes(5);
            EXPECT_FALSE(lost());
            killunit(rescueship[6]);
            EXPECT_TRUE(playuntil(lost, 10));
            EXPECT_EQ(speechmessagetext, "Too many shuttles lost. Abort the rescue!");
        }
        {
            SCOPED_TRACE("mission 38: the UFS Halo; cut-scene 45 follows");
            startandskip(38);
            EXPECT_EQ(player.kind, 1);
            EXPECT_EQ(endplaymission, 45);
        }
        {
            SCOPED_TRACE("mission 39: the Valiant lost loses; step 15 run 500 ticks wins");
            startandskip(39);
            killunit(ufship1);
            EXPECT_TRUE(playuntil(lost, 10));
            EXPECT_EQ(speechmessagetext, "The Valiant is gone! We lost the flagship!");
            startandskip(39);
            missionpart = 15;
            missiontime = 490;
            EXPECT_TRUE(playuntil(won, 10));
        }
        {
            SCOPED_TRACE("mission 40: won at step 9 with the Vengeance's death; cut-scene 46 follows");
            startandskip(40);
            EXPECT_EQ(endplaymission, 46);
            ASSERT_GT(voziroship1, 0);
            killunit(voziroship1);
            EXPECT_TRUE(playuntil(won, 10));
            EXPECT_EQ(speechmessagetext, "The Vengeance is destroyed. It is over. Going home.");
        }
        for (int m : {45, 46}) {
            SCOPED_TRACE("cut-scene " + std::to_string(m) + " runs its lines and ends");
            currentmenu = 0;
            startmission(m);
            EXPECT_EQ(missioncutscene, 1);
            EXPECT_EQ(actors[playernum].parked, 1);
            EXPECT_TRUE(playuntil([] { return endmissiontime != 0; }, 3000));
            EXPECT_EQ(missionwin, 0);
        }
    });
}

}  // namespace
