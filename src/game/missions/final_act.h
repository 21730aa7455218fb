// Small rules the missions of the final act (34 to 40 and the cut-scenes 45, 46) share: a named unit alive
// or lost, the live members of a list of units, the player's parked ship for an intro, ships arriving by
// warp, and a narration line read off a list. Every routine treats an index outside 1 … maxactors as "none".
#pragma once

#include <initializer_list>

#include "game/actors.h"
#include "game/flow.h"
#include "game/mission_helpers.h"

namespace game::finalact {

inline bool validunit(int i) { return i >= 1 && i <= maxactors; }

// True while the unit is in play: in use, its controller active and hull left.
inline bool unitalive(int i) {
    return validunit(i) && actors[i].inuse == 1 && ships[i].active == 1 && ships[i].hull > 0.0f;
}

// True once a named unit's hull has reached 0 (or its slot no longer holds it); false for "none".
inline bool unitlost(int i) { return validunit(i) && !unitalive(i); }

// Live units among the given slots.
template <int N>
int countalive(const int (&units)[N]) {
    int n = 0;
    for (int u : units) {
        n += unitalive(u) ? 1 : 0;
    }
    return n;
}

// The player's ship of the given kind (0 the fighter, 1 … 3 the capital ships), parked for the intro.
inline int parkedplayer(float x, float y, float heading, int kind) {
    playernum = makeplayer(x, y, heading, kind);
    if (validunit(playernum)) {
        actors[playernum].parked = 1;
    }
    return playernum;
}

// Ends the intro: the player's ship appears by warp and may act.
inline void releaseplayer() {
    if (validunit(playernum)) {
        actors[playernum].parked = 0;
        warpin(playernum);
    }
}

// A unit of type k in the group arriving by warp at (x, y); its index or 0.
inline int warpship(float x, float y, float heading, int k, missiongroup* group) {
    const int i = makeship2(x, y, heading, k, group, 0, 0, 0);
    if (validunit(i)) {
        warpin(i);
    }
    return i;
}

// A parked unit comes in by warp.
inline void unparkwarp(int i) {
    if (validunit(i)) {
        actors[i].parked = 0;
        warpin(i);
    }
}

// Line n of a list, or nullptr past its end.
inline const char* lineat(std::initializer_list<const char*> lines, int n) {
    return n >= 0 && n < static_cast<int>(lines.size()) ? *(lines.begin() + n) : nullptr;
}

// The group prefers these enemy groups, in order (at most five).
inline void preferenemies(missiongroup* g, std::initializer_list<missiongroup*> enemies) {
    int k = 1;
    for (missiongroup* e : enemies) {
        if (k <= 5) {
            g->enemies[k++] = e;
        }
    }
}

// Moves the script to step p and restarts its clock.
inline void gostep(int p) {
    missionpart = p;
    missiontime = 0.0f;
}

}  // namespace game::finalact
