// Mission 18 "Search": the player flies the weaponless spy shuttle (player kind 3: the radar shows only
// its own blip) into a nebula where three Voziro factories hide. A factory stays unseen until the shuttle
// comes within scanning range; then it shows, is pinged on the radar and its guard wakes up. Each find
// stirs the Voziro more (patrols, then a hunter destroyer). Won once all three are found and 400 more
// ticks have passed (the shuttle's data is sent home); lost only by the player's death.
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

constexpr int spyshuttle = 3;  // player kind 3: the UFShuttle of type 47, no weapons
constexpr int factorytype = 32;  // a VoziroSpaceStation serves as factory
constexpr int vozirofighter = 2, voziroadvanced = 19, vozirodestroyer = 22;

struct placement {
    float x, y;
};
// The hidden factories, deep in the nebula in three directions from the entry point.
constexpr std::array<placement, 3> factories{{{-1900, 1500}, {2100, 900}, {300, 2600}}};
constexpr float scanrange = 450.0f;     // the shuttle finds a factory when this close to its centre
constexpr float guardradius = 700.0f;   // each factory's guard keeps to this area around it
constexpr std::array<placement, 2> guardoffsets{{{-250, -300}, {250, -300}}};  // two fighters per factory
constexpr placement playerstart{0, -2200};
constexpr placement nebulacentre{0, 1000};  // the pan shows the heart of the nebula

// Patrols stirred up by the finds: fighters sweep the nebula from the top edge.
constexpr float patrolx1 = -2200, patroly1 = 2600, patrolx2 = 2200, patroly2 = 2900;
constexpr int patrolcount = 12, patrolalive = 4;
constexpr float patrolinterval = 220;
constexpr placement hunter{2400, -1800};  // a destroyer that comes looking for the shuttle

// Backdrop: dark sky, a gas giant behind the nebula, the nebula drawn over the field.
constexpr int skybox = 5;
constexpr int planet = 3;
constexpr float planetx = -900, planety = 1400, planetz = 4500, planetsize = 1300;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 260;
constexpr float panticks = 150;
constexpr float sendticks = 400;  // after the third find, the data goes home
enum step {
    intro1 = 0,      // briefing line 2, pan over the nebula
    intro2 = 1,      // briefing line 3, back to the shuttle
    launch = 2,      // the shuttle warps in
    search = 3,      // until all three are found
    sending = 4,     // 400 ticks after the last find
    done = 5
};

const char* const briefing[] = {
    "3 Voziro factories are hidden in this nebula.",
    "Pilot a spy shuttle into the nebula and find all 3 factories.",
    "Spy shuttles have no weaponry, do not engage the enemy.",
};

std::array<int, 3> factoryunits{};
std::array<missiongroup*, 3> guards{};

float apart(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

int foundcount() { return found1 + found2 + found3; }

int& foundflag(int n) {
    if (n == 0) {
        return found1;
    }
    return n == 1 ? found2 : found3;
}

// The next factory still hidden, nearest the shuttle first, as the autopilot's search point.
void aimautopilot() {
    int best = -1;
    float bestd = 1.0e9f;
    for (int n = 0; n < 3; ++n) {
        if (foundflag(n) == 0 && unitalive(playernum)) {
            const float d = apart(actors[playernum].x, actors[playernum].y, factories[n].x, factories[n].y);
            if (d < bestd) {
                bestd = d;
                best = n;
            }
        }
    }
    autopilotpoint = best >= 0 ? 1 : 0;
    if (best >= 0) {
        autopilotpointx = factories[best].x;
        autopilotpointy = factories[best].y;
    } else {
        autopilotpointx = playerstart.x;  // all found: back towards the entry point
        autopilotpointy = playerstart.y;
        autopilotpoint = 1;
    }
}

// A factory the shuttle has come near: it shows, is pinged, and its guard wakes.
void findfactory(int n) {
    foundflag(n) = 1;
    const int f = factoryunits[n];
    actors[f].parked = 0;
    makeradarping(factories[n].x, factories[n].y);
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && ships[i].group == guards[n] && actors[i].parked) {
            actors[i].parked = 0;
        }
    }
    switch (foundcount()) {
        case 1:
            speechmessage("UFS Odin", "Factory one located! Scans recorded. Keep moving, Verozer.");
            spawner1->left = patrolcount;
            makeradarping(0, patroly1);
            break;
        case 2:
            speechmessage("UFS Odin", "That's two. They know something is out there, a destroyer is hunting you!");
            voziroship1 = makeship2(hunter.x, hunter.y, -45, vozirodestroyer, voziro2, 0, 1, 0);
            warpin(voziroship1);
            makeradarping(hunter.x, hunter.y);
            break;
        default:
            speechmessage("UFS Odin", "All three factories found! Hold on while we download your scans.");
            startmusic(1);
            break;
    }
}

}  // namespace

void setup_mission18() {
    voziro1 = makemissiongroup();  // patrols
    voziro2 = makemissiongroup();  // the hunter
    found1 = found2 = found3 = 0;
    for (int n = 0; n < 3; ++n) {
        guards[n] = makemissiongroup();
        guards[n]->area = makewaypoint(factories[n].x, factories[n].y, guardradius, guardradius, 0);
        factoryunits[n] = makeship2(factories[n].x, factories[n].y, 0, factorytype, guards[n], 0, 1, 0);
        actors[factoryunits[n]].parked = 1;  // unseen inside the nebula until scanned
        for (const placement& g : guardoffsets) {
            const int k = n == 1 ? voziroadvanced : vozirofighter;
            const int i = makeship2(factories[n].x + g.x, factories[n].y + g.y, 180, k, guards[n], 0, 0, 0);
            actors[i].parked = 1;  // asleep until their factory is found
        }
    }
    spawner1 = makespawner(patrolx1, patroly1, patrolx2, patroly2, voziro1, vozirofighter, patrolinterval, 180, 1,
                           patrolalive, 0);

    makeparkedplayer(playerstart.x, playerstart.y, 0, spyshuttle);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(playerstart.x, playerstart.y + 600, 1);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(2);
    changebkg(skybox);
    gascloudon();
}

void mission18_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(nebulacentre.x, nebulacentre.y, panticks);
                narrationmessage(briefing[1]);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage(briefing[2]);
                movecameratoplayer(200);
                gotostep(launch);
            }
            break;
        case launch:
            if (missiontime > introline) {
                arriveplayer();
                speechmessage("UFS Odin", "Spy shuttle away. Stay quiet in there and let the sensors do the work.");
                startmusic(3);
                gotostep(search);
            }
            break;
        case search:
            for (int n = 0; n < 3; ++n) {
                if (foundflag(n) == 0 && unitalive(playernum) &&
                    apart(actors[playernum].x, actors[playernum].y, factories[n].x, factories[n].y) < scanrange) {
                    findfactory(n);
                }
            }
            if (foundcount() == 3) {
                spawner1->left = 0;
                gotostep(sending);
            }
            break;
        case sending:
            if (missiontime > sendticks) {
                speechmessage("UFS Odin", "Download complete. Now we know where to strike. Bring her home.");
                endmission(1);
                gotostep(done);
            }
            break;
        default:
            break;
    }
    if (missionpart >= launch) {
        aimautopilot();
    }
}

}  // namespace game
