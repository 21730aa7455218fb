// Mission 34 "No Carriers Please": three Voziro Carriers cross the sector northwards to join their main
// fleet, launching advanced fighters as they go. The player and a small United Fleet group must destroy
// them all (group voziro1) before one passes y > 2500, the far edge: carriers would normally turn back short
// of the edge, so this mission lets them fly to it, which makes its loss rule possible. Laden, they crawl,
// and their shields are still low from their jump: three carriers at full strength could never be stopped
// before the edge.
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
constexpr int ufdestroyer = 5, uffighter = 3, vozirocarrier = 38, vozirofighter = 2, vozirodestroyer = 22;
struct placement {
    float x, y, heading;
};
constexpr placement playerstart{700, -1700, 0};
// The group around the player's start, all inside the first view (clear of the radar in its corner).
constexpr placement destroyer{1000, -1620, 0};  // ufship1: UFS Resolute, the group's heavy ship
constexpr placement wingmen[] = {{500, -1900, 0}, {400, -1650, 0}};
// The carriers, strung out in the south-west, all making for the rendezvous beyond the north edge.
constexpr placement carriers[] = {{-1300, -1900, 0}, {-1800, -2200, 0}, {-800, -2300, 0}};
constexpr float rendezvousx = -1300, rendezvousy = 3100;  // the carriers' goal, past the edge
constexpr float escapeline = 2500;                        // a carrier north of this has escaped
// Heavy with the fleet's supplies they cruise at a crawl (units per tick on each axis), and their shields
// are still low from the jump that brought them here: a share of the full strength.
constexpr float carriercruise = 0.4f;
constexpr float carriershieldshare = 0.25f;
struct wave {
    float x1, y1, x2, y2, heading;
    int type;
    float interval;
    int maxalive, count;
};
constexpr wave escorts{-2200, 1500, 0, 2200, 180, vozirofighter, 140, 6, 18};  // spawner1 from step 3
constexpr placement latedestroyer{-2100, 900, 90};                             // warps in during step 4

// Backdrop: the green-blue nebula with a planet and a moon.
constexpr int skybox = 4;

// [SECTION] Steps and timings (ticks)
constexpr float introline = 250, panticks = 150, backticks = 200;
constexpr float escortdelay = 500, destroyerdelay = 1400;
enum step { intro1 = 0, intro2 = 1, start = 2, escortswarp = 3, hunt = 4, missionwon = 5, missionlost = 6 };

const std::initializer_list<const char*> briefing = {
    "These Voziro Carriers pose a serious threat to our fleet.",
    "They are en-route to mass with the main Voziro fleet.",
    "All Carriers must be destroyed.",
};

int carrierunits[3];
int carriersleft = 3;     // last count spoken of
int destroyercalled = 0;  // 1 once the destroyer has warped in

bool carrierescaped() {
    for (int c : carrierunits) {
        if (unitalive(c) && actors[c].y > escapeline) {
            return true;
        }
    }
    return false;
}

// The live carrier nearest the edge, or 0: the one to hit next.
int leadingcarrier() {
    int lead = 0;
    for (int c : carrierunits) {
        if (unitalive(c) && (lead == 0 || actors[c].y > actors[lead].y)) {
            lead = c;
        }
    }
    return lead;
}

}  // namespace

void setup_mission34() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();  // the carriers and what they launch
    voziro2 = makemissiongroup();  // escorts
    voziro3 = makemissiongroup();  // the late destroyer

    ufship1 = makeship2(destroyer.x, destroyer.y, destroyer.heading, ufdestroyer, friend1, 0, 1, 0);
    for (const placement& w : wingmen) {
        makeship2(w.x, w.y, w.heading, uffighter, friend1, 0, 0, 0);
    }
    setenemies(friend1, {voziro1, voziro2, voziro3});

    wp1 = makewaypoint(rendezvousx, rendezvousy, 600, 300, 0);
    voziro1->area = wp1;
    for (int k = 0; k < 3; ++k) {
        const placement& p = carriers[k];
        carrierunits[k] = makeship2(p.x, p.y, p.heading, vozirocarrier, voziro1, 0, 1, 0);
        if (validunit(carrierunits[k])) {
            ship& s = ships[carrierunits[k]];
            s.edgeallowed = 1;  // they fly on to the edge instead of turning back
            s.maxspeed = carriercruise;
            s.shield = s.maxshield * carriershieldshare;
        }
    }
    voziroship1 = carrierunits[0];
    carriersleft = 3;
    destroyercalled = 0;
    spawner1 = makespawner(escorts.x1, escorts.y1, escorts.x2, escorts.y2, voziro2, escorts.type, escorts.interval,
                           escorts.heading, 1, escorts.maxalive, 0);
    setenemies(voziro2, {friend1});

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    autopilottarget = voziroship1;
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage(*briefing.begin());
    changebkg(skybox);
    makebkgobject(5, -1500, 1500, 4200, 900, 900);  // planet beyond the rendezvous
    makebkgobject(7, 900, 600, 1500, 80, 80);       // a wreck from an earlier fight
    startmusic(1);
}

void mission34_runtime() {
    if (missionpart < missionwon && carrierescaped()) {
        speechmessage("UFS Resolute", "A carrier has reached the rendezvous. We have failed!");
        gotostep(missionlost);
        endmission(0);
        return;
    }
    switch (missionpart) {
        case intro1:  // pan to the carriers
            if (missiontime > introline) {
                movecamera(carriers[0].x, carriers[0].y, panticks);
                makeradarping(carriers[0].x, carriers[0].y);
                narrationmessage(lineat(briefing, 1));
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage(lineat(briefing, 2));
                movecameratoplayer(backticks);
                gotostep(start);
            }
            break;
        case start:  // the player joins; the carriers set course north
            if (missiontime > introline) {
                arriveplayer();
                speechmessage("UFS Resolute",
                              "Carriers heading north, Verozer. Their shields are still down from the jump: "
                              "hit them before they reach the edge of the sector.");
                gotostep(escortswarp);
            }
            break;
        case escortswarp:  // the carriers call their escort
            if (missiontime > escortdelay) {
                spawner1->left = escorts.count;
                makeradarping((escorts.x1 + escorts.x2) / 2, (escorts.y1 + escorts.y2) / 2);
                speechmessage("UFS Resolute", "Voziro fighters jumping in from the north. Keep on the carriers!");
                startmusic(3);
                gotostep(hunt);
            }
            break;
        case hunt: {
            const int left = countalive(carrierunits);
            if (left < carriersleft && left > 0) {
                speechmessage("UFS Resolute",
                              left == 1 ? "One carrier left. Finish it!" : "Carrier down! Two more to go.");
                if (!unitalive(autopilottarget)) {
                    autopilottarget = leadingcarrier();
                }
            }
            carriersleft = left;
            if (destroyercalled == 0 && missiontime > destroyerdelay) {
                destroyercalled = 1;
                voziroship2 =
                    warpship(latedestroyer.x, latedestroyer.y, latedestroyer.heading, vozirodestroyer, voziro3);
                makeradarping(latedestroyer.x, latedestroyer.y);
                speechmessage("UFS Resolute", "A Voziro destroyer has come to cover them!");
            }
            if (voziro1->destroyed == 1) {
                spawner1->left = 0;
                speechmessage("UFS Resolute", "All carriers destroyed. Their fleet will miss those.");
                gotostep(missionwon);
                endmission(1);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace game
