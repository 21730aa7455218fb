// Mission 6 "Transport Alley": a supply convoy of four transports crosses the sector from right to left
// towards Jupiter under the escort of the UFS Hermes and the player. Raiders strike in waves: fighters
// from above, bombers from below, then a corvette ahead of the convoy. Won once every transport has
// passed x < -2600 or been destroyed with at least two left; lost when step 9 (too many transports
// lost) has run 200 ticks.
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
constexpr int ufcorvette = 4, uffighter = 3, uftransport = 21;
constexpr int vozirofighter = 2, vozirobomber = 10, vozirocorvette = 12;

constexpr float west = -90.0f;  // heading of a ship flying towards -x

// The convoy: four transports in a diamond, entering from the right edge, flying left.
struct placement {
    float x, y;
};
constexpr placement transports[] = {{2000, 200}, {2000, -200}, {2250, 0}, {1750, 0}};
constexpr placement hermes{2150, 420};                         // ufship1, the escort corvette above the convoy
constexpr placement wingmen[] = {{1900, -450}, {2100, -450}};  // two UFFighters below the convoy
constexpr placement playerstart{2350, -300};

constexpr float goalline = -2600.0f;    // a transport past this x has made it
constexpr int transportsneeded = 2;     // at least two must survive
constexpr float escortradius = 700.0f;  // half size of the area the escorts keep around the lead transport

// Raider waves: fighters drop out of hyperspace above the convoy's route, bombers below, the corvette
// ahead of it.
constexpr wave fighterwave{-800, 1500, 1200, 1900, 180, vozirofighter, 70, 6, 16};
constexpr wave bomberwave{-1800, -1900, 200, -1500, 0, vozirobomber, 110, 4, 8};
constexpr placement raidercorvette{-1900, 700};  // voziroship1 warps in ahead of the convoy

// Backdrop: a distant gas giant on the far left, where the convoy is heading.
constexpr int skybox = 1;
constexpr int gasgiant = 3;  // backdrop object picture
constexpr float gasgiantx = -2600, gasgianty = 600, gasgiantz = 5000, gasgiantsize = 1400;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 260;       // between briefing lines
constexpr float panticks = 300;        // camera pan along the convoy's route
constexpr float fighterdelay = 500;    // convoy moving → fighters
constexpr float bomberdelay = 1300;    // fighters → bombers
constexpr float corvettedelay = 1200;  // bombers → the raider corvette
constexpr float defeatticks = 200;     // step 9 runs this long before the mission is lost
enum step {
    intro1 = 0,     // briefing line 2, radar ping at the goal
    intro2 = 1,     // briefing line 3, camera back to the player
    launch = 2,     // the player joins, the convoy moves out
    convoyrun = 3,  // fighters strike
    bombers = 4,    // bombers from below
    corvette = 5,   // a raider corvette ahead
    lastleg = 6,    // the run to the goal line
    won = 7,
    toomanylost = 9  // too many transports lost
};

convoy supply;

void transportlost(int lostnow) {
    if (lostnow <= 0 || missionpart >= won) {
        return;
    }
    const int left = supply.count - convoylost(supply);
    if (left < transportsneeded && missionpart != toomanylost && missionpart != won) {
        speechmessage("UFS Hermes", "We've lost too many transports. The convoy can't go on.");
        gotostep(toomanylost);
    } else if (left == transportsneeded) {
        speechmessage("UFS Hermes", "Another transport is gone! We can't lose one more.");
    } else {
        speechmessage("UFS Hermes", "We lost a transport! Keep those raiders off the convoy!");
    }
}

}  // namespace

void setup_mission6() {
    friend1 = makemissiongroup();  // escorts
    friend2 = makemissiongroup();  // the convoy
    voziro1 = makemissiongroup();  // raider fighters
    voziro2 = makemissiongroup();  // raider bombers
    voziro3 = makemissiongroup();  // the raider corvette
    supply = convoy{};
    supply.goalx = goalline;
    supply.direction = -1;
    for (const placement& t : transports) {
        const int i = makeship2(t.x, t.y, west, uftransport, friend2, 0, 1, 0);
        addconvoyship(supply, i);
    }
    transportsleft = supply.count;
    transportsescaped = 0;
    transport1dead = transport2dead = transport3dead = transport4dead = 0;

    ufship1 = makeship2(hermes.x, hermes.y, west, ufcorvette, friend1, 0, 1, 0);
    for (const placement& w : wingmen) {
        makeship2(w.x, w.y, west, uffighter, friend1, 0, 0, 0);
    }
    // The escorts keep to an area that travels with the lead transport.
    wp1 = makewaypoint(transports[0].x, transports[0].y, escortradius, escortradius, supply.ships[1].unit);
    friend1->area = wp1;
    setenemies(friend1, {voziro2, voziro3, voziro1});

    setenemies(voziro1, {friend1, friend2});
    setenemies(voziro2, {friend2});
    setenemies(voziro3, {friend2, friend1});
    spawner1 = makewave(fighterwave, voziro1);
    spawner2 = makewave(bomberwave, voziro2);
    voziroship1 = 0;

    makeparkedplayer(playerstart.x, playerstart.y, west);

    cameramain.x = transports[0].x;
    cameramain.y = 0;
    movecamera(goalline + 1200, 0, panticks);
    narrationmessage("Now heading for Jupiter sector.");
    makebkgobject(gasgiant, gasgiantx, gasgianty, gasgiantz, gasgiantsize, gasgiantsize);
    startmusic(1);
    changebkg(skybox);
}

void mission6_runtime() {
    transportlost(runconvoy(supply));

    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                narrationmessage("Escort our supply convoy. Kutari attack likely, stay alert!");
                makeradarping(goalline + 200, 0);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage("At least two transports must survive.");
                movecameratoplayer(200);
                gotostep(launch);
            }
            break;
        case launch:
            if (missiontime > introline) {
                unparkwarp(playernum);
                supply.moving = 1;
                speechmessage("UFS Hermes", "Convoy is moving out. Stay close, Verozer, this alley is never quiet.");
                gotostep(convoyrun);
            }
            break;
        case convoyrun:
            if (missiontime > fighterdelay) {
                launchwave(spawner1, fighterwave);
                speechmessage("UFS Hermes", "Contacts above us! Kutari raiders flying Voziro fighters!");
                startmusic(3);
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > bomberdelay) {
                launchwave(spawner2, bomberwave);
                speechmessage("UFS Hermes", "Bombers coming up from below! They're after the transports!");
                gotostep(corvette);
            }
            break;
        case corvette:
            if (missiontime > corvettedelay) {
                voziroship1 = warpinannounced(raidercorvette.x, raidercorvette.y, 90, vozirocorvette, voziro3,
                                              "Convoy Lead", "Raider corvette dead ahead! Clear the way for us!");
                gotostep(lastleg);
            }
            break;
        case lastleg:
            if (convoythrough(supply, transportsneeded)) {
                speechmessage("Convoy Lead", "All remaining transports are through. Thanks for the escort, Verozer!");
                endmission(1);
                gotostep(won);
            }
            break;
        case toomanylost:
            losesafter(defeatticks);
            break;
        default:
            break;
    }
    // The convoy may reach the line before the last wave: the last leg closes the mission then.
    if (missionpart >= convoyrun && missionpart < lastleg && convoythrough(supply, transportsneeded)) {
        gotostep(lastleg);
    }
    // A player's priority once bombers are in: the bomber nearest the convoy (the autopilot's objective).
    const int lead = supply.ships[1].unit;
    autopilottarget = nearestmember(voziro2, actors[lead].x, actors[lead].y);
    if (unitlost(ufship1) && ufship1 != 0) {
        speechmessage("Convoy Lead", "The Hermes is gone! Verozer, you're all we have left!");
        ufship1 = 0;
    }
}

}  // namespace game
