// Mission 100: the battle behind the menus. Spawners feed fighters into both sides, capital ships hold
// fixed places, a swarm of Voziro fighters opens the fight, the player's ship is parked, the camera drifts
// from unit to unit, and reinforcement waves warp in for whichever side runs short.
#include "game/actors_local.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/mission_helpers.h"
#include "zk/zk.h"

namespace game {

namespace {

// The cast.
constexpr float battlearea = 500;  // half size of the area every group keeps to, around the origin
constexpr float spawnbox = 1000;   // spawners launch inside ±spawnbox
constexpr float cruiserx = 700, cruisery = 600, cruiserheading = 200;         // VoziroCruiser
constexpr float destroyerx = -650, destroyery = -500, destroyerheading = 30;  // UFDestroyer
constexpr float frigatex = 300, frigatey = -800, frigateheading = -20;        // UFFrigate
constexpr float swarmx = 200, swarmy = 300;  // centre of the opening swarm of Voziro fighters
constexpr int swarmsize = 6;
constexpr float playerx = 0, playery = -1200;  // the parked player's ship

float nextdrift = 0;  // ticks until the camera picks another unit and a wave may come

int freeslots() {
    int n = 0;
    for (int i = 1; i <= maxactors; ++i) {
        n += (!actors[i].inuse && !actors[i].reserved) ? 1 : 0;
    }
    return n;
}

// One unit warping in for a group at a random place at the battle's rim.
void warpinto(missiongroup* g, int type) {
    if (freeslots() < 4) {
        return;
    }
    const float x = static_cast<float>(zk::Rand(-900, 900));
    const float y = static_cast<float>(zk::Rand(-900, 900));
    const int i = makeship2(x, y, static_cast<float>(zk::Rand(0, 359)), type, g, 0, 0, 0);
    if (i > 0) {
        warpin(i);
        g->alive++;
    }
}

void reinforce(int wave) {
    switch (wave) {
        case 1:  // a Voziro capital ship
            if (voziro2->alive < 2) {
                warpinto(voziro2, zk::Rand(0, 1) == 0 ? 12 : 22);
            }
            break;
        case 2:  // a UF capital ship
            if (friend2->alive < 2) {
                warpinto(friend2, zk::Rand(0, 1) == 0 ? 4 : 23);
            }
            break;
        case 3:  // a pack of Voziro fighters
            if (voziro3->alive < 2) {
                for (int n = 0; n < 4; ++n) {
                    warpinto(voziro3, 2);
                }
            }
            break;
        case 4:  // a pack of UF fighters
            if (friend3->alive < 2) {
                for (int n = 0; n < 3; ++n) {
                    warpinto(friend3, 3);
                }
            }
            break;
        case 5:  // Voziro bombers
            if (voziro3->alive < 2) {
                for (int n = 0; n < 2; ++n) {
                    warpinto(voziro3, 10);
                }
            }
            break;
        default:  // UF bombers
            if (friend3->alive < 2) {
                for (int n = 0; n < 2; ++n) {
                    warpinto(friend3, 13);
                }
            }
            break;
    }
}

}  // namespace

void setup_mission100() {
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    friend3 = makemissiongroup();
    wp1 = makewaypoint(0, 0, battlearea, battlearea, 0);
    for (missiongroup* g : {voziro1, voziro2, voziro3, friend1, friend2, friend3}) {
        g->area = wp1;
    }
    for (int p = 1; p <= 3; ++p) {
        missiongroup* const uf[] = {friend1, friend2, friend3};
        missiongroup* const vz[] = {voziro1, voziro2, voziro3};
        for (int g = 0; g < 3; ++g) {
            uf[g]->enemies[p] = vz[p - 1];
            vz[g]->enemies[p] = uf[p - 1];
        }
    }
    spawner1 = makespawner(-spawnbox, -spawnbox, spawnbox, spawnbox, voziro1, 2, 30, 0, 1, 8, 600);
    spawner2 = makespawner(-spawnbox, -spawnbox, spawnbox, spawnbox, friend1, 3, 30, 0, 1, 3, 600);

    voziroship1 = makeship2(cruiserx, cruisery, cruiserheading, 17, voziro2, 0, 0, 0);
    ufship1 = makeship2(destroyerx, destroyery, destroyerheading, 5, friend2, 0, 0, 0);
    ufship2 = makeship2(frigatex, frigatey, frigateheading, 23, friend2, 0, 0, 0);
    for (int n = 0; n < swarmsize; ++n) {
        makeship2(swarmx + zk::Rnd(-150, 150), swarmy + zk::Rnd(-150, 150), zk::Rnd(0, 360), 2, voziro1, 0, 0, 0);
    }
    playernum = makeplayer(playerx, playery, 0, 0);
    if (playernum > 0) {
        actors[playernum].parked = 1;
    }
    demoship = voziroship1;
    nextdrift = static_cast<float>(zk::Rand(1000, 2800));
    cameramain.x = 0;
    cameramain.y = 0;
}

void mission100_runtime() {
    nextdrift -= sf();
    if (nextdrift > 0) {
        return;
    }
    nextdrift = static_cast<float>(zk::Rand(1000, 2800));
    // A random slot; an empty or parked one is drawn again a few times so the camera finds the fight.
    for (int tries = 0; tries < 8; ++tries) {
        demoship = zk::Rand(1, maxactors);
        if (unitinuse(demoship) && !actors[demoship].parked) {
            break;
        }
    }
    reinforce(zk::Rand(1, 6));
}

}  // namespace game
