// Mission 43: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission43() {}

void mission43_runtime() {}

}  // namespace game
