// Mission names and the dispatch of the running mission's set-up and per-frame routines.
#include "game/missions.h"

namespace game {

void loadmissionnames() {}
void setup_mission() {}
void mission_runtime() {}

}  // namespace game
