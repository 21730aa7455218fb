// Mission 12: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission12() {}

void mission12_runtime() {}

}  // namespace game
