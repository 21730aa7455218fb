// Mission 8 "Pick Up": fifteen damaged United Fleet shuttles drift in a debris field. The player tows
// them, at most three at a time, to the carrier UFS Haven; a shuttle brought within its safe zone docks
// and jumps clear. Voziro fighters and then bombers hunt the shuttles. Won at step 5 once every
// surviving shuttle is rescued; lost as soon as fewer than 10 of the 15 shuttles are alive.

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

// [SECTION] Cast

// Unit types of the cast.
constexpr int ufcarrier = 28, ufshuttle = 18, uffighter = 3;
constexpr int vozirofighter = 2, vozirobomber = 10;

struct placement {
    float x, y, heading;
};
constexpr placement haven{-1300, -1100, 45};  // ufship1: the carrier UFS Haven, the safe place
constexpr placement playerstart{-850, -650, 45};
// A patrol of UFFighters (friend3) guarding the shuttles' field.
constexpr placement patrol[] = {{-300, 300, 45}, {300, 700, 45}, {800, 200, 45}, {0, 1200, 45}};
constexpr float fieldx = 300, fieldy = 600, fieldhalf = 1300;  // the patrol's area over the shuttles

// The shuttles, scattered through the debris field up and to the right of the carrier.
constexpr int shuttlecount = 15;
constexpr placement shuttles[shuttlecount] = {
    {-600, -300, 10}, {-250, 150, 80},   {150, -200, 200}, {500, 350, 300},  {900, 0, 45},
    {-400, 800, 120}, {200, 1000, 250},  {700, 1200, 30},  {1300, 700, 160}, {1600, 1500, 270},
    {-900, 1400, 60}, {1100, -700, 330}, {1900, 200, 100}, {400, 1800, 220}, {-100, 2000, 15},
};
constexpr int shuttlesneeded = 10;  // at least 10 must survive
// A towed shuttle within 450 of the Haven docks; the Haven counts the rescued and the lost aloud.
constexpr rescuehome havendock{haven.x, haven.y, 450.0f, "UFS Haven", "We lost a shuttle!"};

constexpr wave fighterwave{800, 1800, 2300, 2300, -135, vozirofighter, 150, 3, 10};  // spawner1 from step 3
constexpr wave bomberwave{1900, -800, 2300, 1200, -90, vozirobomber, 200, 2, 4};     // spawner2 from step 4

// Backdrop: violet nebula, wreckage drifting in the shuttles' field, a planet beyond.
constexpr int skybox = 2;
constexpr int planet = 5;
constexpr float planetx = 1500, planety = 1800, planetz = 4500, planetsize = 900;
struct bkgpiece {
    int picture;
    float x, y, z, size;
};
constexpr bkgpiece wreckage[] = {{7, 300, 500, 900, 90}, {9, -500, 1200, 1200, 80}, {11, 1200, 300, 700, 85}};

// [SECTION] Steps and timings (ticks)

constexpr float introline = 260;
constexpr float panticks = 250;
constexpr float fighterdelay = 700;   // the player joins → fighters
constexpr float bomberdelay = 1500;   // fighters → bombers
constexpr int rescuesforbombers = 6;  // or bombers once this many shuttles are safe
enum step {
    intro1 = 0,    // briefing line 2
    intro2 = 1,    // briefing line 3, camera back to the player
    start = 2,     // the player joins
    fighters = 3,  // fighters hunt the shuttles
    bombers = 4,   // bombers join
    finish = 5,    // until every surviving shuttle is safe
    won = 6,
    lost = 7
};

}  // namespace

void setup_mission8() {
    friend1 = makemissiongroup();  // the Haven (and the fighters it launches)
    friend2 = makemissiongroup();  // the shuttles
    friend3 = makemissiongroup();  // the patrol over the shuttles' field
    voziro1 = makemissiongroup();  // fighters
    voziro2 = makemissiongroup();  // bombers

    ufship1 = makeship2(haven.x, haven.y, haven.heading, ufcarrier, friend1, 0, 1, 0);
    ships[ufship1].stationary = 1;  // the Haven holds station so the shuttles know where to go
    setenemies(friend1, {voziro1, voziro2});
    for (const placement& e : patrol) {
        makeship2(e.x, e.y, e.heading, uffighter, friend3, 0, 0, 0);
    }
    wp1 = makewaypoint(fieldx, fieldy, fieldhalf, fieldhalf, 0);
    friend3->area = wp1;
    setenemies(friend3, {voziro2, voziro1});
    for (int k = 1; k <= shuttlecount; ++k) {
        const placement& p = shuttles[k - 1];
        rescueship[k] = makeship2(p.x, p.y, p.heading, ufshuttle, friend2, 0, 1, 0);
        ships[rescueship[k]].rescuable = 1;
        ships[rescueship[k]].stationary = 1;  // engines dead: they drift only when towed
    }
    startrescue(shuttlecount);

    setenemies(voziro1, {friend3, friend2, friend1});
    setenemies(voziro2, {friend2});
    spawner1 = makewave(fighterwave, voziro1);
    spawner2 = makewave(bomberwave, voziro2);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    autopilottarget = ufship1;  // the autopilot brings its tows to the Haven

    cameramain.x = haven.x;
    cameramain.y = haven.y;
    movecamera(400, 700, panticks);
    narrationmessage("These damaged United Fleet shuttles need to be rescued.");
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    for (const bkgpiece& w : wreckage) {
        makebkgobject(w.picture, w.x, w.y, w.z, w.size, w.size);
    }
    startmusic(1);
    changebkg(skybox);
}

void mission8_runtime() {
    dorescue(ufship1, havendock, missionpart < won);
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                narrationmessage("Use your tractor beam and bring them to safety.");
                makeradarping(haven.x, haven.y);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage("At least 10 shuttles must survive.");
                movecameratoplayer(200);
                gotostep(start);
            }
            break;
        case start:
            if (missiontime > introline) {
                unparkwarp(playernum);
                speechmessage(
                    "UFS Haven",
                    "Fly into a shuttle to lock your tractor beam on. Three at a time, then bring them here.");
                gotostep(fighters);
            }
            break;
        case fighters:
            if (missiontime > fighterdelay) {
                launchwave(spawner1, fighterwave);
                speechmessage("UFS Haven", "Voziro fighters closing on the shuttles! Hurry, Verozer!");
                startmusic(3);
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > bomberdelay || rescued >= rescuesforbombers) {
                launchwave(spawner2, bomberwave);
                speechmessage("Shuttle 9", "Bombers! They're coming for us!");
                gotostep(finish);
            }
            break;
        case finish:
            if (rescued == aliverescues) {
                speechmessage("UFS Haven", "Every surviving shuttle is aboard. Outstanding flying, Verozer!");
                endmission(1);
                gotostep(won);
            }
            break;
        default:
            break;
    }
    if (missionpart < won && aliverescues < shuttlesneeded) {
        speechmessage("UFS Haven", "Too many shuttles lost. Abort the rescue!");
        endmission(0);
        gotostep(lost);
    }
}

}  // namespace game
