// Mission 19: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission19() {}

void mission19_runtime() {}

}  // namespace game
