// Mission 16: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission16() {}

void mission16_runtime() {}

}  // namespace game
