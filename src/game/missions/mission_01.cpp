// Mission 1: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission1() {}

void mission1_runtime() {}

}  // namespace game
