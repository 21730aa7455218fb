// Mission 9: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission9() {}

void mission9_runtime() {}

}  // namespace game
