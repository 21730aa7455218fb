// Script pieces of the escort and rescue missions: steps, preferred enemies, flight lines and convoys.
#include "game/missions/mission_script.h"

#include "game/actors.h"
#include "game/flow.h"
#include "game/missions/mission_tools.h"

namespace game {

namespace {

constexpr int pointtarget = 1000;     // ship field 44: flying to a point
constexpr float holdcourse = 120.0f;  // ticks the battle AI keeps a point target before it looks again
constexpr float lookahead = 600.0f;   // a convoy ship aims this far ahead on its lane

bool inrange(int i) { return i >= 1 && i <= maxactors; }

}  // namespace

bool shiplost(int i) { return !inrange(i) || ships[i].hull < 1; }

int nearestmember(const missiongroup* group, float x, float y) {
    int nearest = 0;
    float best = 0;
    for (int i = 1; i <= maxactors; ++i) {
        if (!unitalive(i) || ships[i].group != group || actors[i].parked) {
            continue;
        }
        const float dx = actors[i].x - x, dy = actors[i].y - y;
        if (nearest == 0 || dx * dx + dy * dy < best) {
            nearest = i;
            best = dx * dx + dy * dy;
        }
    }
    return nearest;
}

void flyto(int i, float x, float y) {
    if (!unitalive(i) || ships[i].warptimer > 0) {
        return;
    }
    ship& s = ships[i];
    s.target = pointtarget;
    s.pointx = x;
    s.pointy = y;
    s.retarget = holdcourse;
}

// [SECTION] Convoys

void addconvoyship(convoy& c, int unit) {
    if (c.count >= maxconvoyships || unit < 1 || unit > maxactors) {
        return;
    }
    convoyship& k = c.ships[++c.count];
    k = convoyship{};
    k.unit = unit;
    k.lane = actors[unit].y;
}

int doconvoy(convoy& c) {
    int newlylost = 0;
    for (int n = 1; n <= c.count; ++n) {
        convoyship& k = c.ships[n];
        if (k.escaped || k.lost) {
            continue;
        }
        if (unitlost(k.unit)) {
            k.lost = 1;
            ++newlylost;
            continue;
        }
        const float x = actors[k.unit].x;
        if ((c.direction < 0 && x < c.goalx) || (c.direction > 0 && x > c.goalx)) {
            k.escaped = 1;
            warpout(k.unit);
            continue;
        }
        // A halted convoy holds still (engines stopped); a moving one flies its lanes.
        ships[k.unit].stationary = c.moving ? 0 : 1;
        if (c.moving) {
            flyto(k.unit, x + lookahead * static_cast<float>(c.direction), k.lane);
        }
    }
    return newlylost;
}

int runconvoy(convoy& c) {
    const int newlylost = doconvoy(c);
    transportsleft = c.count - convoylost(c);
    transportsescaped = convoyescaped(c);
    return newlylost;
}

int convoylost(const convoy& c) {
    int n = 0;
    for (int k = 1; k <= c.count; ++k) {
        n += c.ships[k].lost;
    }
    return n;
}

int convoyescaped(const convoy& c) {
    int n = 0;
    for (int k = 1; k <= c.count; ++k) {
        n += c.ships[k].escaped;
    }
    return n;
}

bool convoydone(const convoy& c) { return convoylost(c) + convoyescaped(c) == c.count; }

bool convoythrough(const convoy& c, int needed) { return convoydone(c) && c.count - convoylost(c) >= needed; }

}  // namespace game
