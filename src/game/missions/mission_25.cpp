// Mission 25 "Ultimate Ambush": three Voziro capital ships (voziro1) are too strong to fight where they
// stand. The player is the bait: they chase the player's ship, and while they chase, their shields hold
// (their hulls cannot be hurt). Once the battleship has been led past the lure line on the far right, our
// hidden fleet drops out of hyperspace around them, their guard falls and the fight is on; Voziro
// reinforcements are then on their way. Won when voziro1 is destroyed at step 8; lost only by the
// player's death.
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

// [SECTION] Cast

constexpr int vozirobattleship = 37, vozirocruiser = 17, vozirodestroyer = 22, vozirofighter = 2,
              voziroadvanced = 19;
constexpr int ufdreadnaught = 25, ufbattlecruiser = 24, uffrigate = 23;

struct castunit {
    int type;
    float x, y, heading;
};

// The capital ships, in the middle of the left side (voziroship1 … 3).
constexpr std::array<castunit, 3> capitals{{
    {vozirobattleship, -2000, 0, 90},
    {vozirocruiser, -2300, 700, 90},
    {vozirodestroyer, -2300, -700, 90},
}};
constexpr castunit playerstart{1, -900, -200, -90};
// The trap: our fleet waits hidden around the lure point (friend1).
constexpr std::array<castunit, 4> trap{{
    {ufdreadnaught, 3100, 0, -90},
    {ufbattlecruiser, 2500, 1200, -120},
    {uffrigate, 2500, -1200, -60},
    {uffrigate, 3200, 900, -90},
}};
constexpr float lureline = 2000.0f;  // the battleship led past this x springs the trap
constexpr float lurepointx = 3000.0f, lurepointy = 0.0f;  // where the bait flies
constexpr float chaselead = 150.0f;  // the capital ships aim this far behind the bait

constexpr wave harriers{-2600, -1500, -2300, 1500, 90, vozirofighter, 150, 3, 8};           // during the lure
constexpr wave reinforcements{-2800, -1800, -2400, 1800, 90, voziroadvanced, 100, 5, 14};  // after the trap
constexpr castunit latedestroyer{vozirodestroyer, -2600, 1500, 110};

// Backdrop: an asteroid-strewn sky; a planet at the lure point hides the fleet.
constexpr int skybox = 1;
constexpr int planet = 4;
constexpr float planetx = 2800, planety = 300, planetz = 4000, planetsize = 1100;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 250;
constexpr float panticks = 150;
constexpr float warningdelay = 1500;  // trap sprung → the reinforcements are detected
constexpr float arrivaldelay = 1200;  // detected → they arrive
enum step {
    intro1 = 0,   // briefing line 2, pan to the capital ships
    intro2 = 1,   // briefing line 3, pan to the trap
    arrival = 2,  // the bait sets off
    lure = 3,     // until the battleship passes the lure line
    trapfight = 5,
    warning = 6,
    finalfight = 8,  // until voziro1 is destroyed
    over = 9
};

const char* const briefing[] = {
    "We have set a trap for these Voziro capital ships. But first we must lure them away.",
    "Act as bait And lead them To the far Right side of the sector.",
    "Destroy all Voziro before reinforcements arrive.",
};

std::array<int, 3> capitalunits{};
std::array<int, 4> trapunits{};

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

// While the lure lasts the capital ships chase the bait, and their hulls hold.
void chase() {
    if (!unitalive(playernum)) {
        return;
    }
    for (int i : capitalunits) {
        if (unitalive(i)) {
            flyto(i, actors[playernum].x - chaselead, actors[playernum].y);
        }
    }
}

void springtrap() {
    for (int i : capitalunits) {
        if (unitalive(i)) {
            ships[i].invulnerable = 0;
        }
    }
    for (int i : trapunits) {
        unparkwarp(i);
    }
    spawner1->left = 0;
    autopilotpoint = 0;  // the bait turns and fights
}

}  // namespace

void setup_mission25() {
    friend1 = makemissiongroup();  // the trap fleet
    voziro1 = makemissiongroup();  // the capital ships
    voziro2 = makemissiongroup();  // harriers during the lure
    voziro3 = makemissiongroup();  // reinforcements
    for (size_t n = 0; n < capitals.size(); ++n) {
        capitalunits[n] = makecast(capitals[n], voziro1);
        ships[capitalunits[n]].invulnerable = 1;  // shields too strong to hurt until the trap
    }
    voziroship1 = capitalunits[0];
    voziroship2 = capitalunits[1];
    voziroship3 = capitalunits[2];
    for (size_t n = 0; n < trap.size(); ++n) {
        trapunits[n] = makecast(trap[n], friend1);
        actors[trapunits[n]].parked = 1;
    }
    setenemies(friend1, {voziro1, voziro3});
    spawner1 = makewave(harriers, voziro2);
    spawner2 = makewave(reinforcements, voziro3);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    // The lines show what they name: the capital ships, then the far right where the trap waits.
    movecamera(capitals[0].x, capitals[0].y, panticks);
    makeradarping(capitals[0].x, capitals[0].y);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(2);
    changebkg(skybox);
}

void mission25_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(lurepointx, lurepointy, panticks * 2);
                makeradarping(lurepointx, lurepointy);
                narrationmessage(briefing[1]);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage(briefing[2]);
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                movecameratoplayer(200);
                arriveplayer();
                spawner1->left = harriers.count;
                speechmessage("UFS Dreadful", "Their shields are too strong out there. Get their attention and run for us!");
                startmusic(3);
                gotostep(lure);
            }
            break;
        case lure:
            autopilotpoint = 1;
            autopilotpointx = lurepointx;
            autopilotpointy = lurepointy;
            chase();
            if (unitalive(voziroship1) && actors[voziroship1].x > lureline) {
                springtrap();
                makeradarping(lurepointx, lurepointy);
                speechmessage("UFS Dreadful", "They took the bait! All ships, open fire!");
                startmusic(4);
                gotostep(trapfight);
            }
            break;
        case trapfight:
            if (missiontime > warningdelay) {
                makeradarping(reinforcements.x1, 0);
                speechmessage("UFS Dreadful", "Voziro reinforcements detected. Finish the capital ships, fast!");
                gotostep(warning);
            }
            break;
        case warning:
            if (missiontime > arrivaldelay) {
                spawner2->left = reinforcements.count;
                warpin(makecast(latedestroyer, voziro3));
                makeradarping(latedestroyer.x, latedestroyer.y);
                speechmessage("UFS Dreadful", "Reinforcements are here! Keep on those capital ships!");
                gotostep(finalfight);
            }
            break;
        case finalfight:
            if (voziro1->destroyed == 1) {
                spawner2->left = 0;
                speechmessage("UFS Dreadful", "The last capital ship is gone! Ambush complete.");
                endmission(1);
                gotostep(over);
            }
            break;
        default:
            break;
    }
    if ((missionpart == trapfight || missionpart == warning) && voziro1->destroyed == 1) {
        gotostep(finalfight);
    }
}

}  // namespace game
