// Mission 49: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission49() {}

void mission49_runtime() {}

}  // namespace game
