// Mission 38: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission38() {}

void mission38_runtime() {}

}  // namespace game
