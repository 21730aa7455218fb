// Shared mission-script rules: steps, unit lost or alive, lines of the field, parking, warp arrivals (a group
// at once, a named unit announced), the player's parked ship for an intro, preferred enemies and the timed
// defeat step.
#include "game/missions/mission_tools.h"

#include "game/actors.h"
#include "game/flow.h"
#include "game/hud.h"

namespace game {

namespace {

bool validslot(int i) { return i >= 1 && i <= maxactors; }

}  // namespace

void gotostep(int p) {
    missionpart = p;
    missiontime = 0.0f;
}

bool unitlost(int i) {
    if (!validslot(i)) {
        return false;
    }
    return ships[i].hull <= 0 || ships[i].active == 0 || actors[i].inuse == 0;
}

bool unitalive(int i) { return validslot(i) && !unitlost(i); }

bool passedleft(int i, float x) { return unitalive(i) && actors[i].x < x; }

bool passedright(int i, float x) { return unitalive(i) && actors[i].x > x; }

void parkunit(int i) {
    if (validslot(i)) {
        actors[i].parked = 1;
    }
}

void unparkunit(int i) {
    if (validslot(i)) {
        actors[i].parked = 0;
    }
}

void unparkwarp(int i) {
    if (unitalive(i)) {
        actors[i].parked = 0;
        warpin(i);
    }
}

void arriveplayer() { unparkwarp(playernum); }

void unparkgroup(const missiongroup* group) {
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && actors[i].parked && ships[i].group == group) {
            unparkwarp(i);
        }
    }
}

int warpinannounced(float x, float y, float heading, int k, missiongroup* group, std::string_view speaker,
                    std::string_view line, int reserved) {
    const int i = makeship2(x, y, heading, k, group, 0, reserved, 0);
    if (i != 0) {
        warpin(i);
    }
    makeradarping(x, y);
    speechmessage(speaker, line);
    return i;
}

void losesafter(float ticks) {
    if (missiontime > ticks) {
        endmission(0);
        gotostep(missionpart + 1);
    }
}

int warpship(float x, float y, float heading, int k, missiongroup* group) {
    const int i = makeship2(x, y, heading, k, group, 0, 0, 0);
    if (i != 0) {
        warpin(i);
    }
    return i;
}

int makeparkedplayer(float x, float y, float heading, int kind) {
    playernum = makeplayer(x, y, heading, kind);
    parkunit(playernum);
    return playernum;
}

void setenemies(missiongroup* g, std::initializer_list<missiongroup*> enemies) {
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
