// Missions 11 to 17 and cut-scene 42, run in-process over the asset pack: each case starts a mission
// through startmission, plays its intro at the skip speed and its fight at speed factor 3, forces the
// condition its rules name (a protected unit killed, the cruiser's shields down, the player opening fire...)
// and reads the result: missionwin, the step, and the speech or narration shown.
#include <gtest/gtest.h>

#include "game/camera.h"
#include "game/menu_catalogue.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/ngui.h"
#include "game/weapons.h"
#include "missions_fixture.h"

namespace {

using namespace missions;

void killunit(int i) { destroyunit(i); }

// A player at skill 2 with a second-act equipment.
const game::profile act2player = game::profile{"ACT", 11, 1, 1, 1, 2, 2400, 1, 1, 3, 2, 3, 0, 3, 0, 0, 0};

using MissionsAct2 = QuickMissionFixture;

// One start-up serves every case (the game's loaded resources live for the whole program run).
TEST_F(MissionsAct2, LossRulesSpecialShipsAndMechanics) {
    run(act2player, [] {
        using namespace game;
        // Mission, the unit the rules protect, the speech that tells of its loss.
        struct lossrule {
            int mission;
            int* unit;
            const char* speech;
        };
        const lossrule rules[] = {
            {12, &ufship2, "We lost the UFS Predator!"}, {12, &ufship3, "We lost the HMS-Battleaxe!"},
            {13, &bigship, "We lost the UFS Ballista!"}, {14, &ufship1, "We lost the UFS Titan!"},
            {14, &ufship2, "We lost the UFS Predator!"}, {15, &voziroship1, "We lost the Voziro crusier!"},
        };
        for (const lossrule& r : rules) {
            SCOPED_TRACE("mission " + std::to_string(r.mission) + ": " + r.speech);
            startandskip(r.mission);
            EXPECT_EQ(actors[playernum].parked, 0);
            playframes(5);
            EXPECT_FALSE(lost());
            killunit(*r.unit);
            EXPECT_TRUE(playuntil(lost, 10));
            EXPECT_EQ(speechmessagetext, r.speech);
        }
        // Mission 17: the research shuttle is lost at half its hull, not before.
        startandskip(17);
        ships[ufship1].shield = 0;
        ships[ufship1].hull = ships[ufship1].maxhull * 0.51f;
        playframes(3);
        EXPECT_FALSE(lost());
        ships[ufship1].hull = ships[ufship1].maxhull * 0.5f;
        EXPECT_TRUE(playuntil(lost, 3));
        EXPECT_EQ(speechmessagetext, "The research shuttle is too badly damaged. Abort!");
        {
            SCOPED_TRACE("mission 12: the UFS Hammer; won at step 7 once three carriers are down");
            startandskip(12);
            EXPECT_EQ(player.kind, 1);
            EXPECT_EQ(actors[playernum].type, 45);
            EXPECT_EQ(endplaymission, 0);
            killunit(voziroship1);
            killunit(voziroship2);
            ASSERT_TRUE(playuntil([] { return missionpart == 5; }, 200));
            EXPECT_EQ(actors[voziroship3].parked, 0);  // the second pair has jumped in
            killunit(voziroship3);
            EXPECT_TRUE(playuntil(won, 200));
        }
        {
            SCOPED_TRACE("mission 14: won when voziro4 falls at step 8, cut-scene 42 follows");
            startandskip(14);
            EXPECT_EQ(endplaymission, 42);
            missionpart = 8;
            EXPECT_FALSE(lost() || won());
            playframes(2);
            EXPECT_TRUE(won());  // voziro4 exists with no unit in it
        }
        {
            SCOPED_TRACE("mission 15: shields down disable the cruiser; the APCs hold 3800 ticks at step 8");
            startandskip(15);
            missionpart = 4;
            ships[voziroship1].shield = 0;
            ASSERT_TRUE(playuntil([] { return missionpart == 5; }, 5));
            EXPECT_EQ(actors[voziroship1].faction, 3);
            EXPECT_EQ(ships[voziroship1].passive, 1);
            ASSERT_TRUE(playuntil([] { return missionpart == 8; }, 1500));  // an APC docked
            for (int i = 1; i <= maxactors; ++i) {
                if (actors[i].inuse && ships[i].group == friend2) {
                    ships[i].hull = ships[i].maxhull = 1.0e7f;  // the hold is timed here, not fought
                }
            }
            EXPECT_FALSE(playuntil(won, static_cast<int>(3700 / 3)));
            EXPECT_TRUE(playuntil(won, 200))
                << "step " << missionpart << " time " << missiontime << " end " << endmissiontime << " win "
                << missionwin << " speech " << speechmessagetext;

            startandskip(15);
            missionpart = 8;  // the hold with no APC left
            playframes(2);
            EXPECT_TRUE(lost());
            EXPECT_EQ(speechmessagetext, "We lost both APCs!");
        }
        {
            SCOPED_TRACE("mission 16: the cruiser as kind 2; the Voziro hold fire until the player opens fire");
            startandskip(16);
            EXPECT_EQ(player.kind, 2);
            EXPECT_EQ(actors[playernum].type, 46);
            playframes(100);
            EXPECT_EQ(missionpart, 3);
            for (int i = 1; i <= maxactors; ++i) {
                if (actors[i].inuse && actors[i].faction == 2) {
                    EXPECT_EQ(actors[i].hostile[4], 0);
                }
            }
            EXPECT_EQ(ships[playernum].hull, ships[playernum].maxhull);
            actors[voziroship1].lasthitter = playernum;  // a shot of the player's hits the station
            playframes(2);
            EXPECT_EQ(missionpart, 4);
            EXPECT_EQ(speechmessagetext, "Traitor! All ships, destroy that cruiser!");
            for (int i = 1; i <= maxactors; ++i) {
                if (actors[i].inuse && actors[i].faction == 2) {
                    EXPECT_EQ(actors[i].hostile[4], 1);
                }
            }
        }
        {
            SCOPED_TRACE("cut-scene 42: narration in order over a parked player, back with endmission(0)");
            currentmenu = 0;
            startmission(42);
            EXPECT_EQ(missioncutscene, 1);
            EXPECT_EQ(actors[playernum].parked, 1);
            EXPECT_EQ(narrationmessagetext, "With each day the United Fleet regroups and grows stronger.");
            EXPECT_TRUE(playuntil([] { return endmissiontime != 0; }, 1000));
            EXPECT_EQ(narrationmessagetext, "We must discover their secrets . Good luck Verozer!");
            EXPECT_EQ(missionwin, 0);
        }
    });
}

}  // namespace
