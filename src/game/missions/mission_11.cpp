// Mission 11 "Under Siege": a Voziro blockade of six capital ships holds Apocalypse Outpost. Three of them
// sit before the outpost with a fighter screen; once the first line thins, the other three jump in behind
// the player. Destroying all six breaks the siege and the supply convoy arrives.
#include <array>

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

// One unit of the cast: unit type, position and heading.
struct castunit {
    int type;
    float x, y, heading;
};

// Apocalypse Outpost (a UFSpaceStation) at the top of the field; it is never destroyed in this mission.
constexpr castunit outpost{31, 0.0f, 1900.0f, 180.0f};
// The player, parked in the south for the intro.
constexpr castunit playerstart{1, 0.0f, -2000.0f, 0.0f};
// The blockade: the first line before the outpost, the second line warps in at step 3.
constexpr std::array<castunit, 6> blockade{{
    {17, 0.0f, 900.0f, 180.0f},      // VoziroCruiser, centre of the first line
    {22, -900.0f, 700.0f, 180.0f},   // VoziroDestroyer, west
    {22, 900.0f, 700.0f, 180.0f},    // VoziroDestroyer, east
    {34, -1400.0f, -700.0f, 90.0f},  // VoziroFrigate, second line west
    {12, 1400.0f, -700.0f, -90.0f},  // VoziroCorvette, second line east
    {12, 0.0f, -1300.0f, 0.0f},      // VoziroCorvette, second line behind the player
}};
constexpr int firstline = 3;  // blockade[0 … 2] are in place from the start
// The outpost's fighter wing joining the player.
constexpr std::array<castunit, 2> outpostwing{{{3, -150.0f, -1900.0f, 0.0f}, {3, 150.0f, -1900.0f, 0.0f}}};
// Supply convoy arriving once the siege is broken.
constexpr std::array<castunit, 2> convoy{{{16, -300.0f, -1500.0f, 0.0f}, {16, 300.0f, -1500.0f, 0.0f}}};

// Voziro fighter screen launched around the first line.
constexpr float screenx1 = -1200.0f, screeny1 = 500.0f, screenx2 = 1200.0f, screeny2 = 1200.0f;
constexpr int screenfighters = 40;  // fighters in the screen over the whole fight
constexpr int screenalive = 8;      // at most this many at once
constexpr float screeninterval = 150.0f;

constexpr float introstep = 250.0f;  // ticks between the intro's camera moves and lines
constexpr float panticks = 150.0f;   // camera pan duration
constexpr float winticks = 250.0f;   // step 6 runs this long before the mission is won
constexpr int firstlinelost = 2;     // the second line jumps in when this many capital ships are down

const char* const briefing[] = {
    "Apocalypse Outpost is under siege. A Voziro blockade is preventing resupply.",
    "Destroy all 6 Voziro capital ships.",
};

std::array<int, 6> capitalships{};  // actor indices of the blockade (voziroship1 … 6)

int capitalslost() {
    int n = 0;
    for (int i : capitalships) {
        n += unitlost(i) ? 1 : 0;
    }
    return n;
}

}  // namespace

void setup_mission11() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();

    ufship1 = makeship2(outpost.x, outpost.y, outpost.heading, outpost.type, friend1, 0, 1, 0);
    ships[ufship1].invulnerable = 1;  // the outpost's hull holds; the siege is the player's to break
    for (size_t n = 0; n < blockade.size(); ++n) {
        const castunit& c = blockade[n];
        capitalships[n] = makeship2(c.x, c.y, c.heading, c.type, voziro1, 0, 1, 0);
        if (n >= firstline) {
            actors[capitalships[n]].parked = 1;
        }
    }
    voziroship1 = capitalships[0];
    voziroship2 = capitalships[1];
    voziroship3 = capitalships[2];
    voziroship4 = capitalships[3];
    voziroship5 = capitalships[4];
    voziroship6 = capitalships[5];
    for (const castunit& c : outpostwing) {
        actors[makeship2(c.x, c.y, c.heading, c.type, friend1, 0, 1, 0)].parked = 1;
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    setenemies(voziro2, {friend1});
    spawner1 =
        makespawner(screenx1, screeny1, screenx2, screeny2, voziro2, 2, screeninterval, 180.0f, 1, screenalive, 0);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    // The first line names the outpost: the camera pans to it at once.
    movecamera(outpost.x, outpost.y, panticks);
    makeradarping(outpost.x, outpost.y);
    narrationmessage(briefing[0]);
    makebkgobject(3, -600.0f, 1500.0f, 4000.0f, 900.0f, 900.0f);  // the planet the outpost guards
    makebkgobject(8, 700.0f, -400.0f, 1500.0f, 80.0f, 80.0f);     // wreckage of earlier supply runs
    startmusic(1);
    changebkg(3);
}

void mission11_runtime() {
    switch (missionpart) {
        case 0:  // the besieged outpost speaks
            if (missiontime > introstep) {
                speechmessage("Apocalypse Outpost",
                              "Three capital ships sit right on our doorstep. We can't get a thing through.");
                gotostep(1);
            }
            break;
        case 1:  // the first line of the blockade
            if (missiontime > introstep) {
                movecamera(blockade[0].x, blockade[0].y, panticks);
                makeradarping(blockade[0].x, blockade[0].y);
                narrationmessage(briefing[1]);
                gotostep(2);
            }
            break;
        case 2:  // the player and the outpost's wing arrive; the fighter screen launches
            if (missiontime > introstep) {
                movecameratoplayer(200.0f);
                unparkgroup(friend1);
                unparkwarp(playernum);
                spawner1->left = screenfighters;
                speechmessage("Apocalypse Outpost",
                              "Verozer, the fighter screen is launching. Take out those capital ships!");
                startmusic(3);
                gotostep(3);
            }
            break;
        case 3:  // the first line thins: the second line jumps in around the player
            if (capitalslost() >= firstlinelost) {
                for (size_t n = firstline; n < capitalships.size(); ++n) {
                    unparkwarp(capitalships[n]);
                    makeradarping(blockade[n].x, blockade[n].y);
                }
                speechmessage("Apocalypse Outpost", "More capital ships dropping out of hyperspace behind you!");
                gotostep(4);
            }
            break;
        case 4:  // all six capital ships destroyed
            if (capitalslost() == static_cast<int>(capitalships.size())) {
                spawner1->left = 0;
                speechmessage("Apocalypse Outpost", "The blockade is broken! Calling in the supply convoy.");
                gotostep(5);
            }
            break;
        case 5:  // the supply convoy arrives
            if (missiontime > introstep) {
                for (const castunit& c : convoy) {
                    warpin(makeship2(c.x, c.y, c.heading, c.type, friend1, 0, 0, 0));
                }
                makeradarping(0.0f, convoy[0].y);
                speechmessage("Supply Convoy", "Thanks Verozer. Apocalypse Outpost will hold now.");
                gotostep(6);
            }
            break;
        case 6:
            if (missiontime > winticks) {
                endmission(1);
                gotostep(7);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
