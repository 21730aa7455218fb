// Mission 3: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission3() {}

void mission3_runtime() {}

}  // namespace game
