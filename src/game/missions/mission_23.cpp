// Mission 23: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission23() {}

void mission23_runtime() {}

}  // namespace game
