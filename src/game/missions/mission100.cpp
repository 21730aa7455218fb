// Mission 100: the battle behind the menus. Spawners feed fighters into both sides, capital ships hold
// fixed places, the player's ship is parked, and the camera drifts from unit to unit.
#include "game/mission_helpers.h"

namespace game {

void setup_mission100() {}
void mission100_runtime() {}

}  // namespace game
