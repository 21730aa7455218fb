// Mission 2: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission2() {}

void mission2_runtime() {}

}  // namespace game
