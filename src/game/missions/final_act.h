// Small rules only the missions of the final act (34 to 40 and the cut-scenes 45, 46) use: the live members
// of a list of units and a narration line read off a list. The rules every mission shares (units alive or
// lost, the parked player, warp arrivals, steps) are in mission_tools.h.
#pragma once

#include <initializer_list>

#include "game/actors.h"
#include "game/flow.h"
#include "game/mission_helpers.h"
#include "game/missions/mission_tools.h"

namespace game::finalact {

inline bool validunit(int i) { return i >= 1 && i <= maxactors; }

// Live units among the given slots.
template <int N>
int countalive(const int (&units)[N]) {
    int n = 0;
    for (int u : units) {
        n += unitalive(u) ? 1 : 0;
    }
    return n;
}

// Line n of a list, or nullptr past its end.
inline const char* lineat(std::initializer_list<const char*> lines, int n) {
    return n >= 0 && n < static_cast<int>(lines.size()) ? *(lines.begin() + n) : nullptr;
}

}  // namespace game::finalact
