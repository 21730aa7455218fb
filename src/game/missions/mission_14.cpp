// Mission 14 "Massive Attack": a quiet patrol with the UFS Titan and the UFS Predator turns into the
// largest Voziro assault yet: a fighter swarm from the west, bombers from the east, two destroyers from
// the north and finally a battleship group. Destroying that last group (voziro4) at step 8 wins, and
// cut-scene 42 follows. Losing either capital ship loses the mission.
#include <array>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_script.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

struct castunit {
    int type;
    float x, y, heading;
};

constexpr int followingcutscene = 42;
constexpr castunit titan{24, -400.0f, -800.0f, 0.0f};    // UFS Titan (UFBattleCrusier), ufship1
constexpr castunit predator{23, 400.0f, -900.0f, 0.0f};  // UFS Predator (UFFrigate), ufship2
constexpr castunit playerstart{1, 0.0f, -1300.0f, 0.0f};
constexpr std::array<castunit, 3> patrolwing{{
    {3, -200.0f, -1400.0f, 0.0f}, {3, 200.0f, -1400.0f, 0.0f}, {13, 0.0f, -1500.0f, 0.0f},  // a UFBomber
}};
// Patrol area of the fleet: the capital ships stay around the centre of the field.
constexpr float patrolx = 0.0f, patroly = -700.0f, patrolhalfw = 900.0f, patrolhalfh = 700.0f;

// Wave 1 (voziro1): fighters from the west. Wave 2 (voziro2): bombers from the east.
constexpr float westx1 = -2300.0f, westy1 = -1200.0f, westx2 = -1900.0f, westy2 = 800.0f;
constexpr int westcount = 24, westalive = 8;
constexpr float westinterval = 90.0f;
constexpr float eastx1 = 1900.0f, easty1 = -1200.0f, eastx2 = 2300.0f, easty2 = 800.0f;
constexpr int eastcount = 12, eastalive = 6;
constexpr float eastinterval = 140.0f;
constexpr int eastlaunchbelow = 10;  // the bombers come once the fighter spawner has fewer left than this
// Wave 3 (voziro3): two destroyers from the north. Wave 4 (voziro4): the battleship group.
constexpr std::array<castunit, 2> destroyers{{{22, -700.0f, 1500.0f, 180.0f}, {22, 700.0f, 1500.0f, 180.0f}}};
constexpr std::array<castunit, 3> battlegroup{{
    {37, 0.0f, 1700.0f, 180.0f},     // VoziroBattleship
    {12, -900.0f, 1300.0f, 180.0f},  // VoziroCorvettes on its flanks
    {12, 900.0f, 1300.0f, 180.0f},
}};

constexpr float arrivalshieldshare = 0.3f;  // capital ships drop out of hyperspace with their shields low

constexpr float introstep = 250.0f;
constexpr float panticks = 150.0f;
constexpr float quietpatrol = 700.0f;  // ticks of patrol before the attack
constexpr float grouppause = 300.0f;   // ticks between one capital group falling and the next arriving

const char* const briefing[] = {
    "There are reports strange sensor readings.",
    "Commence patrol in case of Voziro attack.",
};

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

template <size_t n>
void warpgroup(const std::array<castunit, n>& cast, missiongroup* g) {
    for (const castunit& c : cast) {
        const int i = makecast(c, g);
        ships[i].shield = ships[i].maxshield * arrivalshieldshare;
        warpin(i);
        makeradarping(c.x, c.y);
    }
}

}  // namespace

void setup_mission14() {
    endplaymission = followingcutscene;
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro4 = makemissiongroup();

    ufship1 = makecast(titan, friend1);
    ufship2 = makecast(predator, friend1);
    wp1 = makewaypoint(patrolx, patroly, patrolhalfw, patrolhalfh, 0);
    friend1->area = wp1;
    for (const castunit& c : patrolwing) {
        actors[makecast(c, friend2)].parked = 1;
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    setenemies(voziro1, {friend2});
    setenemies(voziro2, {friend1});
    setenemies(voziro3, {friend1});
    setenemies(voziro4, {friend1});
    spawner1 = makespawner(westx1, westy1, westx2, westy2, voziro1, 2, westinterval, 90.0f, 1, westalive, 0);
    spawner2 = makespawner(eastx1, easty1, eastx2, easty2, voziro2, 10, eastinterval, -90.0f, 1, eastalive, 0);

    cameramain.x = 0.0f;
    cameramain.y = patroly;
    movecamera(0.0f, 1200.0f, 1.0f);
    narrationmessage(briefing[0]);
    makebkgobject(13, 1100.0f, 900.0f, 4000.0f, 1100.0f, 1100.0f);
    makebkgobject(2, -1200.0f, -300.0f, 3000.0f, 300.0f, 300.0f);
    startmusic(1);
    changebkg(5);
}

void mission14_runtime() {
    switch (missionpart) {
        case 0:  // the empty north, where the readings come from
            if (missiontime > introstep) {
                makeradarping(0.0f, 1500.0f);
                movecamera(patrolx, patroly, panticks);
                narrationmessage(briefing[1]);
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > introstep) {
                movecameratoplayer(200.0f);
                unparkgroup(friend2);
                unparkwarp(playernum);
                speechmessage("UFS Titan", "Sensors show nothing out there. Keep your eyes open anyway.");
                gotostep(2);
            }
            break;
        case 2:  // the attack: a fighter swarm from the west
            if (missiontime > quietpatrol) {
                spawner1->left = westcount;
                makeradarping((westx1 + westx2) / 2.0f, 0.0f);
                speechmessage("UFS Predator", "Massive Voziro fleet dropping out of hyperspace! Fighters to the west!");
                startmusic(3);
                gotostep(3);
            }
            break;
        case 3:  // bombers from the east
            if (spawner1->left < eastlaunchbelow) {
                spawner2->left = eastcount;
                makeradarping((eastx1 + eastx2) / 2.0f, 0.0f);
                speechmessage("UFS Titan", "Bombers coming in from the east. They're going for us!");
                gotostep(4);
            }
            break;
        case 4:  // the swarms are done: destroyers from the north
            if (spawner1->left == 0 && spawner2->left == 0 && voziro1->destroyed == 1 && voziro2->destroyed == 1) {
                warpgroup(destroyers, voziro3);
                speechmessage("UFS Predator", "Two destroyers jumping in from the north!");
                gotostep(5);
            }
            break;
        case 5:
            if (voziro3->destroyed == 1) {
                speechmessage("UFS Titan", "That can't be all of them. Sensors are going wild.");
                gotostep(6);
            }
            break;
        case 6:  // the battleship group
            if (missiontime > grouppause) {
                warpgroup(battlegroup, voziro4);
                speechmessage("UFS Predator", "Voziro battleship! All ships, concentrate fire!");
                gotostep(8);
            }
            break;
        case 8:
            // The scripted autopilot goes for the ship of the group nearest the Predator, the weaker escort.
            autopilottarget = nearestmember(voziro4, actors[ufship2].x, actors[ufship2].y);
            if (voziro4->destroyed == 1) {
                speechmessage("UFS Titan", "The battleship is down. They're falling back!");
                endmission(1);
                gotostep(9);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f) {
        if (unitlost(ufship1)) {
            speechmessage("UFS Predator", "We lost the UFS Titan!");
            endmission(0);
        } else if (unitlost(ufship2)) {
            speechmessage("UFS Titan", "We lost the UFS Predator!");
            endmission(0);
        }
    }
}

}  // namespace game
