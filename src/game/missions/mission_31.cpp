// Mission 31: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission31() {}

void mission31_runtime() {}

}  // namespace game
