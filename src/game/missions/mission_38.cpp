// Mission 38 "Final Confrontation": the United Fleet meets the Voziro main fleet. The player commands the
// frigate UFS Halo (player kind 1) beside the dreadnaught UFS Avenger. The Voziro come in waves: fighters,
// a line of capital ships, then their flagship with a battleship; the whole enemy force is group voziro1.
// Won when voziro1 is destroyed at step 8; cut-scene 45 follows.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

using namespace finalact;

// [SECTION] Cast
constexpr int halokind = 1;  // the player's ship: the frigate UFS Halo
constexpr int ufdreadnaught = 25, ufbattlecruiser = 24, ufdestroyer = 5, uffighter = 3, ufcarrier = 28;
constexpr int vozirofighter = 2, voziroadvanced = 19, vozirofrigate = 34, vozirobattlecruiser = 36;
constexpr int vozirobattleship = 37, voziroflagship = 41, vozirodestroyer = 22;
struct placement {
    float x, y, heading;
    int type;
};
constexpr placement playerstart{0, -1500, 0, 0};
// The capital ships and fighters flank the player's start inside the first view; the destroyers hold the
// wings beyond it.
constexpr placement fleet[] = {
    {-260, -1680, 0, ufdreadnaught},   // ufship1: UFS Avenger
    {260, -1700, 0, ufbattlecruiser},  // ufship2
    {-1300, -1500, 0, ufdestroyer},   {1300, -1500, 0, ufdestroyer},
    {-150, -1380, 0, uffighter},      {150, -1380, 0, uffighter},
};
constexpr placement vanguard[] = {
    // already on the field, far north
    {-600, 1700, 180, vozirodestroyer}, {600, 1700, 180, vozirodestroyer}, {0, 1500, 180, vozirofighter},
    {-300, 1400, 180, vozirofighter},   {300, 1400, 180, vozirofighter},
};
constexpr placement capitalwave[] = {
    // step 4, from the west
    {-2000, 600, 90, vozirobattlecruiser},
    {-2000, -200, 90, vozirofrigate},
    {-1800, 1200, 90, vozirofrigate},
};
constexpr placement flagwave[] = {
    // step 5, from the north
    {0, 2100, 180, voziroflagship},  // voziroship1
    {-800, 2000, 180, vozirobattleship},
    {800, 2000, 180, voziroadvanced},
};
constexpr placement relief{1900, -1900, 315, ufcarrier};  // step 6: a United Fleet carrier
struct wave {
    float x1, y1, x2, y2, heading;
    int type;
    float interval;
    int maxalive, count;
};
constexpr wave fighterwave{-1500, 1800, 1500, 2300, 180, voziroadvanced, 120, 8, 24};  // from step 3

// Backdrop: the blue sky, a planet and its moon, the mist of a nebula edge.
constexpr int skybox = 1;

// [SECTION] Steps and timings (ticks)
constexpr float introline = 260, panticks = 150, backticks = 200;
constexpr float fighterdelay = 300, capitaldelay = 1200, flagdelaymax = 2600, reliefdelay = 500;
constexpr int fewleft = 4;  // the flagship comes once voziro1 is down to this many
enum step {
    intro1 = 0,     // pan to the Voziro fleet, briefing line 2
    intro2 = 1,     // back to the player
    start = 2,      // engage
    fighters = 3,   // the fighter swarm
    capitals = 4,   // capital ships from the west
    flagship = 5,   // the flagship arrives
    relieving = 6,  // our carrier joins
    flagfight = 7,  // until the flagship falls
    mopup = 8,      // until voziro1 is destroyed
    missionwon = 9
};

const std::initializer_list<const char*> briefing = {
    "Battle with Voziro fleet imminent.",
    "Pilot UFS Halo and destroy all enemy forces.",
};

void warpwave(const placement* units, int n) {
    for (int k = 0; k < n; ++k) {
        const int i = warpship(units[k].x, units[k].y, units[k].heading, units[k].type, voziro1);
        if (k == 0 && units == flagwave) {
            voziroship1 = i;
        }
    }
}

}  // namespace

void setup_mission38() {
    endplaymission = 45;
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();  // every enemy unit of the battle

    for (const placement& f : fleet) {
        const int i = makeship2(f.x, f.y, f.heading, f.type, friend1, 0, 0, 0);
        if (f.type == ufdreadnaught) {
            ufship1 = i;
        } else if (f.type == ufbattlecruiser) {
            ufship2 = i;
        }
    }
    setenemies(friend1, {voziro1});
    for (const placement& v : vanguard) {
        makeship2(v.x, v.y, v.heading, v.type, voziro1, 0, 0, 0);
    }
    setenemies(voziro1, {friend1});
    voziroship1 = 0;
    spawner1 = makespawner(fighterwave.x1, fighterwave.y1, fighterwave.x2, fighterwave.y2, voziro1, fighterwave.type,
                           fighterwave.interval, fighterwave.heading, 1, fighterwave.maxalive, 0);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, halokind);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage(*briefing.begin());
    changebkg(skybox);
    makebkgobject(6, -1000, 800, 4500, 1200, 1200);  // the planet the fleets fight over
    makebkgobject(1, 1400, 1400, 3500, 300, 300);    // its moon
    startmusic(2);
}

void mission38_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(0, vanguard[0].y, panticks);
                makeradarping(0, vanguard[0].y);
                narrationmessage(lineat(briefing, 1));
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                speechmessage("UFS Avenger", "All ships, this is it. Form on the Halo and hold the line.");
                movecameratoplayer(backticks);
                gotostep(start);
            }
            break;
        case start:
            if (missiontime > introline) {
                arriveplayer();
                speechmessage("UFS Avenger", "Engage!");
                startmusic(3);
                gotostep(fighters);
            }
            break;
        case fighters:
            if (missiontime > fighterdelay) {
                spawner1->left = fighterwave.count;
                makeradarping(0, fighterwave.y1);
                speechmessage("UFS Avenger", "Fighter swarm inbound from the north!");
                gotostep(capitals);
            }
            break;
        case capitals:
            if (missiontime > capitaldelay) {
                warpwave(capitalwave, 3);
                makeradarping(capitalwave[0].x, capitalwave[0].y);
                speechmessage("UFS Avenger", "Capital ships on our left flank. Halo, turn to meet them.");
                gotostep(flagship);
            }
            break;
        case flagship:
            if (voziro1->alive <= fewleft || missiontime > flagdelaymax) {
                warpwave(flagwave, 3);
                autopilottarget = voziroship1;
                makeradarping(flagwave[0].x, flagwave[0].y);
                speechmessage("UFS Avenger", "Their flagship! Bring it down and their fleet will break.");
                gotostep(relieving);
            }
            break;
        case relieving:
            if (missiontime > reliefdelay) {
                ufship3 = warpinannounced(relief.x, relief.y, relief.heading, relief.type, friend1, "UFS Haven",
                                          "UFS Haven joining the fight. Launching fighters.", 0);
                gotostep(flagfight);
            }
            break;
        case flagfight:
            if (unitlost(voziroship1)) {
                spawner1->left = 0;
                autopilottarget = 0;
                speechmessage("UFS Avenger", "Their flagship is gone! Finish the rest.");
                gotostep(mopup);
            }
            break;
        case mopup:
            if (voziro1->destroyed == 1) {
                speechmessage("UFS Avenger", "The Voziro are running. The day is ours!");
                gotostep(missionwon);
                endmission(1);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
