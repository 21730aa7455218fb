// Mission 10: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission10() {}

void mission10_runtime() {}

}  // namespace game
