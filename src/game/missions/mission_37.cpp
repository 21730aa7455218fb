// Mission 37 "Rescue Attempt": a battle group of the main fleet was ambushed; fifteen shuttles of
// survivors drift among the wrecks. The player tows them, up to three at a time, to the carrier UFS
// Sanctuary; a shuttle brought inside its safe zone docks and jumps clear. Voziro fighters, then bombers and
// a beam ship hunt them. Won at step 5 once every surviving shuttle is rescued; lost as soon as fewer than
// 10 shuttles are alive.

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
constexpr int ufcarrier = 28, ufshuttle = 18, uffighter = 3;
constexpr int vozirofighter = 2, vozirobomber = 10, vozirobeamship = 39;
struct placement {
    float x, y, heading;
};
constexpr placement sanctuary{-1700, -1700, 45};  // ufship1: the carrier, the safe place
constexpr placement escort[] = {{-1350, -1500, 45}, {-1500, -1300, 45}};
constexpr placement playerstart{-1200, -1150, 45};
// The shuttles, scattered over the ambush site north-east of the carrier.
constexpr int shuttlecount = 15;
constexpr placement shuttles[shuttlecount] = {
    {-300, 200, 20},   {100, -400, 200}, {500, 300, 300},   {900, 900, 45},    {-700, 900, 120},
    {300, 1300, 250},  {1300, 300, 30},  {1700, 1100, 160}, {1000, 1800, 270}, {-200, 1800, 60},
    {1500, -500, 330}, {2000, 500, 100}, {600, 2100, 220},  {-1000, 1600, 15}, {1900, 1900, 290},
};
constexpr int shuttlesneeded = 10;  // at least 10 must survive
// A towed shuttle within 450 of the carrier docks; the Sanctuary counts the rescued and the lost aloud.
constexpr rescuehome sanctuarydock{sanctuary.x, sanctuary.y, 450, "UFS Sanctuary",
                                   "A shuttle is gone! Protect the others."};
constexpr wave fighterwave{500, 2000, 2300, 2300, 225, vozirofighter, 160, 3, 12};  // spawner1 from step 3
constexpr wave bomberwave{2000, -1200, 2300, 1400, 270, vozirobomber, 220, 2, 6};   // spawner2 from step 4
constexpr placement beamship{2100, 2000, 225};                                      // step 5

// Backdrop: the violet nebula sky, the wrecks of the battle group, a gas giant.
constexpr int skybox = 2;
constexpr float wrecks[][3] = {{400, 700, 900}, {1200, 1300, 1100}, {-400, 1300, 800}, {1600, 200, 1300}};

// [SECTION] Steps and timings (ticks)
constexpr float introline = 260, panticks = 150, backticks = 200;
constexpr float fighterdelay = 600, bomberdelay = 1500, beamdelay = 900;
constexpr int rescuesforbombers = 5;  // or bombers once this many shuttles are safe
enum step {
    intro1 = 0,  // pan to the ambush site, briefing line 2
    intro2 = 1,  // briefing line 3, back to the player
    start = 2,   // the player joins
    fighters = 3,
    bombers = 4,
    finish = 5,  // the beam ship; until every surviving shuttle is safe
    missionwon = 6,
    missionlost = 7
};

const std::initializer_list<const char*> briefing = {
    "A battle group of our main fleet was ambushed, some crew have escaped in shuttles.",
    "Use your tractor beam to rescue them",
    "At least 10 shuttles must survive.",
};

int beamcalled = 0;

}  // namespace

void setup_mission37() {
    friend1 = makemissiongroup();  // the carrier and its fighters
    friend2 = makemissiongroup();  // the shuttles
    voziro1 = makemissiongroup();  // fighters
    voziro2 = makemissiongroup();  // bombers
    voziro3 = makemissiongroup();  // the beam ship

    ufship1 = makeship2(sanctuary.x, sanctuary.y, sanctuary.heading, ufcarrier, friend1, 0, 1, 0);
    if (validunit(ufship1)) {
        ships[ufship1].stationary = 1;    // it holds station so the shuttles know where to go
        ships[ufship1].invulnerable = 1;  // the rescue is about the shuttles, not the carrier
    }
    for (const placement& e : escort) {
        makeship2(e.x, e.y, e.heading, uffighter, friend1, 0, 0, 0);
    }
    setenemies(friend1, {voziro1, voziro2, voziro3});
    for (int k = 1; k <= shuttlecount; ++k) {
        const placement& p = shuttles[k - 1];
        rescueship[k] = makeship2(p.x, p.y, p.heading, ufshuttle, friend2, 0, 1, 0);
        if (validunit(rescueship[k])) {
            ships[rescueship[k]].rescuable = 1;
            ships[rescueship[k]].stationary = 1;  // engines dead: they move only when towed
        }
    }
    startrescue(shuttlecount);
    beamcalled = 0;
    setenemies(voziro1, {friend2, friend1});
    setenemies(voziro2, {friend2, friend1});
    setenemies(voziro3, {friend2, friend1});
    spawner1 = makewave(fighterwave, voziro1);
    spawner2 = makewave(bomberwave, voziro2);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    autopilottarget = ufship1;  // the home ship where towed shuttles are taken
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage(*briefing.begin());
    changebkg(skybox);
    for (const auto& w : wrecks) {
        makebkgobject(7 + static_cast<int>(w[2]) % 6, w[0], w[1], w[2], 90, 90);
    }
    makebkgobject(3, 1800, 2200, 5000, 1100, 1100);  // a gas giant beyond the ambush site
    startmusic(1);
}

void mission37_runtime() {
    dorescue(ufship1, sanctuarydock, missionpart < missionwon);
    if (missionpart < missionwon && aliverescues < shuttlesneeded) {
        speechmessage("UFS Sanctuary", "Too many shuttles lost. Abort the rescue!");
        gotostep(missionlost);
        endmission(0);
        return;
    }
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(shuttles[0].x + 400, shuttles[0].y + 500, panticks);
                makeradarping(shuttles[0].x + 400, shuttles[0].y + 500);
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
        case start:
            if (missiontime > introline) {
                arriveplayer();
                speechmessage("UFS Sanctuary", "Bring them in, Verozer. Three at a time is all your beam can hold.");
                gotostep(fighters);
            }
            break;
        case fighters:
            if (missiontime > fighterdelay) {
                spawner1->left = fighterwave.count;
                makeradarping((fighterwave.x1 + fighterwave.x2) / 2, fighterwave.y1);
                speechmessage("UFS Sanctuary", "Voziro fighters coming back to finish the job!");
                startmusic(3);
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > bomberdelay || rescued >= rescuesforbombers) {
                spawner2->left = bomberwave.count;
                makeradarping(bomberwave.x1, (bomberwave.y1 + bomberwave.y2) / 2);
                speechmessage("UFS Sanctuary", "Bombers from the east. They are after the shuttles!");
                gotostep(finish);
            }
            break;
        case finish:
            if (beamcalled == 0 && missiontime > beamdelay) {
                beamcalled = 1;
                voziroship1 = warpship(beamship.x, beamship.y, beamship.heading, vozirobeamship, voziro3);
                makeradarping(beamship.x, beamship.y);
                speechmessage("UFS Sanctuary", "A Voziro beam ship! Keep the shuttles out of its reach.");
            }
            if (rescued >= aliverescues) {
                spawner1->left = 0;
                spawner2->left = 0;
                speechmessage("UFS Sanctuary", "Every survivor is aboard. Good work, Verozer.");
                gotostep(missionwon);
                endmission(1);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
