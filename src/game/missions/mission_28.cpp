// Mission 28: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission28() {}

void mission28_runtime() {}

}  // namespace game
