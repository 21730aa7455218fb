// Mission 8: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission8() {}

void mission8_runtime() {}

}  // namespace game
