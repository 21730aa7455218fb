// Mission 13 "Rescue & Repair": the cruiser UFS Ballista is crippled and under attack. The player breaks
// the first assault, covers a repair ship on its way in, beats an advanced fighter wave and a destroyer,
// and stays while the Ballista's repairs finish. The repair ship lies alongside the Ballista and its
// repair beam patches the hull while it lives. Losing the Ballista loses the mission.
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

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit ballista{11, 0.0f, 600.0f, 90.0f};  // UFS Ballista (UFCrusier), bigship
constexpr float ballistadamage = 0.6f;                 // share of its hull left when the mission opens
constexpr castunit playerstart{1, 0.0f, -1800.0f, 0.0f};
constexpr castunit repairer{15, 0.0f, -500.0f, 0.0f};  // the repair ship, warps in at step 3
constexpr float repairerhull = 300.0f;                 // a fleet tender: tougher than the small repair ships
constexpr float repairershield = 600.0f;
constexpr float repairberthx = 0.0f, repairberthy = 380.0f;  // alongside the Ballista, on the player's side
constexpr float repairberthslack = 150.0f;                   // it keeps within this of its berth
// The first assault on the Ballista: bombers and fighters already at work.
constexpr std::array<castunit, 8> assault{{
    {10, -400.0f, 1000.0f, 150.0f},
    {10, -250.0f, 1100.0f, 160.0f},
    {10, 300.0f, 1050.0f, 200.0f},
    {10, 450.0f, 950.0f, 210.0f},
    {2, -700.0f, 400.0f, 90.0f},
    {2, -650.0f, 250.0f, 90.0f},
    {2, 700.0f, 300.0f, -90.0f},
    {2, 650.0f, 150.0f, -90.0f},
}};
// Escort fighters with the player.
constexpr std::array<castunit, 2> escorts{{{3, -150.0f, -1900.0f, 0.0f}, {3, 150.0f, -1900.0f, 0.0f}}};
// The advanced fighter wave from the east, and the destroyer that follows it.
constexpr float wavex1 = 1600.0f, wavey1 = -800.0f, wavex2 = 2000.0f, wavey2 = 1200.0f;
constexpr int wavecount = 14, wavealive = 6;
constexpr float waveinterval = 100.0f;
constexpr castunit destroyer{22, -1600.0f, 1600.0f, 135.0f};  // VoziroDestroyer, voziroship1

constexpr float introstep = 250.0f;
constexpr float panticks = 150.0f;
constexpr float repairdelay = 200.0f;  // ticks after the assault falls before the repair ship arrives
constexpr float wavedelay = 500.0f;    // ticks of step 3 before the advanced fighters come
constexpr float winticks = 400.0f;     // step 13 runs this long before the mission is won

const char* const briefing[] = {
    "UFS Ballista is under heavy fire. Intercept the attackers.",
    "UFS Ballista must survive.",
};

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

float ballistapatchable = 0;  // field repairs bring the Ballista's hull back to this at most

// The repair ship makes for its berth beside the Ballista, where its repair beam reaches the hull; field
// repairs patch the hull up to what it had when the fight began, no further.
void berthrepairship() {
    if (unitalive(bigship) && ships[bigship].hull > ballistapatchable) {
        ships[bigship].hull = ballistapatchable;
    }
    if (!unitalive(repairship) || ships[repairship].warptimer > 0) {
        return;
    }
    if (std::hypot(actors[repairship].x - repairberthx, actors[repairship].y - repairberthy) > repairberthslack) {
        flyto(repairship, repairberthx, repairberthy);
    }
}

}  // namespace

void setup_mission13() {
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();

    bigship = makecast(ballista, friend1);
    ships[bigship].hull = ships[bigship].maxhull * ballistadamage;
    ballistapatchable = ships[bigship].hull;
    ships[bigship].shield = 0;
    ships[bigship].stationary = 1;  // engines out: the Ballista drifts where it is
    for (const castunit& c : assault) {
        makecast(c, voziro1);
    }
    for (const castunit& c : escorts) {
        actors[makecast(c, friend2)].parked = 1;
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    setenemies(voziro1, {friend1});  // the assault keeps hammering the Ballista
    setenemies(voziro2, {friend2, friend1});
    spawner1 = makespawner(wavex1, wavey1, wavex2, wavey2, voziro2, 19, waveinterval, -90.0f, 1, wavealive, 0);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(ballista.x, ballista.y, 1.0f);
    narrationmessage(briefing[0]);
    makebkgobject(1, -900.0f, 1400.0f, 4000.0f, 800.0f, 800.0f);
    makebkgobject(9, 500.0f, 200.0f, 1200.0f, 90.0f, 90.0f);  // wreckage drifting off the Ballista
    makebkgobject(10, -300.0f, 800.0f, 1400.0f, 70.0f, 70.0f);
    startmusic(1);
    changebkg(1);
}

void mission13_runtime() {
    berthrepairship();
    switch (missionpart) {
        case 0:
            if (missiontime > introstep) {
                speechmessage("UFS Ballista", "Shields are gone and the engines are dead! We can't take much more!");
                makeradarping(ballista.x, ballista.y);
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > introstep) {
                narrationmessage(briefing[1]);
                movecamera(playerstart.x, playerstart.y, panticks);
                gotostep(2);
            }
            break;
        case 2:  // the player and the escorts arrive
            if (missiontime > introstep) {
                movecameratoplayer(200.0f);
                unparkgroup(friend2);
                unparkwarp(playernum);
                speechmessage("UFS Ballista", "Verozer! Get those bombers off us!");
                startmusic(3);
                gotostep(3);
            }
            break;
        case 3:  // the first assault is broken: the repair ship comes in
            if (voziro1->destroyed == 1 && missiontime > repairdelay) {
                repairship = makeship2(repairer.x, repairer.y, repairer.heading, repairer.type, friend2, 0, 1, 0);
                ships[repairship].hull = ships[repairship].maxhull = repairerhull;
                ships[repairship].shield = ships[repairship].maxshield = repairershield;
                warpin(repairship);
                makeradarping(repairer.x, repairer.y);
                speechmessage("Repair Ship", "Repair ship on approach. Cover us while we patch her up.");
                gotostep(4);
            }
            break;
        case 4:  // the advanced fighters strike from the east
            if (missiontime > wavedelay) {
                spawner1->left = wavecount;
                makeradarping((wavex1 + wavex2) / 2.0f, 0.0f);
                speechmessage("UFS Ballista", "Fast movers from the east. New Voziro fighters!");
                gotostep(5);
            }
            break;
        case 5:  // after the wave, a destroyer closes in to finish the Ballista
            if (spawner1->left == 0 && voziro2->destroyed == 1) {
                voziroship1 = makeship2(destroyer.x, destroyer.y, destroyer.heading, destroyer.type, voziro3, 0, 1, 0);
                warpin(voziroship1);
                setenemies(voziro3, {friend1});
                autopilottarget = voziroship1;  // the player's priority now (the scripted autopilot's objective)
                makeradarping(destroyer.x, destroyer.y);
                speechmessage("UFS Ballista", "Voziro destroyer closing on us. Stop it, Verozer!");
                gotostep(6);
            }
            break;
        case 6:
            if (voziro3->destroyed == 1) {
                speechmessage("UFS Ballista", "Repairs are under way. Thank you, Verozer.");
                gotostep(13);
            }
            break;
        case 13:
            if (missiontime > winticks) {
                endmission(1);
                gotostep(14);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f && unitlost(bigship)) {
        speechmessage("Repair Ship", "We lost the UFS Ballista!");
        endmission(0);
    }
}

}  // namespace game
