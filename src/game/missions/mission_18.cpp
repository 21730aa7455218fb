// Mission 18: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission18() {}

void mission18_runtime() {}

}  // namespace game
