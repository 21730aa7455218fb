// Mission 17: stand-in until its script is written.
#include "game/missions.h"

namespace game {

void setup_mission17() {}

void mission17_runtime() {}

}  // namespace game
