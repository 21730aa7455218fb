// Mission 23 "Dual Destruction": two Voziro capital ships, a battle cruiser and a carrier, have arrived
// (voziro1). The player and HMS Cannon take them on: the carrier launches advanced fighters, a frigate
// jumps in to shield them, and once one capital ship is down the other calls bombers. Won when voziro1 is
// destroyed; lost only by the player's death (losing HMS Cannon is a blow, not a defeat).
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

constexpr int vozirobattlecruiser = 36, vozirocarrier = 38, vozirofrigate = 34, vozirofighter = 2, vozirobomber = 10;
constexpr int ufbattlecruiser = 24, uffighter = 3;

struct castunit {
    int type;
    float x, y, heading;
};

// The two capital ships side by side, both on screen when the opening pan reaches them.
constexpr castunit battlecruiser{vozirobattlecruiser, -320, 1700, 170};  // voziroship1
constexpr castunit carrier{vozirocarrier, 320, 1900, -170};              // voziroship2
constexpr castunit cannon{ufbattlecruiser, 0, -1500, 0};                 // HMS Cannon, ufship1
constexpr castunit playerstart{1, 0, -1900, 0};
constexpr std::array<castunit, 2> wing{{{uffighter, -300, -1800, 0}, {uffighter, 300, -1800, 0}}};
constexpr std::array<castunit, 4> screen{{
    {vozirofighter, -600, 1200, 180},
    {vozirofighter, -400, 1100, 180},
    {vozirofighter, 400, 1100, 180},
    {vozirofighter, 600, 1200, 180},
}};
constexpr castunit guardfrigate{vozirofrigate, 0, 2400, 180};  // joins voziro1 after the first clash
constexpr int carrierlaunches = 10;                            // the carrier's hangar holds this many fighters

constexpr wave bomberwave{-2400, -600, -2100, 1200, 90, vozirobomber, 110, 4, 10};  // from the west

// Backdrop: deep space, a blue planet behind the Voziro and an asteroid.
constexpr int skybox = 2;
constexpr int planet = 2;
constexpr float planetx = 400, planety = 2400, planetz = 4500, planetsize = 1400;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 250;
constexpr float panticks = 150;
constexpr float frigatedelay = 1400;  // the fight → the frigate jumps in
enum step {
    intro1 = 0,   // briefing line 2, pan to the capital ships
    arrival = 1,  // the player and HMS Cannon engage
    firstclash = 3,
    frigate = 4,  // until one capital ship is down
    lastone = 5,  // bombers, until voziro1 is destroyed
    over = 6
};

const char* const briefing[] = {
    "Voziro Capital ships have arrived.",
    "Engage and destroy them with support from HMS Cannon",
};

int cannonlost = 0;

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

}  // namespace

void setup_mission23() {
    friend1 = makemissiongroup();  // HMS Cannon and the wing
    voziro1 = makemissiongroup();  // the capital ships
    voziro2 = makemissiongroup();  // their fighter screen
    voziro3 = makemissiongroup();  // bombers
    cannonlost = 0;

    voziroship1 = makecast(battlecruiser, voziro1);
    voziroship2 = makecast(carrier, voziro1);
    ships[voziroship2].launchesleft = carrierlaunches;
    for (const castunit& c : screen) {
        makeship2(c.x, c.y, c.heading, c.type, voziro2, 0, 0, 0);
    }
    ufship1 = makecast(cannon, friend1);
    actors[ufship1].parked = 1;
    for (const castunit& c : wing) {
        actors[makecast(c, friend1)].parked = 1;
    }
    setenemies(friend1, {voziro1, voziro2, voziro3});
    setenemies(voziro1, {friend1});
    setenemies(voziro3, {friend1});
    spawner1 = makewave(bomberwave, voziro3);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(0, 1800, panticks);
    makeradarping(battlecruiser.x, battlecruiser.y);
    makeradarping(carrier.x, carrier.y);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(1);
    changebkg(skybox);
}

void mission23_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(cannon.x, cannon.y, panticks);
                narrationmessage(briefing[1]);
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                movecameratoplayer(200);
                unparkgroup(friend1);
                arriveplayer();
                speechmessage("HMS Cannon", "Cannon here. I'll take the cruiser's fire, you go for their engines.");
                startmusic(3);
                gotostep(firstclash);
            }
            break;
        case firstclash:
            if (missiontime > frigatedelay || voziro2->destroyed == 1) {
                voziroship3 = makecast(guardfrigate, voziro1);
                warpin(voziroship3);
                makeradarping(guardfrigate.x, guardfrigate.y);
                speechmessage("HMS Cannon", "A Voziro frigate jumping in to cover them. It goes down too!");
                gotostep(frigate);
            }
            break;
        case frigate:
            if (shiplost(voziroship1) || shiplost(voziroship2)) {
                spawner1->left = bomberwave.count;
                makeradarping(bomberwave.x1, 0);
                speechmessage("HMS Cannon", "One capital ship down! Their bombers are coming from the west!");
                startmusic(4);
                gotostep(lastone);
            }
            break;
        default:
            break;
    }
    if (missionpart >= firstclash && missionpart < over && voziro1->destroyed == 1) {
        spawner1->left = 0;
        speechmessage("HMS Cannon", "Both capital ships destroyed! Fine shooting, Verozer.");
        endmission(1);
        gotostep(over);
    }
    if (cannonlost == 0 && shiplost(ufship1)) {
        cannonlost = 1;
        speechmessage("Alpha 2", "We lost HMS Cannon! It's down to us now!");
    }
}

}  // namespace game
