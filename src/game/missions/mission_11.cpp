// Mission 11: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission11() {}

void mission11_runtime() {}

}  // namespace game
