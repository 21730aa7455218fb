// Mission 46: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission46() {}

void mission46_runtime() {}

}  // namespace game
