// Mission 33: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission33() {}

void mission33_runtime() {}

}  // namespace game
