// Mission 24: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission24() {}

void mission24_runtime() {}

}  // namespace game
