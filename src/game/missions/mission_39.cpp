// Mission 39 "We Win?": a standard patrol with the flagship UFS Valiant after the great battle. The player
// checks two markers and finds nothing; then the Voziro jump in all around the Valiant: an ambush in three
// waves and a carrier. Lost when the Valiant (ufship1) is destroyed; won when step 15, the relief fleet's
// arrival, has run 500 ticks. The attackers are survivors of the great battle with their shields patched to
// half: at full strength the two cruisers alone wore the Valiant down.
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
constexpr int ufflagship = 26, uffighter = 3, ufdestroyer = 5, uffrigate = 23;
constexpr int vozirofighter = 2, vozirodestroyer = 22, vozirobomber = 35, vozirocruiser = 17, vozirocarrier = 38;
struct placement {
    float x, y, heading;
    int type;
};
constexpr placement valiant{0, 0, 90, ufflagship};  // ufship1
// The Valiant's fighters fly beside the player's start, in the first view (not under the HUD's corners).
constexpr placement valiantwing[] = {{-200, -380, 90, uffighter}, {200, -380, 90, uffighter}};
constexpr placement playerstart{0, -500, 90, 0};
constexpr placement marker1{1800, 400, 0, 0};    // the first patrol point, east
constexpr placement marker2{-1600, 1500, 0, 0};  // the second, north-west, among old wrecks
constexpr float markerreach = 450;               // the player "checks" a marker this close
constexpr float defencereach = 2500;             // the autopilot meets attackers of the Valiant this far out
constexpr placement ambush[] = {
    // step 7: a ring around the Valiant
    {-900, 700, 135, vozirodestroyer}, {900, -700, 315, vozirodestroyer}, {-700, -800, 45, vozirofighter},
    {700, 800, 225, vozirofighter},    {0, 1000, 180, vozirofighter},     {0, -1000, 0, vozirofighter},
};
struct wave {
    float x1, y1, x2, y2, heading;
    int type;
    float interval;
    int maxalive, count;
};
constexpr wave bomberwave{-2300, -1500, -2000, 1500, 90, vozirobomber, 170, 4, 10};                      // step 8
constexpr placement cruisers[] = {{2000, 1600, 225, vozirocruiser}, {2000, -1600, 315, vozirocruiser}};  // step 9
// Every Voziro ship here is a survivor of the great battle, its shields patched to this share of full.
constexpr float battlescarred = 0.5f;
constexpr placement carrier{0, 2200, 180, vozirocarrier};  // step 12
constexpr placement relief[] = {
    {-1900, -1900, 45, uffrigate}, {-1600, -2100, 45, ufdestroyer}, {-2100, -1600, 45, ufdestroyer}};  // step 14

// Backdrop: the quiet blue sky, a ringed world and old wrecks around the second marker.
constexpr int skybox = 1;

// [SECTION] Steps and timings (ticks)
constexpr float introline = 260, panticks = 150, backticks = 200;
constexpr float patrolmax = 1800;  // a marker counts as checked after this long anyway
constexpr float quietpause = 400, calmpause = 500, warning = 150;
constexpr float bomberlatest = 2000, cruiserdelay = 1200, breathe = 400, lastcontacts = 200, reliefdelay = 300;
constexpr float finalticks = 500;  // step 15 runs this long: won
enum step {
    intro = 0,         // pan to the Valiant
    briefing2 = 1,     // back to the player
    start = 2,         // the patrol begins: marker 1
    patrol1 = 3,       // until marker 1 is checked
    patrol2start = 4,  // marker 2
    patrol2 = 5,       // until marker 2 is checked
    calm = 6,          // the false calm
    jumpsignatures = 7,
    ambushfight = 8,
    bombers = 9,
    cruiserfight = 10,
    toquiet = 11,
    morecontacts = 12,
    carrierfight = 13,
    reliefcall = 14,
    final = 15,  // runs 500 ticks: won
    missionwon = 16,
    missionlost = 17
};

bool playernear(const placement& m) {
    if (!unitalive(playernum)) {
        return false;
    }
    const float dx = actors[playernum].x - m.x, dy = actors[playernum].y - m.y;
    return dx * dx + dy * dy < markerreach * markerreach;
}

// A ship of the ambush, with its shields as the great battle left them.
int scarred(int i) {
    if (unitalive(i)) {
        ships[i].shield = ships[i].maxshield * battlescarred;
    }
    return i;
}

// The autopilot's patrol: it flies to the marker (nothing to fight on the way).
void sendautopilot(const placement& m) {
    autopilotpoint = 1;
    autopilotpointx = m.x;
    autopilotpointy = m.y;
}

void warpgroup(const placement* units, int n, missiongroup* g) {
    for (int k = 0; k < n; ++k) {
        const int i = warpship(units[k].x, units[k].y, units[k].heading, units[k].type, g);
        if (g != friend1) {
            scarred(i);
        }
    }
}

}  // namespace

void setup_mission39() {
    friend1 = makemissiongroup();  // the Valiant and its fighters
    voziro1 = makemissiongroup();  // the ambush ring and the cruisers
    voziro2 = makemissiongroup();  // bombers
    voziro3 = makemissiongroup();  // the carrier and its fighters

    ufship1 = makeship2(valiant.x, valiant.y, valiant.heading, valiant.type, friend1, 0, 1, 0);
    for (const placement& w : valiantwing) {
        makeship2(w.x, w.y, w.heading, w.type, friend1, 0, 0, 0);
    }
    setenemies(friend1, {voziro1, voziro2, voziro3});
    setenemies(voziro1, {friend1});
    setenemies(voziro2, {friend1});
    spawner1 = makespawner(bomberwave.x1, bomberwave.y1, bomberwave.x2, bomberwave.y2, voziro2, bomberwave.type,
                           bomberwave.interval, bomberwave.heading, 1, bomberwave.maxalive, 0);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    autopilottarget = 0;
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage("Standard patrol, Voziro attack highly unlikely.");
    changebkg(skybox);
    makebkgobject(2, 1500, -1200, 4800, 1000, 1000);  // an ice world
    makebkgobject(8, marker2.x, marker2.y, 900, 85, 85);
    makebkgobject(10, marker2.x + 200, marker2.y - 150, 1300, 75, 75);
    startmusic(1);
}

void mission39_runtime() {
    if (missionpart < missionwon && unitlost(ufship1)) {
        speechmessage("UFS Verozer", "The Valiant is gone! We lost the flagship!");
        gotostep(missionlost);
        endmission(0);
        return;
    }
    switch (missionpart) {
        case intro:
            if (missiontime > introline) {
                movecamera(valiant.x, valiant.y + 200, panticks);
                speechmessage("UFS Valiant", "Quiet out here. After that battle the Voziro have nothing left to send.");
                gotostep(briefing2);
            }
            break;
        case briefing2:
            if (missiontime > introline) {
                movecameratoplayer(backticks);
                gotostep(start);
            }
            break;
        case start:
            if (missiontime > introline) {
                arriveplayer();
                sendautopilot(marker1);
                makeradarping(marker1.x, marker1.y);
                speechmessage("UFS Valiant", "Verozer, check the patrol marker to the east.");
                gotostep(patrol1);
            }
            break;
        case patrol1:
            if (playernear(marker1) || missiontime > patrolmax) {
                speechmessage("UFS Verozer", "Marker one. Nothing here but dust.");
                gotostep(patrol2start);
            }
            break;
        case patrol2start:
            if (missiontime > quietpause) {
                makeradarping(marker2.x, marker2.y);
                sendautopilot(marker2);
                speechmessage("UFS Valiant", "Understood. Sweep the old wrecks to the north-west, then come home.");
                gotostep(patrol2);
            }
            break;
        case patrol2:
            if (playernear(marker2) || missiontime > patrolmax) {
                speechmessage("UFS Verozer", "Just wreckage. All clear. Returning to the Valiant.");
                autopilotpoint = 0;
                autopilotguard = ufship1;
                autopilotguardradius = defencereach;
                gotostep(calm);
            }
            break;
        case calm:
            if (missiontime > calmpause) {
                speechmessage("UFS Valiant", "Sensors! Multiple jump signatures, all around us!");
                gotostep(jumpsignatures);
            }
            break;
        case jumpsignatures:
            if (missiontime > warning) {
                warpgroup(ambush, 6, voziro1);
                makeradarping(valiant.x, valiant.y);
                speechmessage("UFS Valiant", "It's an ambush! Verozer, get back here!");
                startmusic(3);
                gotostep(ambushfight);
            }
            break;
        case ambushfight:
            if (voziro1->destroyed == 1 || missiontime > bomberlatest) {
                spawner1->left = bomberwave.count;
                makeradarping(bomberwave.x1, 0);
                speechmessage("UFS Valiant", "Bombers from the west. Keep them off my hull!");
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > cruiserdelay) {
                warpgroup(cruisers, 2, voziro1);
                makeradarping(cruisers[0].x, 0);
                speechmessage("UFS Valiant",
                              "Two cruisers jumping in to the east! Their shields are patched, hit them hard!");
                gotostep(cruiserfight);
            }
            break;
        case cruiserfight:
            if (voziro1->destroyed == 1 && voziro2->destroyed == 1 && spawner1->left == 0) {
                speechmessage("UFS Valiant", "That was too close. Everyone still in one piece?");
                gotostep(toquiet);
            }
            break;
        case toquiet:
            if (missiontime > breathe) {
                speechmessage("UFS Verozer", "Wait... I have more contacts. Something big.");
                gotostep(morecontacts);
            }
            break;
        case morecontacts:
            if (missiontime > lastcontacts) {
                voziroship1 = scarred(warpship(carrier.x, carrier.y, carrier.heading, carrier.type, voziro3));
                autopilottarget = voziroship1;
                makeradarping(carrier.x, carrier.y);
                speechmessage("UFS Valiant", "A carrier! Take it out before it swamps us.");
                gotostep(carrierfight);
            }
            break;
        case carrierfight:
            if (voziro3->destroyed == 1) {
                autopilottarget = 0;
                speechmessage("UFS Verozer", "Carrier destroyed.");
                gotostep(reliefcall);
            }
            break;
        case reliefcall:
            if (missiontime > reliefdelay) {
                warpgroup(relief, 3, friend1);
                makeradarping(relief[0].x, relief[0].y);
                speechmessage("UFS Valiant", "Our relief is here. So much for a quiet patrol.");
                startmusic(1);
                gotostep(final);
            }
            break;
        case final:
            if (missiontime > finalticks) {
                gotostep(missionwon);
                endmission(1);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
