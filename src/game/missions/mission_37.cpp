// Mission 37: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission37() {}

void mission37_runtime() {}

}  // namespace game
