// Mission 50: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission50() {}

void mission50_runtime() {}

}  // namespace game
