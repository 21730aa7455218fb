// Mission 34: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission34() {}

void mission34_runtime() {}

}  // namespace game
