// Small utilities shared by the mission scripts (see mission_tools.h).
#include "game/missions/mission_tools.h"

#include "game/actors.h"

namespace game {

namespace {

bool validslot(int i) { return i >= 1 && i <= maxactors; }

}  // namespace

bool unitlost(int i) { return !validslot(i) || actors[i].inuse == 0 || ships[i].active == 0 || ships[i].hull <= 0; }

void unparkwarp(int i) {
    if (!validslot(i) || actors[i].inuse == 0) {
        return;
    }
    actors[i].parked = 0;
    warpin(i);
}

void setgroupenemies(missiongroup* g, std::initializer_list<missiongroup*> enemies) {
    if (g == nullptr || g == &blankmission) {
        return;
    }
    int n = 1;
    for (missiongroup* e : enemies) {
        if (n > 5) {
            break;
        }
        g->enemies[n++] = e;
    }
    for (; n <= 5; ++n) {
        g->enemies[n] = nullptr;
    }
}

float hullshare(int i) {
    if (!validslot(i) || actors[i].inuse == 0 || ships[i].maxhull <= 0) {
        return 0.0f;
    }
    return ships[i].hull / ships[i].maxhull;
}

}  // namespace game
