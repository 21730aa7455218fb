// Mission 40: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission40() {}

void mission40_runtime() {}

}  // namespace game
