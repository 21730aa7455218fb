// Mission 35: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission35() {}

void mission35_runtime() {}

}  // namespace game
