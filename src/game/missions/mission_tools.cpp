// Shared mission-script rules: steps, unit lost or alive, lines of the field, parking, warp arrivals (a group
// at once, a named unit announced), the player's parked ship for an intro, preferred enemies, the timed
// defeat step, spawner waves, the rescue of towed ships and the APCs' boarding of a captured ship.
#include "game/missions/mission_tools.h"

#include <string>

#include "game/actors.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/missions/mission_script.h"
#include "zk/zarnik3d.h"

namespace game {

namespace {

// Slot 0 is never a unit: valid indices run from 1 to maxactors inclusive, so an unfilled handle
// of 0 fails every check built on this.
bool validslot(int i) { return i >= 1 && i <= maxactors; }

}  // namespace

// Resetting missiontime with the step makes each step's timer checks count from the moment that
// step began.
void gotostep(int p) {
    missionpart = p;
    missiontime = 0.0f;
}

// An out-of-range index is not lost here, unlike shiplost, which counts it as lost; a valid unit
// is lost once its hull is gone, its ship is inactive or its actor slot is free.
bool unitlost(int i) {
    if (!validslot(i)) {
        return false;
    }
    return ships[i].hull <= 0 || ships[i].active == 0 || actors[i].inuse == 0;
}

// The slot check is needed because unitlost returns false for a bad index; without it, slot 0
// would count as alive.
bool unitalive(int i) { return validslot(i) && !unitlost(i); }

bool passedleft(int i, float x) { return unitalive(i) && actors[i].x < x; }

bool passedright(int i, float x) { return unitalive(i) && actors[i].x > x; }

// Only sets the flag; nothing arrives or warps until unparkwarp or unparkgroup.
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

// Only a living unit is unparked and shown arriving by warp.
void unparkwarp(int i) {
    if (unitalive(i)) {
        actors[i].parked = 0;
        warpin(i);
    }
}

void arriveplayer() { unparkwarp(playernum); }

// Scans every slot, so only parked members of the group arrive; members already in play are not
// warped in again.
void unparkgroup(const missiongroup* group) {
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && actors[i].parked && ships[i].group == group) {
            unparkwarp(i);
        }
    }
}

// The radar ping and the speech play even when makeship2 returns 0, and that 0 is passed back to
// the caller.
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

// Call every frame in a defeat step: once the step's timer passes ticks it ends the mission and
// moves on, so it fires once, as gotostep resets the timer and changes the step.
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

// Stored in playernum, so arriveplayer can later unpark and warp in this same ship.
int makeparkedplayer(float x, float y, float heading, int kind) {
    playernum = makeplayer(x, y, heading, kind);
    parkunit(playernum);
    return playernum;
}

// Fills enemies[1…5] in list order, drops any beyond the fifth and clears the rest; e.g. two
// groups fill slots 1 and 2 and leave 3 to 5 null.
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

// Returns 0 for an invalid or free slot, or when maxhull is not positive, so it never divides by
// zero; hull 30 of 100 gives 0.3.
float hullshare(int i) {
    if (!validslot(i) || actors[i].inuse == 0 || ships[i].maxhull <= 0) {
        return 0.0f;
    }
    return ships[i].hull / ships[i].maxhull;
}

spawner* makewave(const wave& w, missiongroup* g) {
    return makespawner(w.x1, w.y1, w.x2, w.y2, g, w.type, w.interval, w.heading, 1, w.maxalive, 0);
}

// The ping marks the centre of the wave's area, e.g. x from 0 to 400 pings at 200, and plays even
// with no spawner.
void launchwave(spawner* s, const wave& w) {
    if (s != nullptr) {
        s->left = w.count;
    }
    makeradarping((w.x1 + w.x2) / 2, (w.y1 + w.y2) / 2);
}

// [SECTION] Rescue

namespace {

constexpr int maxrescues = 15;  // rescueship[1 … 15]
enum rescuestate { drifting = 0, rescuedstate = 1, loststate = 2 };
int rescuecount = 0;
// One state per rescue ship, indexed 1…rescuecount like rescueship; slot 0 is unused.
int rescuestates[maxrescues + 1];

float distancesquared(int i, float x, float y) {
    const float dx = actors[i].x - x, dy = actors[i].y - y;
    return dx * dx + dy * dy;
}

}  // namespace

// Clamps the count to 0…15, so 20 becomes 15.
void startrescue(int count) {
    rescuecount = count < 0 ? 0 : (count > maxrescues ? maxrescues : count);
    for (int& state : rescuestates) {
        state = drifting;
    }
    rescued = 0;
    aliverescues = rescuecount;
}

// The home point falls back to the dock when the home ship is gone. Only drifting ships are
// checked, so each ship is counted rescued or lost once; distances are compared squared, so no
// square root is needed.
void dorescue(int home, const rescuehome& dock, bool speaklosses) {
    const float hx = unitalive(home) ? actors[home].x : dock.x;
    const float hy = unitalive(home) ? actors[home].y : dock.y;
    int alive = 0;
    for (int k = 1; k <= rescuecount; ++k) {
        const int i = rescueship[k];
        if (rescuestates[k] == drifting && unitlost(i)) {
            rescuestates[k] = loststate;
            if (speaklosses) {
                speechmessage(dock.speaker, dock.lostline);
            }
        } else if (rescuestates[k] == drifting && ships[i].towslot > 0 &&
                   distancesquared(i, hx, hy) < dock.safezone * dock.safezone) {
            ship& s = ships[i];
            rescuestates[k] = rescuedstate;
            ++rescued;
            s.rescuable = 0;
            s.towslot = 0;
            // The player's tow count drops by one but not below zero.
            player.tows = player.tows > 0 ? player.tows - 1 : 0;
            if (s.towbeam) {
                zk::HideEntity(s.towbeam);
            }
            warpout(i);
            speechmessage(dock.speaker, "Shuttle aboard. " + std::to_string(rescued) + " safe so far.");
        }
        alive += rescuestates[k] != loststate ? 1 : 0;
    }
    aliverescues = alive;
}

// [SECTION] Boarding

void captureship(int i) {
    if (!validslot(i)) {
        return;
    }
    ship& s = ships[i];
    actortype& a = actors[i];
    s.passive = 1;
    s.stationary = 1;
    s.vx = 0;
    s.vy = 0;
    for (int& h : a.hostile) {
        h = 0;
    }
    // Moves the unit's count from its old faction to the captured one, so the per-faction tallies
    // stay matched.
    currentfactioninplay[a.faction]--;
    a.faction = capturedfaction;
    currentfactioninplay[a.faction]++;
}

// Slots are 0-based here, unlike the convoy's; a unit of 0 is stored but not warped in.
void addapc(boardingparty& b, int unit) {
    if (b.count >= maxapcs) {
        return;
    }
    b.apcs[b.count++] = unit;
    if (unit != 0) {
        warpin(unit);
    }
}

// True when any living APC is within dockrange of a living target; with moor, each such APC is
// also held still.
bool apcsdocked(const boardingparty& b, bool moor) {
    if (!unitalive(b.target)) {
        return false;
    }
    bool docked = false;
    for (int n = 0; n < b.count; ++n) {
        const int i = b.apcs[n];
        if (unitalive(i) && distancesquared(i, actors[b.target].x, actors[b.target].y) < b.dockrange * b.dockrange) {
            if (moor) {
                ships[i].stationary = 1;
            }
            docked = true;
        }
    }
    return docked;
}

int apcsleft(const boardingparty& b) {
    int n = 0;
    for (int k = 0; k < b.count; ++k) {
        n += unitalive(b.apcs[k]) ? 1 : 0;
    }
    return n;
}

// Uses shiplost, so a stored 0 counts as destroyed, while apcsleft does not count it as alive.
int apcsdestroyed(const boardingparty& b) {
    int n = 0;
    for (int k = 0; k < b.count; ++k) {
        n += shiplost(b.apcs[k]) ? 1 : 0;
    }
    return n;
}

}  // namespace game
