// Mission 22: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission22() {}

void mission22_runtime() {}

}  // namespace game
