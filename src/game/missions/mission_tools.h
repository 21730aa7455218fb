// Small utilities shared by the mission scripts: whether a named unit is lost, releasing a parked unit
// by warp, a group's preferred enemies and area, and a unit's hull as a share of its maximum.
// Every routine accepts any index or group pointer: a bad index reads as a lost unit and is left alone.
#pragma once

#include <initializer_list>

#include "game/mission_helpers.h"

namespace game {

// True when actor slot i holds no live unit: out of range, free, its controller inactive or its hull gone.
bool unitlost(int i);

// The parked unit i joins the fight: un-parked and arriving by warp.
void unparkwarp(int i);

// The group prefers these enemy groups, in order (at most five; the rest of the list is cleared).
void setgroupenemies(missiongroup* g, std::initializer_list<missiongroup*> enemies);

// The unit's hull as a share of its maximum (0 for a lost unit or a unit without hull).
float hullshare(int i);

}  // namespace game
