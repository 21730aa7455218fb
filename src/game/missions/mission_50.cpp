// Mission 50: a number the campaign never uses. Its set-up and runtime routines exist so that the
// dispatch by `currentmission` stays complete, and do nothing.
#include "game/missions.h"

namespace game {

void setup_mission50() {}

void mission50_runtime() {}

}  // namespace game
