// Mission 25: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission25() {}

void mission25_runtime() {}

}  // namespace game
