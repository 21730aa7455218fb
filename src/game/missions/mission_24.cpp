// Mission 24 "Under Pressure": a lone Voziro cruiser (voziroship1) is being resupplied by two transports;
// while a transport lies alongside, the cruiser's shield is topped up. From the player's arrival (step 8)
// the clock runs: the cruiser's fighters scramble, the transports break away, advanced fighters join in,
// and when step 8 has run 3600 ticks the Voziro reinforcements arrive and the mission is lost. Won as soon
// as voziroship1 is destroyed.
#include <array>
#include <cmath>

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

constexpr int vozirocruiser = 17, vozirotransport = 14, vozirofighter = 2, voziroadvanced = 19, vozirobattleship = 37,
              vozirodestroyer = 22;
constexpr int uffighter = 3;

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit cruiser{vozirocruiser, 200, 1200, -90};  // voziroship1
constexpr std::array<castunit, 2> transports{{{vozirotransport, 200, 1500, -90}, {vozirotransport, 200, 900, -90}}};
constexpr float cruiserhullshare = 0.3f;    // it limps in from an earlier fight: hull at 30 %, shields spent
constexpr float transporthullshare = 0.4f;  // light cargo haulers, unshielded, not the type's armoured ones
constexpr float resupplyrange = 500;        // a transport this close tops up the cruiser's shield
constexpr float resupplyrate = 0.5f;        // shield per tick per transport alongside, once the clock runs
constexpr std::array<castunit, 4> pickets{{
    {vozirofighter, -400, 800, 180},
    {vozirofighter, -400, 1600, 180},
    {vozirofighter, 800, 800, 180},
    {vozirofighter, 800, 1600, 180},
}};
constexpr castunit playerstart{1, -1500, -1500, 45};
constexpr std::array<castunit, 2> wing{{{uffighter, -1700, -1400, 45}, {uffighter, -1400, -1700, 45}}};
constexpr float transportexitx = 2600;  // where the transports break away to

constexpr wave scramble{-200, 1000, 600, 1400, 180, vozirofighter, 80, 5, 12};   // from the cruiser's hangar
constexpr wave advanced{1800, -300, 2200, 300, -90, voziroadvanced, 110, 3, 8};  // from the east
// The reinforcements that end the mission.
constexpr std::array<castunit, 3> reinforcements{{
    {vozirobattleship, -1800, 2000, 135},
    {vozirodestroyer, 1800, 2000, -135},
    {vozirodestroyer, 0, -2200, 0},
}};

// Backdrop: a gas giant the cruiser orbits.
constexpr int skybox = 5;
constexpr int planet = 3;
constexpr float planetx = 700, planety = 1600, planetz = 4000, planetsize = 1500;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 250;
constexpr float panticks = 150;
constexpr float timelimit = 3600;       // step 8 runs this long before the reinforcements arrive
constexpr float scrambleat = 600;       // the cruiser's fighters scramble
constexpr float breakawayat = 1500;     // the transports break away
constexpr float advancedat = 2100;      // advanced fighters come
constexpr float finalwarningat = 3000;  // the reinforcements are on long-range scan
enum step {
    intro1 = 0,   // briefing line 2, pan to the cruiser
    intro2 = 1,   // briefing line 3
    arrival = 2,  // the player warps in
    clock = 8,    // the timed attack
    over = 9
};

const char* const briefing[] = {
    "A single Voziro Crusier is being resupplied",
    "Supporting Voziro forces will arrive shortly in 3 minutes",
    "Destroy the Cruisier before they arrive.",
};

std::array<int, 2> transportunits{};
int stage = 0;  // timed events of step 8 already done

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

// Transports alongside the cruiser top up its shield.
void resupply() {
    if (!unitalive(voziroship1)) {
        return;
    }
    ship& c = ships[voziroship1];
    for (int t : transportunits) {
        if (unitalive(t) &&
            std::hypot(actors[t].x - actors[voziroship1].x, actors[t].y - actors[voziroship1].y) < resupplyrange) {
            c.shield = std::fmin(c.maxshield, c.shield + resupplyrate * fl.speedfactor);
        }
    }
}

// Once broken away, the transports run east and jump out past the exit line.
void breakaway() {
    for (int t : transportunits) {
        if (!unitalive(t) || ships[t].warptimer > 0) {
            continue;
        }
        if (actors[t].x > transportexitx) {
            warpout(t);
        } else {
            flyto(t, transportexitx + 400, actors[t].y);
        }
    }
}

}  // namespace

void setup_mission24() {
    friend1 = makemissiongroup();  // the wing
    voziro1 = makemissiongroup();  // the cruiser
    voziro2 = makemissiongroup();  // transports
    voziro3 = makemissiongroup();  // pickets and scrambled fighters
    voziro4 = makemissiongroup();  // advanced fighters
    voziro5 = makemissiongroup();  // reinforcements
    stage = 0;

    voziroship1 = makecast(cruiser, voziro1);
    ships[voziroship1].hull = ships[voziroship1].maxhull * cruiserhullshare;
    ships[voziroship1].shield = 0;
    ships[voziroship1].stationary = 1;  // held alongside the transports until they break away
    for (size_t n = 0; n < transports.size(); ++n) {
        transportunits[n] = makecast(transports[n], voziro2);
        ship& t = ships[transportunits[n]];
        t.stationary = 1;  // docked alongside
        t.maxhull = t.hull = t.maxhull * transporthullshare;
        t.maxshield = t.shield = 0;
    }
    for (const castunit& c : pickets) {
        makeship2(c.x, c.y, c.heading, c.type, voziro3, 0, 0, 0);
    }
    for (const castunit& c : wing) {
        actors[makecast(c, friend1)].parked = 1;
    }
    setenemies(friend1, {voziro3, voziro4, voziro1});
    spawner1 = makewave(scramble, voziro3);
    spawner2 = makewave(advanced, voziro4);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    // The first line names the cruiser and its transports: the camera pans to them at once.
    movecamera(cruiser.x, cruiser.y, panticks);
    makeradarping(cruiser.x, cruiser.y);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(2);
    changebkg(skybox);
}

void mission24_runtime() {
    if (missionpart == clock) {
        resupply();
    }
    // The scripted autopilot's objective: a transport still alongside the cruiser, then the cruiser.
    autopilottarget = voziroship1;
    for (int t : transportunits) {
        if (unitalive(t) && ships[t].stationary) {
            autopilottarget = t;
        }
    }
    if (stage >= 2) {
        breakaway();
    }
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                narrationmessage(briefing[1]);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage(briefing[2]);
                movecameratoplayer(200);
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                arriveplayer();
                unparkgroup(friend1);
                speechmessage("Alpha 2", "Clock's running. Hit the transports first or its shields keep coming back!");
                startmusic(3);
                gotostep(clock);
            }
            break;
        case clock:
            if (stage == 0 && missiontime > scrambleat) {
                stage = 1;
                spawner1->left = scramble.count;
                makeradarping(cruiser.x, cruiser.y);
                speechmessage("Alpha 2", "The cruiser is launching fighters!");
            } else if (stage == 1 && missiontime > breakawayat) {
                stage = 2;
                if (unitalive(voziroship1)) {
                    ships[voziroship1].stationary = 0;
                }
                for (int t : transportunits) {
                    if (unitalive(t)) {
                        ships[t].stationary = 0;
                    }
                }
                speechmessage("Alpha 2", "Transports are breaking away. Two minutes left!");
            } else if (stage == 2 && missiontime > advancedat) {
                stage = 3;
                spawner2->left = advanced.count;
                makeradarping(advanced.x1, 0);
                speechmessage("Alpha 2", "Advanced fighters from the east! Ignore them, get that cruiser!");
                startmusic(4);
            } else if (stage == 3 && missiontime > finalwarningat) {
                stage = 4;
                for (const castunit& c : reinforcements) {
                    makeradarping(c.x, c.y);
                }
                speechmessage("Alpha 2", "Reinforcements on long range scan! Thirty seconds!");
            }
            if (missiontime > timelimit && endmissiontime == 0.0f) {
                for (const castunit& c : reinforcements) {
                    warpin(makecast(c, voziro5));
                }
                speechmessage("Alpha 2", "They're here! We're out of time, pull out!");
                endmission(0);
                gotostep(over);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f && shiplost(voziroship1)) {
        spawner1->left = 0;
        spawner2->left = 0;
        speechmessage("Alpha 2", "The cruiser is breaking up! Let's get out before their friends arrive.");
        endmission(1);
        gotostep(over);
    }
}

}  // namespace game
