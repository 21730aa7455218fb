// Mission 44: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission44() {}

void mission44_runtime() {}

}  // namespace game
