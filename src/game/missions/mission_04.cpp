// Mission 4: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission4() {}

void mission4_runtime() {}

}  // namespace game
