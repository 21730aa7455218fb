// Mission 20 "Solid Defense": the factory captured in the last mission now flies our colours, and the
// Voziro come to destroy it. The player and HMS Battalion hold it through rising waves: fighters, then
// bombers from the east, then two destroyers, and at last a cruiser group (voziro4). Delta flight, a UF
// bomber wing, comes out of hyperspace to help against the big ships, and again with the final assault.
// Won when voziro4 is destroyed at step 8; lost when the factory (ufship1) or HMS Battalion (ufship2) is
// destroyed.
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

constexpr int factorytype = 32;  // the captured VoziroSpaceStation
constexpr int ufbattlecruiser = 24, uffighter = 3, ufbomber = 13;
constexpr int vozirofighter = 2, vozirobomber = 10, vozirodestroyer = 22, vozirocruiser = 17, vozirofrigate = 34;
constexpr int ourfaction = 1, theirfaction = 2;

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit factory{factorytype, 0, 0, 0};               // ufship1
constexpr float factoryshield = 10000, factoryhull = 4000;      // refitted by our engineers since the capture
constexpr castunit battalion{ufbattlecruiser, -500, -400, 90};  // HMS Battalion, ufship2
constexpr castunit playerstart{1, 0, -900, 0};
constexpr std::array<castunit, 2> wing{{{uffighter, -300, 400, 0}, {uffighter, 300, 400, 0}}};
constexpr float defenceradius = 900;  // the defenders keep near the factory

struct wave {
    float x1, y1, x2, y2;  // launch box
    float heading;
    int type;
    float interval;
    int maxalive, count;
};
constexpr wave fighterwave{-1800, 1900, 1800, 2300, 180, vozirofighter, 90, 6, 24};  // from the north
constexpr wave bomberwave{2200, -800, 2500, 800, -90, vozirobomber, 140, 4, 12};     // from the east
constexpr std::array<castunit, 2> destroyers{
    {{vozirodestroyer, -2200, 1500, 135}, {vozirodestroyer, 2200, 1500, -135}}};
// The final assault (voziro4): a cruiser and a frigate from the north-west.
constexpr castunit cruiser{vozirocruiser, -1600, 2000, 150};
constexpr castunit frigate{vozirofrigate, -900, 2300, 160};
// Big ships drop out of hyperspace with their shields still down; the frigate has run its hyperdrive
// hardest to keep up with the cruiser and arrives with almost none (the factory's guns and ours cannot get
// through a frigate's full shield and a cruiser in time).
constexpr float assaultshieldshare = 0.3f;
constexpr float frigateshieldshare = 0.1f;
// Delta flight: four UF bombers that come out of hyperspace south of the factory once the destroyers are
// in, and four more with the final assault. Their bombs are what breaks the big ships before the factory
// falls; the player's guns alone do not.
constexpr std::array<castunit, 4> deltaflight{
    {{ufbomber, -200, -300, 0}, {ufbomber, -70, -300, 0}, {ufbomber, 60, -300, 0}, {ufbomber, 190, -300, 0}}};

// Backdrop: the factory's home system, a planet low on the left.
constexpr int skybox = 4;
constexpr int planet = 5;
constexpr float planetx = -1200, planety = -900, planetz = 4500, planetsize = 1200;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 250;
constexpr float panticks = 150;
constexpr float bomberdelay = 1200;     // fighters → bombers
constexpr float destroyerdelay = 1200;  // bombers → destroyers
constexpr float deltadelay = 300;       // destroyers → Delta flight; the final assault → its second flight
constexpr float assaultdelay = 2100;    // Delta flight → the final assault, at the latest
enum step {
    intro1 = 0,          // briefing line 2, pan to HMS Battalion
    arrival = 1,         // the player warps in, the first fighters come
    fighters = 3,        // until the bombers come
    bombers = 4,         // until the destroyers come
    destroyerfight = 5,  // until Delta flight comes
    deltafight = 6,      // until the destroyers are down or the final assault comes
    assault = 7,         // until Delta flight's second wave comes
    holdout = 8,         // until voziro4 is destroyed
    over = 9
};

const char* const briefing[] = {
    "The Voziro will attempt to destroy the captured factory.",
    "HMS Battalion will aid in protecting it.",
};

// Delta flight comes out of hyperspace south of the factory.
void warpdelta() {
    for (const castunit& c : deltaflight) {
        warpship(c.x, c.y, c.heading, c.type, friend3);
    }
}

// The scripted autopilot's priorities in the final assault: destroyers left at the factory, the frigate
// that makes for it, then the cruiser.
void assaulttarget() {
    autopilottarget = nearestmember(voziro3, factory.x, factory.y);
    if (autopilottarget == 0) {
        autopilottarget = unitalive(voziroship2) ? voziroship2 : voziroship1;
    }
}

spawner* makewave(const wave& w, missiongroup* g) {
    return makespawner(w.x1, w.y1, w.x2, w.y2, g, w.type, w.interval, w.heading, 1, w.maxalive, 0);
}

// The captured factory fights for us now.
void turnfactory(int i) {
    actortype& a = actors[i];
    for (int& h : a.hostile) {
        h = 0;
    }
    a.hostile[theirfaction] = 1;
    currentfactioninplay[a.faction]--;
    a.faction = ourfaction;
    currentfactioninplay[a.faction]++;
}

}  // namespace

void setup_mission20() {
    friend1 = makemissiongroup();  // the factory and the wing
    friend2 = makemissiongroup();  // HMS Battalion
    friend3 = makemissiongroup();  // Delta flight
    voziro1 = makemissiongroup();  // fighters
    voziro2 = makemissiongroup();  // bombers
    voziro3 = makemissiongroup();  // destroyers
    voziro4 = makemissiongroup();  // the final assault

    ufship1 = makeship2(factory.x, factory.y, factory.heading, factory.type, friend1, 0, 1, 0);
    turnfactory(ufship1);
    ships[ufship1].shield = ships[ufship1].maxshield = factoryshield;
    ships[ufship1].hull = ships[ufship1].maxhull = factoryhull;
    ufship2 = makeship2(battalion.x, battalion.y, battalion.heading, battalion.type, friend2, 0, 1, 0);
    for (const castunit& c : wing) {
        makeship2(c.x, c.y, c.heading, c.type, friend1, 0, 0, 0);
    }
    wp1 = makewaypoint(factory.x, factory.y, defenceradius, defenceradius, 0);
    friend1->area = wp1;
    friend2->area = wp1;
    setenemies(friend1, {voziro2, voziro3, voziro4, voziro1});
    setenemies(friend2, {voziro4, voziro3, voziro2, voziro1});  // the Battalion takes on the big ships
    for (missiongroup* g : {voziro1, voziro2, voziro3}) {
        setenemies(g, {friend1, friend2});
    }
    setenemies(voziro4, {friend1, friend2});
    setenemies(friend3, {voziro3, voziro4, voziro2, voziro1});  // Delta flight goes for the big ships
    spawner1 = makewave(fighterwave, voziro1);
    spawner2 = makewave(bomberwave, voziro2);

    playernum = makeplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    actors[playernum].parked = 1;

    cameramain.x = factory.x;
    cameramain.y = factory.y + 1500;
    movecamera(factory.x, factory.y, panticks);
    makeradarping(factory.x, factory.y);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(1);
    changebkg(skybox);
}

void mission20_runtime() {
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(battalion.x, battalion.y, panticks);
                narrationmessage(briefing[1]);
                speechmessage("HMS Battalion", "Battalion on station. Nothing gets near that factory.");
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                movecameratoplayer(200);
                arriveplayer();
                spawner1->left = fighterwave.count;
                makeradarping(0, fighterwave.y1);
                speechmessage("HMS Battalion", "Voziro fighters from the north. Here they come!");
                startmusic(3);
                gotostep(fighters);
            }
            break;
        case fighters:
            if (missiontime > bomberdelay) {
                spawner2->left = bomberwave.count;
                makeradarping(bomberwave.x1, 0);
                speechmessage("HMS Battalion",
                              "Bombers coming in from the east! Stop them before they reach the factory!");
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > destroyerdelay) {
                for (const castunit& c : destroyers) {
                    const int d = makeship2(c.x, c.y, c.heading, c.type, voziro3, 0, 1, 0);
                    ships[d].shield = ships[d].maxshield * assaultshieldshare;
                    warpin(d);
                    makeradarping(c.x, c.y);
                }
                speechmessage("HMS Battalion", "Two destroyers dropping out of hyperspace. Concentrate your fire!");
                gotostep(destroyerfight);
            }
            break;
        case destroyerfight:
            autopilottarget = nearestmember(voziro3, factory.x, factory.y);  // the scripted autopilot's priority
            if (missiontime > deltadelay) {
                warpdelta();
                speechmessage("Delta 1", "Delta flight with you, Battalion. Bombs on the destroyers!");
                gotostep(deltafight);
            }
            break;
        case deltafight:
            autopilottarget = nearestmember(voziro3, factory.x, factory.y);
            if (voziro3->destroyed == 1 || missiontime > assaultdelay) {
                voziroship1 = makeship2(cruiser.x, cruiser.y, cruiser.heading, cruiser.type, voziro4, 0, 1, 0);
                voziroship2 = makeship2(frigate.x, frigate.y, frigate.heading, frigate.type, voziro4, 0, 1, 0);
                ships[voziroship1].shield = ships[voziroship1].maxshield * assaultshieldshare;
                ships[voziroship2].shield = ships[voziroship2].maxshield * frigateshieldshare;
                warpin(voziroship1);
                warpin(voziroship2);
                friend2->area = &blankwaypoint;  // the Battalion leaves its station and goes for the assault
                makeradarping(cruiser.x, cruiser.y);
                speechmessage("HMS Battalion",
                              "A Voziro cruiser! Battalion moving to intercept, help us bring it down!");
                startmusic(4);
                gotostep(assault);
            }
            break;
        case assault:
            assaulttarget();
            if (missiontime > deltadelay) {
                warpdelta();
                speechmessage("Delta 1", "Delta flight rearmed and back! Going for the frigate!");
                gotostep(holdout);
            }
            break;
        case holdout:
            assaulttarget();
            if (voziro4->destroyed == 1) {
                spawner1->left = 0;
                spawner2->left = 0;
                speechmessage("HMS Battalion", "The cruiser is breaking up! The factory is safe.");
                endmission(1);
                gotostep(over);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f && shiplost(ufship1)) {
        speechmessage("HMS Battalion", "We lost the factory!");
        endmission(0);
    }
    if (endmissiontime == 0.0f && shiplost(ufship2)) {
        speechmessage("Alpha 1", "We lost HMS Battalion!");
        endmission(0);
    }
}

}  // namespace game
