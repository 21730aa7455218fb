// Mission 15: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission15() {}

void mission15_runtime() {}

}  // namespace game
