// Mission 30: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission30() {}

void mission30_runtime() {}

}  // namespace game
