// Mission 42: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission42() {}

void mission42_runtime() {}

}  // namespace game
