// Mission 45: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission45() {}

void mission45_runtime() {}

}  // namespace game
