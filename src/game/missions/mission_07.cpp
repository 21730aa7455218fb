// Mission 7: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission7() {}

void mission7_runtime() {}

}  // namespace game
