// Mission 29: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission29() {}

void mission29_runtime() {}

}  // namespace game
