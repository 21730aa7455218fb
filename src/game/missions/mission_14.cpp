// Mission 14: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission14() {}

void mission14_runtime() {}

}  // namespace game
