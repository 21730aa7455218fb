// Mission 21: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission21() {}

void mission21_runtime() {}

}  // namespace game
