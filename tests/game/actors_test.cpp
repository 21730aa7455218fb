// Units in play, set up through the game's own routines on a real 3D display with the asset pack:
// ramming and stun, shields against large hits, the player's frame damage, facing across 0/360, the
// field's edge, carriers waiting for a slot, the tow limit, repairs, the full slot table, the mission
// helpers, and a stretch of the menu backdrop battle.
#include "game/actors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/command_group.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/menu_catalogue.h"
#include "game/menus.h"
#include "game/mission_helpers.h"
#include "game/ngui.h"
#include "game/sprite_layers.h"
#include "game/weapons.h"
#include "host/host.h"
#include "langrt/error.h"
#include "support/host_fixture.h"
#include "support/recording_debugger.h"
#include "zk/zk.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

// Built into the build tree; when the player bitmap is missing, every test skips instead of
// failing.
const fs::path pack = fs::path(ZK_BINARY_DIR) / "gamepack";

// One host, one 800 x 600 window and the game's art loaded once for the whole suite; each test starts
// from an empty field.
class Units : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaving ready false makes SetUp skip each test and TearDownTestSuite do nothing.
        if (!fs::exists(pack / "gfx" / "ships" / "player.bmp")) {
            return;
        }
        oldcwd = fs::current_path();
        // Named by the process id, so two runs at once do not share a working folder.
        folder = fs::temp_directory_path() / ("actors_test_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (const char* d : {"gfx", "sound", "music"}) {
            std::error_code ec;
            // The game opens its art by relative paths, so each pack folder is linked into the
            // working folder. Errors go into ec and are ignored.
            fs::create_directory_symlink(pack / d, folder / d, ec);
        }
        fs::current_path(folder);
        debugMode = true;
        // Runtime errors go to the recording debugger, which the tests read back.
        host = gxHost::create("", &debugger);
        // Groups are created in this order and destroyed in reverse order by TearDownTestSuite.
        basicCreate();
        mathCreate();
        stringCreate();
        streamCreate();
        filesystemCreate();
        bankCreate();
        graphicsCreate();
        inputCreate();
        audioCreate();
        zarnik3dCreate();
        try {
            loadgame();
        } catch (const zkEx& ex) {
            // A failed load leaves ready false, so the suite's tests are skipped.
            ADD_FAILURE() << "loading: " << (ex.message ? ex.message : "");
            return;
        }
        ready = true;
    }
    // Opens the 800 x 600 3D display before any loader runs, then loads every table the units need
    // once for the suite.
    static void loadgame() {
        zk::Graphics3D(800, 600, 32, 2);
        loadmaths();
        loadcamera();
        initialize_ngui();
        loadhud();
        loadbonuses();
        loadactors();
        loadships();
        loadweaponshots();
        loadexplosions();
        loadparticles();
        loadshotflashes();
        loadbackgroundobjects();
        loadspawnanim();
        loadmouseaim();
    }
    static void TearDownTestSuite() {
        if (!ready) {
            return;
        }
        zarnik3dDestroy();
        audioDestroy();
        inputDestroy();
        graphicsDestroy();
        bankDestroy();
        filesystemDestroy();
        streamDestroy();
        stringDestroy();
        mathDestroy();
        basicDestroy();
        gxHost::destroy(host);
        debugMode = false;
        fs::current_path(oldcwd);
        std::error_code ec;
        fs::remove_all(folder, ec);
        ready = false;
    }

    // The game's state is global, so spawners, waypoints, groups, ships, shots, actors and bonuses
    // are cleared before each test, along with the mission and player settings.
    void SetUp() override {
        if (!ready) {
            GTEST_SKIP() << "no asset pack at " << pack;
        }
        clearspawners();
        clearwaypoints();
        clearmissiongroups();
        stopships();
        stopweapons();
        stopactors();
        stopbonuses();
        fl.speedfactor = 1;
        soundon = 0;  // the sound table is not loaded here
        cameramain.x = cameramain.y = 0;
        cameramain.mode = 0;
        currentmission = 1;
        endmissiontime = 0;
        missioncutscene = 0;
        // Reset to defaults so shop levels and player state from one test never reach the next.
        player = playertype{};
        playersetup = playersetuptype{};
        playernum = 0;
        scriptautopilot = scriptinvulnerable = 0;
    }

    // A unit that is old enough to collide and fire, at rest.
    static int unit(int type, float x, float y, float heading = 0) {
        // makeship returns the slot index; 0 means no unit was made.
        const int i = makeship(x, y, heading, type);
        EXPECT_GT(i, 0);
        actors[i].age = 1000;
        return i;
    }

    // Static inline so the host, the debugger and the ready flag live across the whole suite, not
    // one test.
    static inline RecordingDebugger debugger;
    static inline gxHost* host = nullptr;
    static inline bool ready = false;
    static inline fs::path folder, oldcwd;
};

// Health is kept at a nominal 5000, and the drop below it is the damage to apply. Here the fighter
// (type 3) takes 400, the mine (type 6) takes 50000, and both are stunned for 60 ticks. Each
// records the other as its last hitter.
TEST_F(Units, MineRammingFighterCostsBothAndStunsThem) {
    const int mine = unit(6, 0, 0);
    const int fighter = unit(3, 20, 0);
    ships[fighter].vx = -2;
    doactorcollisions(actors[mine], mine);
    EXPECT_FLOAT_EQ(actors[fighter].health, 5000 - 400);
    EXPECT_FLOAT_EQ(actors[mine].health, 5000 - 50000);
    EXPECT_FLOAT_EQ(ships[fighter].stun, 60);
    EXPECT_FLOAT_EQ(ships[mine].stun, 60);
    EXPECT_FLOAT_EQ(actors[fighter].x, 22) << "moved back by its velocity";
    EXPECT_EQ(actors[fighter].lasthitter, mine);
    EXPECT_EQ(actors[mine].lasthitter, fighter);

    // Stunned: no thrust while the timer runs.
    ships[fighter].thrusting = 1;
    // While stun runs, the movement step clears any thrust that was asked for.
    doshipmovement(ships[fighter], actors[fighter], fighter);
    EXPECT_EQ(ships[fighter].thrusting, 0);
}

// Two type 3 fighters five units apart: the collision step leaves both health and stun alone.
TEST_F(Units, FightersOfOneSideNeverRam) {
    const int a = unit(3, 0, 0);
    const int b = unit(3, 5, 0);
    doactorcollisions(actors[a], a);
    EXPECT_FLOAT_EQ(actors[b].health, 5000);
    EXPECT_FLOAT_EQ(ships[b].stun, 0);
}

// A 300 hit against a 100 shield stops at the shield: the shield ends at -50 rather than -200, the
// hull is untouched and health returns to nominal. The shield is shown as down.
TEST_F(Units, HitLargerThanTheShieldStopsAtTheShield) {
    const int p = makeplayer(0, 0, 0, 0);
    ASSERT_GT(p, 0);
    ships[p].maxshield = ships[p].shield = 100;
    const float hull = ships[p].hull;
    actors[p].health = 5000 - 300;
    doshipdamage(ships[p], actors[p], p);
    EXPECT_FLOAT_EQ(ships[p].shield, -50);
    EXPECT_FLOAT_EQ(ships[p].hull, hull);
    EXPECT_FLOAT_EQ(actors[p].health, 5000);
    EXPECT_EQ(actors[p].shieldup, 0);

    actors[p].health = 5000 - 20;
    doshipdamage(ships[p], actors[p], p);
    EXPECT_FLOAT_EQ(ships[p].hull, hull - 20) << "the next hit reaches the hull";
    // Both hits count, including the one the shield took whole.
    EXPECT_EQ(hitstaken, 2);
}

// Scripted play with the ship invulnerable: the ship keeps its shield and hull, and a tally takes the hits as a
// mortal ship's would (shield first, the rest of a hit larger than it absorbed, at most 100 a frame).
TEST_F(Units, InvulnerableShipTalliesTheHitsAMortalShipWouldTake) {
    const int p = makeplayer(0, 0, 0, 0);
    ASSERT_GT(p, 0);
    ships[p].maxshield = ships[p].shield = 100;
    ships[p].shieldregen = 0;
    const float hull = ships[p].hull;
    scriptinvulnerable = 1;
    scriptshadowshield = 100;
    scriptshadowhull = hull;
    const struct {
        float damage, shield, hull;
    } hits[] = {{30, 70, hull}, {80, -50, hull}, {20, -50, hull - 20}, {400, -50, hull - 120}};
    for (const auto& h : hits) {
        actors[p].health = 5000 - h.damage;
        doshipdamage(ships[p], actors[p], p);
        EXPECT_FLOAT_EQ(scriptshadowshield, h.shield) << "hit " << h.damage;
        EXPECT_FLOAT_EQ(scriptshadowhull, h.hull) << "hit " << h.damage;
    }
    // The real ship keeps its shield, hull and nominal health throughout.
    EXPECT_FLOAT_EQ(ships[p].shield, 100);
    EXPECT_FLOAT_EQ(ships[p].hull, hull);
    EXPECT_FLOAT_EQ(actors[p].health, 5000);
}

TEST_F(Units, PlayerFrameDamageCountsAtMostOneHundred) {
    // Damage of 30 and 50 counts as given; both 60 and 500 cost exactly 100 hull.
    const struct { float damage, counted; } cases[] = {{30, 30}, {50, 50}, {60, 100}, {500, 100}};
    for (const auto& c : cases) {
        // Cleared on each case so that every player ship starts fresh.
        stopships();
        stopactors();
        const int p = makeplayer(0, 0, 0, 0);
        // No shield, so the whole counted damage reaches the hull.
        ships[p].shield = 0;
        ships[p].maxhull = ships[p].hull = 1000;
        actors[p].health = 5000 - c.damage;
        doshipdamage(ships[p], actors[p], p);
        EXPECT_FLOAT_EQ(ships[p].hull, 1000 - c.counted) << "damage " << c.damage;
    }
}

TEST_F(Units, RepairAboveNominalHealthGoesToTheHull) {
    const int i = unit(4, 0, 0);
    ships[i].hull = 1000;
    actors[i].health = 5040;  // a repair beam's hit
    doshipdamage(ships[i], actors[i], i);
    // Health 40 above nominal adds 40 to the hull, from 1000 to 1040, without touching the shield.
    EXPECT_FLOAT_EQ(ships[i].hull, 1040);
    EXPECT_FLOAT_EQ(ships[i].shield, ships[i].maxshield) << "the shield is untouched";
    EXPECT_FLOAT_EQ(actors[i].health, 5000);

    ships[i].hull = ships[i].maxhull - 10;
    actors[i].health = 5040;
    doshipdamage(ships[i], actors[i], i);
    EXPECT_FLOAT_EQ(ships[i].hull, ships[i].maxhull) << "capped at the maximum";
}

TEST_F(Units, FacingAcrossNorthCountsOneWayOnly) {
    // An enemy fighter 300 units from a UF fighter, at headings either side of north.
    const struct {
        float heading, desired;
        int fires;
    } cases[] = {{350, 10, 1}, {10, 350, 0}};
    for (const auto& c : cases) {
        stopships();
        stopactors();
        // Turns a compass bearing (clockwise from +y) into a maths angle. A desired bearing of 10
        // gives 80 degrees, which puts the target at about (52, 295).
        const float g = (90 - c.desired) * 3.14159265f / 180;
        const int target = unit(3, 300 * std::cos(g), 300 * std::sin(g));
        const int e = unit(2, 0, 0, c.heading);
        ships[e].target = target;
        ships[e].retarget = 400;
        doshipbattleai(ships[e], actors[e], e);
        // Only turning from 350 to 10 fires; turning from 10 to 350 does not, though both cross
        // north. Both cases thrust.
        EXPECT_EQ(ships[e].fire, c.fires) << "heading " << c.heading << ", desired " << c.desired;
        EXPECT_EQ(ships[e].thrusting, 1);
    }
}

TEST_F(Units, ShipNearTheEdgeHeadsForTheCentre) {
    const int i = unit(2, 0, 2050, 0);
    // At y 2050 the unit is in the edge band, so it takes the course target 1000 towards point (0,
    // 0) with a 180-tick timer.
    doshipbattleai(ships[i], actors[i], i);
    EXPECT_EQ(ships[i].target, 1000);
    EXPECT_FLOAT_EQ(ships[i].pointx, 0);
    EXPECT_FLOAT_EQ(ships[i].pointy, 0);
    EXPECT_FLOAT_EQ(ships[i].retarget, 180);
    // 170 ticks stay under the 180-tick timer, so the centre course is still set at the end.
    for (int t = 0; t < 170; ++t) {
        actors[i].y = 1000;  // out of the edge band: the course holds while its timer runs
        doshipbattleai(ships[i], actors[i], i);
    }
    EXPECT_EQ(ships[i].target, 1000);
    EXPECT_FLOAT_EQ(ships[i].pointy, 0);

    // A mine gets a 150-tick random point of the field instead of the centre course.
    const int mine = unit(6, 0, -2050);  // the edge flag lets it stay
    doshipbattleai(ships[mine], actors[mine], mine);
    EXPECT_FLOAT_EQ(ships[mine].retarget, 150) << "no centre course, only a random point of the field";
}

TEST_F(Units, CarrierWaitsForAFreeSlotThenLaunches) {
    const int carrier = unit(33, 0, 0);
    // Fills every slot the carrier does not hold with parked mines, so no slot is free for a
    // launch.
    for (int n = 1; n < maxactors; ++n) {
        const int filler = makeship(-2000 + 50 * n, 2000, 0, 6);
        actors[filler].parked = 1;
    }
    ships[carrier].launchtimer = 301;
    doshipspawning(ships[carrier], actors[carrier], carrier);
    EXPECT_EQ(ships[carrier].hatchstate, 0) << "no slot: the hatch stays shut";
    EXPECT_EQ(ships[carrier].launchesleft, 100);
    EXPECT_GT(ships[carrier].launchtimer, 301) << "the timer keeps running";

    // Picks a filler slot: slot 1, unless the carrier itself holds it.
    const int freed = carrier == 1 ? 2 : 1;
    actors[freed].health = 0;  // a filler dies and frees its slot
    actors[freed].deathduration = 0;
    // With no death duration, the check frees the slot in this call.
    doactordeathcheck(actors[freed], freed);
    ASSERT_FALSE(actors[freed].inuse);
    doshipspawning(ships[carrier], actors[carrier], carrier);
    EXPECT_EQ(ships[carrier].hatchstate, 1);
    EXPECT_EQ(ships[carrier].launchesleft, 99);
    // Enough further ticks for the launched fighter to take the freed slot and for the hatch to
    // reach state -1.
    for (int t = 0; t < 45; ++t) {
        doshipspawning(ships[carrier], actors[carrier], carrier);
    }
    EXPECT_TRUE(actors[freed].inuse);
    EXPECT_EQ(actors[freed].type, 2) << "a VoziroFighter left the hatch";
    EXPECT_EQ(ships[carrier].hatchstate, -1);
}

TEST_F(Units, FourthShipIsNotTakenInTow) {
    const int p = makeplayer(0, 0, 0, 0);
    int shuttles[4];
    for (int& s : shuttles) {
        // Four rescuable shuttles (type 18) next to the player's ship; only three can be towed, so
        // the fourth keeps tow slot 0.
        s = unit(18, 5, 5);
        ships[s].rescuable = 1;
    }
    for (int s : shuttles) {
        doshiprescue(ships[s], actors[s], s);
    }
    EXPECT_EQ(player.tows, 3);
    EXPECT_EQ(ships[shuttles[3]].towslot, 0);
    doplayerrescuehandling();
    // Renumbered in slot order (units take the highest free slot, so the last one made comes first).
    EXPECT_EQ(ships[shuttles[2]].towslot, 1);
    EXPECT_EQ(ships[shuttles[1]].towslot, 2);
    EXPECT_EQ(ships[shuttles[0]].towslot, 3);

    ships[p].hull = 0;  // the player's ship breaks: every tow lets go
    doshiprescue(ships[shuttles[0]], actors[shuttles[0]], shuttles[0]);
    EXPECT_EQ(player.tows, 0);
    EXPECT_EQ(ships[shuttles[1]].towslot, 0);
}

TEST_F(Units, PlayerShipTakesTheShopLevels) {
    playersetup.primary = 2;
    playersetup.secondary = 3;
    playersetup.skill = 1;
    playersetup.shieldlevel = 5;
    playersetup.starblasterlevel = 2;
    playersetup.heavytorpedolevel = 4;
    playersetup.autorocketslevel = 3;
    const int p = makeplayer(0, 0, 0, 0);
    // The expressions evaluate to 400 shield, 360 charge ticks, multipliers of 1.25 and 1.5 for
    // damage and 1.1 and 1.05 for size, checked on mounts 1 to 7 of the player's slot.
    EXPECT_FLOAT_EQ(ships[p].maxshield, (5 * 0.2f + 1) * 100 * 2);
    EXPECT_FLOAT_EQ(ships[p].shield, ships[p].maxshield);
    EXPECT_EQ(actormounts[p][1].shotkind, 7);
    EXPECT_EQ(actormounts[p][6].shotkind, 4);
    EXPECT_FLOAT_EQ(actormounts[p][6].chargeticks, 600 - 60 * 4);
    EXPECT_FLOAT_EQ(actormounts[p][7].longestperiod, 60);
    EXPECT_FLOAT_EQ(actormounts[p][2].damagemultiplier, 2 * 0.25f + 0.75f);
    EXPECT_FLOAT_EQ(actormounts[p][3].sizemultiplier, 2 * 0.1f + 0.9f);
    EXPECT_FLOAT_EQ(actormounts[p][4].damagemultiplier, 3 * 0.25f + 0.75f);
    EXPECT_FLOAT_EQ(actormounts[p][5].sizemultiplier, 3 * 0.05f + 0.9f);
    EXPECT_EQ(player.gunstate, 2);
    EXPECT_EQ(playernum, p);

    stopactors();
    // With 1 as the last argument, the player ship is made as type 45.
    const int frigate = makeplayer(0, 0, 0, 1);
    EXPECT_EQ(actors[frigate].type, 45);
}

TEST_F(Units, PlayerDeathEndsTheMissionLost) {
    const int p = makeplayer(0, 0, 0, 0);
    actors[p].age = 1000;
    ships[p].shield = 0;
    ships[p].hull = 40;
    // A 45 hit on a 40 hull with no shield breaks the ship, and player state 1 means dying.
    actors[p].health = 5000 - 45;
    doactors();
    EXPECT_EQ(player.state, 1) << "the hull broke: dying";
    EXPECT_FLOAT_EQ(ships[p].hull, 0);
    // Runs at most 200 frames, stopping once the player's slot is freed.
    for (int frame = 0; frame < 200 && actors[p].inuse; ++frame) {
        doactors();
    }
    EXPECT_FALSE(actors[p].inuse);
    // State 2 with missionwin 0 is a lost mission, and the end countdown has started.
    EXPECT_EQ(player.state, 2);
    EXPECT_EQ(missionwin, 0);
    EXPECT_GT(endmissiontime, 0) << "the end countdown runs";
    EXPECT_EQ(hitstaken, 1) << "the death sequence counts no further hits";
}

TEST_F(Units, KillByThePlayerPaysPointsAndCash) {
    const int p = makeplayer(0, -500, 0, 0);
    player.cash = 0;
    const int e = unit(2, 0, 0);
    // The player is set as the last hitter, so the kill pays 25 points and 2 cash and counts once
    // for faction 2.
    actors[e].lasthitter = p;
    actors[e].health = 0;
    actors[e].deathduration = 0;
    doactordeathcheck(actors[e], e);
    EXPECT_FALSE(actors[e].inuse);
    EXPECT_FALSE(ships[e].active);
    EXPECT_EQ(player.score, 25);
    EXPECT_EQ(player.cash, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(totalfactiondead[2], 1);
}

TEST_F(Units, SpawnerStartsWhenGivenUnitsAndGroupsCountTheirShips) {
    missiongroup* g = makemissiongroup();
    // The spawner feeds group g. The test shows that a spawner with no units left launches
    // nothing, and the group counts as destroyed.
    spawner* s = makespawner(-10, -10, 10, 10, g, 2, 5, 0, 0, 3, 0);
    for (int t = 0; t < 20; ++t) {
        domissiongroups();
    }
    EXPECT_EQ(g->alive, 0) << "count 0 launches nothing";
    EXPECT_EQ(g->destroyed, 1);
    // Giving it 5 units restarts it: three alive is the maximum, so 5 - 3 = 2 remain and the
    // destroyed flag clears.
    s->left = 5;
    for (int t = 0; t < 40; ++t) {
        domissiongroups();
    }
    EXPECT_EQ(g->alive, 3) << "held at the maximum alive";
    EXPECT_EQ(g->destroyed, 0);
    EXPECT_EQ(s->left, 2);
}

TEST_F(Units, WaypointFollowingADeadUnitStaysWhereItDied) {
    const int i = unit(4, 100, 200);
    // The waypoint follows unit i, so one update moves it to the unit's x of 100.
    waypoint* w = makewaypoint(0, 0, 300, 300, i);
    dowaypoints();
    EXPECT_FLOAT_EQ(w->x, 100);
    ships[i].active = 0;
    actors[i].x = 900;
    // The unit is inactive, so the waypoint is released and stays at x 100 instead of following
    // the unit to 900.
    dowaypoints();
    EXPECT_EQ(w->released, 1);
    EXPECT_FLOAT_EQ(w->x, 100);
}

TEST_F(Units, WarpInSlidesInAndEndsVisible) {
    const int i = unit(3, 0, 0);
    warpin(i);
    // Arrival takes 120 ticks; the loop runs 125 so the timer reaches 0, leaving the unit fully
    // visible and mount 1 free to fire.
    EXPECT_FLOAT_EQ(ships[i].warptimer, 120);
    EXPECT_LT(actors[i].y, 0) << "moved back before the slide";
    for (int t = 0; t < 125; ++t) {
        doshipwarp(ships[i], actors[i], i);
    }
    EXPECT_FLOAT_EQ(ships[i].warptimer, 0);
    EXPECT_FLOAT_EQ(ships[i].warpalpha, 1);
    EXPECT_EQ(actormounts[i][1].blocked, 0);

    warpout(i);
    // A departure frees the slot within 125 ticks; the loop stops once it is free.
    for (int t = 0; t < 125 && actors[i].inuse; ++t) {
        doshipwarp(ships[i], actors[i], i);
    }
    EXPECT_FALSE(actors[i].inuse) << "gone after a departure";
    EXPECT_FALSE(ships[i].active);
}

// The menu backdrop battle at speed factor 3 for 3,600 ticks: no runtime error, and the slot table and
// the sprite pool stay bounded.
TEST_F(Units, BackdropBattleRunsWithoutLeaks) {
    currentmission = 100;
    setup_mission100();
    fl.speedfactor = 3;
    size_t quads = 0;
    // 1200 frames at speed factor 3 make the 3,600 ticks. The sprite count at frame 600 is the
    // baseline, and the last 600 frames may add at most 200 quads to it.
    for (int frame = 0; frame < 1200; ++frame) {
        mission100_runtime();
        doactors();
        dowaypoints();
        domissiongroups();
        docamera();
        doshotflashes();
        doweaponshots();
        doexplosions();
        dobonuses();
        if (frame == 600) {
            quads = sprites.size();
        }
    }
    int live = 0;
    // Slots run from 1 to maxactors inclusive.
    for (int i = 1; i <= maxactors; ++i) {
        live += actors[i].inuse ? 1 : 0;
    }
    EXPECT_GE(live, 5);
    EXPECT_LE(sprites.size(), quads + 200) << "the quad pool reuses its quads";
    // In the backdrop battle, the player's slot stays parked.
    EXPECT_TRUE(actors[playernum].parked);
}

}  // namespace

namespace {

// The scripted-play autopilot steers the player's ship through the real mouse and wins a duel.
TEST_F(Units, AutopilotHuntsDownAnEnemyFighter) {
    playersetup.primary = 1;
    playersetup.secondary = 1;
    playersetup.skill = 2;
    const int p = makeplayer(0, -300, 0, 0);
    actors[p].age = 1000;
    const int e = unit(2, 200, 200, 180);
    ships[e].hull = ships[e].maxhull = 10;  // one good hit
    ships[e].shield = ships[e].maxshield = 0;
    scriptautopilot = 1;
    scriptinvulnerable = 1;
    // Each frame runs actors, camera, shots and explosions and flips the display. It stops early
    // once the enemy's slot is freed, and gives up after 1200 frames.
    for (int frame = 0; frame < 1200 && actors[e].inuse; ++frame) {
        doactors();
        docamera();
        doweaponshots();
        doexplosions();
        zk::Flip(0);
    }
    scriptautopilot = 0;
    resetplayercontrols();
    zk::Flip(0);
    EXPECT_FALSE(actors[e].inuse) << "the enemy fighter was destroyed";
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(player.score, 25);
    EXPECT_GT(ships[p].hull, 0);
    // The hull stays at exactly 0 after destruction, so no damage is counted past it.
    EXPECT_FLOAT_EQ(ships[e].hull, 0) << "no damage counted after destruction";
}

// A stationary unit cannot steer back: pushed outwards it stops at the field's edge, within the shots' reach.
TEST_F(Units, StationaryUnitPushedOutwardsStopsAtTheFieldsEdge) {
    const int mine = unit(6, 2400, -2400);
    ships[mine].vx = 10;
    ships[mine].vy = -10;
    for (int t = 0; t < 100; ++t) {
        // Pushed by (10, -10) from (2400, -2400), the mine stops 50 inside each edge with its
        // velocity cleared.
        doshipmovement(ships[mine], actors[mine], mine);
    }
    EXPECT_FLOAT_EQ(actors[mine].x, gamesizex - 50);
    EXPECT_FLOAT_EQ(actors[mine].y, -(gamesizey - 50));
    EXPECT_FLOAT_EQ(ships[mine].vx, 0);
    EXPECT_FLOAT_EQ(ships[mine].vy, 0);

    const int parked = unit(6, -3000, 0);  // placed beyond the edge on purpose: left there
    doshipmovement(ships[parked], actors[parked], parked);
    EXPECT_FLOAT_EQ(actors[parked].x, -3000);

    const int fighter = unit(2, 2400, 0);  // a ship that steers is left to its edge rule
    ships[fighter].vx = 10;
    doshipmovement(ships[fighter], actors[fighter], fighter);
    // A steering fighter keeps moving past 2400, since the edge stop here only applies to
    // stationary units.
    EXPECT_GT(actors[fighter].x, 2400);
    EXPECT_GT(ships[fighter].vx, 0);
}

// With a unit to defend, the autopilot leaves a nearer enemy alone and goes for the one by that unit.
TEST_F(Units, AutopilotGoesForTheAttackerOfTheUnitItDefends) {
    playersetup.primary = 1;
    playersetup.secondary = 1;
    playersetup.skill = 2;
    const int p = makeplayer(0, -300, 0, 0);
    actors[p].age = 1000;
    const int guarded = unit(18, 1500, 1500);
    const int nearplayer = unit(2, -500, -300);
    const int attacker = unit(2, 1500, 1300);
    for (const int e : {nearplayer, attacker}) {
        ships[e].passive = ships[e].stationary = 1;  // they hold still and take no targets
    }
    // The player at (0, -300) is 500 from the near enemy and about 2193 from the attacker, 200
    // below the guarded shuttle. The autopilot must close that distance by more than 400 in 300
    // frames.
    const float before = std::hypot(actors[p].x - actors[attacker].x, actors[p].y - actors[attacker].y);
    scriptautopilot = scriptinvulnerable = 1;
    autopilotguard = guarded;
    // The attacker is 200 from the guarded unit, inside the 900 radius.
    autopilotguardradius = 900;
    for (int frame = 0; frame < 300; ++frame) {
        doactors();
        docamera();
        zk::Flip(0);
    }
    scriptautopilot = scriptinvulnerable = 0;
    resetplayercontrols();
    zk::Flip(0);
    const float after = std::hypot(actors[p].x - actors[attacker].x, actors[p].y - actors[attacker].y);
    EXPECT_LT(after, before - 400) << "flew towards the attacker of the defended unit";
    EXPECT_GT(actors[p].x, 0) << "away from the nearer enemy on the left";
    stopactors();
    EXPECT_EQ(autopilotguard, 0) << "reset with the actors";
}

// The thruster loops on the channel the menus know, and a menu that freezes the game silences it.
TEST_F(Units, FreezingMenuStopsTheThrusterSound) {
    const int p = makeplayer(0, 0, 0, 0);
    actors[p].age = 1000;
    sndthruster = zk::LoadSound("sound/Thruster.ogg");
    ASSERT_NE(sndthruster, 0);
    zk::LoopSound(sndthruster);
    soundon = 1;
    zk::MoveMouse(790, 590);  // far from the ship: it thrusts towards the pointer
    for (int frame = 0; frame < 5; ++frame) {
        doactors();
        docamera();
        zk::Flip(0);
    }
    ASSERT_EQ(ships[p].thrusting, 1);
    // Kept before the menu opens, because opening it sets thrusterchannel to 0.
    const int channel = thrusterchannel;
    ASSERT_NE(channel, 0) << "the thruster plays on the shared channel";
    EXPECT_TRUE(zk::ChannelPlaying(channel));
    menudefinitions();
    changemenu(1);  // the in-game menu freezes the game
    EXPECT_FALSE(zk::ChannelPlaying(channel));
    EXPECT_EQ(thrusterchannel, 0);
    // Leaves the menu and frees the sound, so later tests start silent.
    changemenu(0, -1, 0);
    soundon = 0;
    zk::FreeSound(sndthruster);
    sndthruster = 0;
}

// Declared last: the runtime error asks the suite's host to end, so no frame may be flipped after it.
TEST_F(Units, FullSlotTableStopsTheProgramUnlessForced) {
    // maxactors calls fill every slot. The next call raises the error, while a forced call (last
    // argument 1) reuses slot 1 for a type 3 unit.
    for (int n = 0; n < maxactors; ++n) {
        makeship(0, 0, 0, 2);
    }
    EXPECT_RUNTIME_ERROR(makeship(0, 0, 0, 2), "All actors reserved!");
    EXPECT_EQ(makeship(0, 0, 0, 3, 1), 1) << "force takes slot 1";
    EXPECT_EQ(actors[1].type, 3);
}

}  // namespace
