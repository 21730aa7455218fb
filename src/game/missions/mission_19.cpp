// Mission 19 "Capture": a Voziro factory behind a mine field, guarded by a destroyer and fighters. The
// player clears the guard and the mines, then brings the factory's shields down: the factory is disabled
// (its guns fall silent and it counts as captured, so no gun aims at it) and two APCs fly in to board it.
// From the first docking (step 8) the APCs hold for 3800 ticks against Voziro raids. Lost when any APC is
// destroyed at step 8, or when the factory is destroyed.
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

constexpr int factorytype = 32;  // a VoziroSpaceStation: the factory to capture
constexpr int vozirofighter = 2, vozirobomber = 10, voziromine = 6, voziroadvanced = 19, vozirodestroyer = 22;
constexpr int uffighter = 3, apctype = 21;

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit factory{factorytype, 0, 1600, 0};  // voziroship1
constexpr float factoryshield = 3000.0f;              // its shields have been weakened by our scouts
constexpr castunit playerstart{1, 0, -2000, 0};
constexpr std::array<castunit, 2> wing{{{uffighter, -200, -2100, 0}, {uffighter, 200, -2100, 0}}};
// The factory's guard (voziro2): a destroyer and its fighters in front of the factory.
constexpr std::array<castunit, 7> guard{{
    {vozirodestroyer, 500, 1000, 180},
    {vozirofighter, -500, 1100, 180},
    {vozirofighter, -350, 1000, 180},
    {vozirofighter, 350, 1000, 180},
    {vozirofighter, 800, 1300, 180},
    {voziroadvanced, -200, 900, 180},
    {voziroadvanced, 200, 900, 180},
}};
// The mine field (voziro3): two staggered rows across the approach.
constexpr int minesperrow = 7;
constexpr float minefirstx = -1200, minestepx = 400, minerow1y = 200, minerow2y = 550, minerow2shift = 200;
// Bombers that warp in once the guard is gone (voziro4).
constexpr std::array<castunit, 4> bombers{{
    {vozirobomber, -1800, 600, 120},
    {vozirobomber, -1900, 400, 120},
    {vozirobomber, 1800, 600, -120},
    {vozirobomber, 1900, 400, -120},
}};
constexpr std::array<castunit, 2> apcs{{{apctype, -250, -900, 0}, {apctype, 250, -900, 0}}};
constexpr float dockrange = 320.0f;  // an APC this close to the factory's centre has docked
// Raids on the APCs during the hold (voziro5), from both sides of the factory.
constexpr float raidx1 = -2600, raidy1 = 1000, raidx2 = -2300, raidy2 = 2400;
constexpr int raidcount = 36, raidalive = 5;
constexpr float raidinterval = 150;
constexpr castunit lateraider{vozirodestroyer, 2400, 2200, -135};  // voziroship2, halfway through the hold

// Backdrop: a ringed planet beyond the factory.
constexpr int skybox = 4;
constexpr int planet = 2;
constexpr float planetx = 900, planety = 2000, planetz = 4500, planetsize = 1000;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 250;
constexpr float panticks = 150;
constexpr float holdticks = 3800;        // step 8 runs this long before the factory is ours
constexpr float lateraiderticks = 1900;  // halfway through the hold
enum step {
    intro1 = 0,      // briefing line 2, pan to the factory
    intro2 = 1,      // briefing line 3
    arrival = 2,     // briefing line 4, the player and the wing warp in
    guardfight = 3,  // until the guard is gone
    clearfield = 4,  // bombers and the mines
    shields = 5,     // until the factory's shields are down
    approach = 6,    // the APCs fly in
    hold = 8,        // the capture: 3800 ticks
    over = 9
};

const char* const briefing[] = {
    "We will capture this Voziro factory and learn their secrets.",
    "Destroy defending Voziro ships, clear mine field and disable factory's shields.",
    "Then defend APCs as they commence capture operation.",
    "The Factory and APCs must survive.",
};

boardingparty boarding;
int lateraidersent = 0;

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

}  // namespace

void setup_mission19() {
    friend1 = makemissiongroup();  // the player's wing
    friend2 = makemissiongroup();  // the APCs
    voziro1 = makemissiongroup();  // the factory
    voziro2 = makemissiongroup();  // its guard
    voziro3 = makemissiongroup();  // the mines
    voziro4 = makemissiongroup();  // bombers
    voziro5 = makemissiongroup();  // raids during the hold
    apcsalive = 0;
    apcdocked = 0;
    docktime = 0;
    lateraidersent = 0;

    voziroship1 = makecast(factory, voziro1);
    ships[voziroship1].shield = factoryshield;
    boarding = boardingparty{};
    boarding.target = voziroship1;
    boarding.dockrange = dockrange;
    autopilotspare = voziroship1;  // the scripted autopilot clears the guard and the mines first
    for (const castunit& c : guard) {
        makecast(c, voziro2);
    }
    for (int n = 0; n < minesperrow; ++n) {
        const float x = minefirstx + minestepx * static_cast<float>(n);
        makeship2(x, minerow1y, 0, voziromine, voziro3, 0, 0, 0);
        makeship2(x + minerow2shift, minerow2y, 0, voziromine, voziro3, 0, 0, 0);
    }
    for (const castunit& c : wing) {
        actors[makecast(c, friend1)].parked = 1;
    }
    setenemies(friend1, {voziro2, voziro4, voziro5});
    setenemies(voziro5, {friend2, friend1});  // the raiders go for the APCs first
    setenemies(voziro4, {friend1});
    spawner1 = makespawner(raidx1, raidy1, raidx2, raidy2, voziro5, vozirofighter, raidinterval, 90, 1, raidalive, 0);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    // The first lines show what they name: the factory, then its mine field and guard.
    movecamera(factory.x, factory.y - 100, panticks);  // the factory whole, below the title
    makeradarping(factory.x, factory.y);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(1);
    changebkg(skybox);
}

void mission19_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(0, (minerow1y + minerow2y) / 2, panticks);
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
                narrationmessage(briefing[3]);
                movecameratoplayer(200);
                unparkgroup(friend1);
                arriveplayer();
                speechmessage("APC Bravo", "APCs standing by. Mind those mines on your way in.");
                startmusic(3);
                gotostep(guardfight);
            }
            break;
        case guardfight:
            if (voziro2->destroyed == 1) {
                for (const castunit& c : bombers) {
                    warpin(makecast(c, voziro4));
                }
                makeradarping(bombers[0].x, bombers[0].y);
                makeradarping(bombers[2].x, bombers[2].y);
                speechmessage("Alpha 2", "Guard is down, but bombers are jumping in on both flanks!");
                gotostep(clearfield);
            }
            break;
        case clearfield:
            if (voziro3->destroyed == 1 && voziro4->destroyed == 1) {
                autopilotspare = 0;
                autopilottarget = voziroship1;
                speechmessage("APC Bravo", "Path is clear. Now knock out the factory's shields, not its hull!");
                gotostep(shields);
            }
            break;
        case shields:
            if (!shiplost(voziroship1) && ships[voziroship1].shield <= 0) {
                captureship(voziroship1);  // its guns fall silent and it changes hands
                autopilottarget = 0;
                autopilotspare = voziroship1;
                for (const castunit& c : apcs) {
                    addapc(boarding, makecast(c, friend2));
                }
                makeradarping(apcs[0].x, apcs[0].y);
                speechmessage("APC Bravo", "Shields are down! APCs moving in.");
                gotostep(approach);
            }
            break;
        case approach:
            apcsalive = boarding.count - apcsdestroyed(boarding);
            if (apcsdocked(boarding, true) || apcsdestroyed(boarding) > 0) {  // docked APCs hold still alongside
                apcdocked = 1;
                spawner1->left = raidcount;
                makeradarping((raidx1 + raidx2) / 2, (raidy1 + raidy2) / 2);
                speechmessage("APC Bravo", "We're docked! Capture under way. Keep them off us!");
                startmusic(4);
                gotostep(hold);
            }
            break;
        case hold:
            apcsdocked(boarding, true);
            apcsalive = boarding.count - apcsdestroyed(boarding);
            docktime = missiontime;
            if (lateraidersent == 0 && missiontime > lateraiderticks) {
                lateraidersent = 1;
                voziroship2 = makecast(lateraider, voziro5);
                warpin(voziroship2);
                makeradarping(lateraider.x, lateraider.y);
                speechmessage("Alpha 2", "Voziro destroyer inbound from the north-east!");
            }
            if (apcsdestroyed(boarding) > 0 && endmissiontime == 0.0f) {
                speechmessage("APC Bravo", "We lost an APC! The capture has failed!");
                endmission(0);
                gotostep(over);
            } else if (missiontime > holdticks) {
                spawner1->left = 0;
                speechmessage("APC Bravo", "The factory is ours! Its secrets are in our hands.");
                endmission(1);
                gotostep(over);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f && shiplost(voziroship1)) {
        speechmessage("APC Bravo", "The factory is destroyed! There is nothing left to capture.");
        endmission(0);
    }
}

}  // namespace game
