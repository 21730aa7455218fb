// Mission 13: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission13() {}

void mission13_runtime() {}

}  // namespace game
