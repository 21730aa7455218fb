// Cut-scene 41 "Cutscene: Apocoalypse Then": stand-in. The player's ship waits parked while the lines are narrated
// (Space skips), then the cut-scene ends.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 1, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 1, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> lines = {
    "The Voziro war machine rolls on where the last stand at Ceres failed.",
    "The Earth has been destroyed.",
};

}  // namespace

void setup_mission41() { standincutscenesetup(cast, lines); }

void mission41_runtime() { standinruntime(lines); }

}  // namespace game
