// Mission 20: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission20() {}

void mission20_runtime() {}

}  // namespace game
