// Mission 26: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission26() {}

void mission26_runtime() {}

}  // namespace game
