// Mission 36: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission36() {}

void mission36_runtime() {}

}  // namespace game
