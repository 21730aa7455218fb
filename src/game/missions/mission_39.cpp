// Mission 39: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission39() {}

void mission39_runtime() {}

}  // namespace game
