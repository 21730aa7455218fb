// Mission 27: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission27() {}

void mission27_runtime() {}

}  // namespace game
