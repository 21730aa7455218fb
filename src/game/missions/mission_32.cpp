// Mission 32: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission32() {}

void mission32_runtime() {}

}  // namespace game
