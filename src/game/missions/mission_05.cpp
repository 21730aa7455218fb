// Mission 5: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission5() {}

void mission5_runtime() {}

}  // namespace game
