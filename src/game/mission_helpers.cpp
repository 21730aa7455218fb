// Mission groups, waypoints and spawners: creation, their per-frame work and the clear routines.
#include "game/mission_helpers.h"

namespace game {

missiongroup* makemissiongroup() { return &blankmission; }
waypoint* makewaypoint(float, float, float, float, int) { return &blankwaypoint; }
spawner* makespawner(float, float, float, float, missiongroup*, int, float, float, int, int, int) { return nullptr; }
void dospawners() {}
void domissiongroups() {}
void dowaypoints() {}
void clearspawners() {}
void clearwaypoints() {}
void clearmissiongroups() {}

}  // namespace game
