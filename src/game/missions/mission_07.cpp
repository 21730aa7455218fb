// Mission 7 "Rescue Force": the United Fleet's Moon forces (the UFS Artemis and Moon Station Copernicus)
// are under attack in orbit of the Moon. The player holds the line through fighter, bomber and destroyer
// attacks until HMS Conqueror arrives at step 5; the last wave then comes from `spawner2`, and the
// mission is won once it is empty. Lost if `ufship2` (the Artemis) or `ufship3` (the station) is destroyed.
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

// Unit types of the cast.
constexpr int uffighter = 3, ufcrusier = 11, ufbattlecrusier = 24, ufstation = 31, ufcorvette = 4;
constexpr int vozirofighter = 2, vozirobomber = 10, vozirodestroyer = 22;

struct placement {
    float x, y, heading;
};
constexpr placement station{600, 900, 0};    // ufship3: Moon Station Copernicus
constexpr placement artemis{200, 500, -45};  // ufship2: the UFS Artemis, guarding the station
constexpr placement corvette{900, 400, 45};  // ufship1: a corvette of the Moon forces
constexpr placement defenders[] = {{400, 1200, 0}, {800, 1250, 0}, {100, 900, 0}};  // UFFighters
constexpr placement playerstart{-1800, -1500, 45};
constexpr placement conqueror{-1500, -400, 60};   // ufship4: HMS Conqueror (parked until step 5)
constexpr placement destroyer{2000, 2000, -135};  // voziroship1 arrives at step 4

constexpr float guardradius = 900.0f;  // the Moon forces keep to this area around the station

constexpr wave harassers{1200, 1600, 2300, 2300, -135, vozirofighter, 80, 6, 18};  // spawner1 from step 2
constexpr wave lastwave{-2300, 1200, -1300, 2300, 135, vozirofighter, 60, 7, 16};  // spawner2 from step 5
constexpr wave bomberwave{1800, -300, 2300, 800, -90, vozirobomber, 100, 4, 8};    // spawner3 from step 3

// Backdrop: the Moon looms behind the station.
constexpr int skybox = 5;
constexpr int moon = 2;  // backdrop object picture
constexpr float moonx = 900, moony = 1300, moonz = 3500, moonsize = 1800;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 260;
constexpr float panticks = 200;
constexpr float bomberdelay = 800;      // the first fighters → bombers
constexpr float destroyerdelay = 1200;  // bombers → the destroyer
constexpr float conquerordelay = 1500;  // the destroyer → HMS Conqueror
enum step {
    intro1 = 0,      // briefing line 2, radar ping at the station
    intro2 = 1,      // camera back to the player
    engage = 2,      // the player joins, fighters attack
    bombers = 3,     // bombers from the right
    destroyers = 4,  // a destroyer
    reinforce = 5,   // HMS Conqueror arrives, the last wave starts
    lastwave_ = 6,   // until spawner2 is empty
    won = 7,
    lost = 8
};

}  // namespace

void setup_mission7() {
    friend1 = makemissiongroup();  // the Moon forces
    friend2 = makemissiongroup();  // HMS Conqueror
    voziro1 = makemissiongroup();  // fighters harassing the station
    voziro2 = makemissiongroup();  // bombers
    voziro3 = makemissiongroup();  // the destroyer
    voziro4 = makemissiongroup();  // the last wave

    ufship3 = makeship2(station.x, station.y, station.heading, ufstation, friend1, 0, 1, 0);
    ufship2 = makeship2(artemis.x, artemis.y, artemis.heading, ufcrusier, friend1, 0, 1, 0);
    ufship1 = makeship2(corvette.x, corvette.y, corvette.heading, ufcorvette, friend1, 0, 1, 0);
    for (const placement& d : defenders) {
        makeship2(d.x, d.y, d.heading, uffighter, friend1, 0, 0, 0);
    }
    wp1 = makewaypoint(station.x, station.y, guardradius, guardradius, 0);
    friend1->area = wp1;
    setenemies(friend1, {voziro2, voziro3, voziro1, voziro4});

    ufship4 = makeship2(conqueror.x, conqueror.y, conqueror.heading, ufbattlecrusier, friend2, 0, 1, 0);
    actors[ufship4].parked = 1;
    setenemies(friend2, {voziro3, voziro4, voziro2, voziro1});

    setenemies(voziro1, {friend1});
    setenemies(voziro2, {friend1});
    setenemies(voziro3, {friend1, friend2});
    setenemies(voziro4, {friend1, friend2});
    spawner1 = makewave(harassers, voziro1);
    spawner2 = makewave(lastwave, voziro4);
    spawner3 = makewave(bomberwave, voziro2);
    voziroship1 = 0;

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(station.x, station.y - 300, panticks);
    narrationmessage("United Fleet Moon forces are under heavy attack.");
    makebkgobject(moon, moonx, moony, moonz, moonsize, moonsize);
    startmusic(1);
    changebkg(skybox);
}

void mission7_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                narrationmessage("Protect them until HMS Conqueror arrives.");
                makeradarping(station.x, station.y);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                speechmessage("Copernicus Station", "Mayday, mayday! Voziro fighters everywhere!");
                movecameratoplayer(200);
                gotostep(engage);
            }
            break;
        case engage:
            if (missiontime > introline) {
                unparkwarp(playernum);
                launchwave(spawner1, harassers);
                speechmessage("UFS Artemis", "Verozer, glad you're here. Keep them off the station!");
                startmusic(3);
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > bomberdelay) {
                launchwave(spawner3, bomberwave);
                speechmessage("Copernicus Station", "Bombers inbound from the right! Our shields won't take it!");
                gotostep(destroyers);
            }
            break;
        case destroyers:
            if (missiontime > destroyerdelay) {
                voziroship1 = warpinannounced(destroyer.x, destroyer.y, destroyer.heading, vozirodestroyer, voziro3,
                                              "UFS Artemis", "Voziro destroyer! HMS Conqueror, what is your position?");
                gotostep(reinforce);
            }
            break;
        case reinforce:
            if (missiontime > conquerordelay) {
                unparkwarp(ufship4);
                spawner2->left = lastwave.count;
                makeradarping(conqueror.x, conqueror.y);
                makeradarping((lastwave.x1 + lastwave.x2) / 2, (lastwave.y1 + lastwave.y2) / 2);
                speechmessage("HMS Conqueror", "HMS Conqueror on station. One more Voziro wave, let's break it!");
                gotostep(lastwave_);
            }
            break;
        case lastwave_:
            if (spawner2->left == 0) {
                speechmessage("HMS Conqueror", "That was their last wave. The Moon forces are safe.");
                endmission(1);
                gotostep(won);
            }
            break;
        default:
            break;
    }
    if (missionpart < won) {
        if (unitlost(ufship2)) {
            speechmessage("Copernicus Station", "We lost the UFS Artemis!");
            endmission(0);
            gotostep(lost);
        } else if (unitlost(ufship3)) {
            speechmessage("UFS Artemis", "We lost Moon Station Copernicus!");
            endmission(0);
            gotostep(lost);
        }
    }
}

}  // namespace game
