// Mission 6: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission6() {}

void mission6_runtime() {}

}  // namespace game
