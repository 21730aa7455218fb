// Mission 41: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission41() {}

void mission41_runtime() {}

}  // namespace game
