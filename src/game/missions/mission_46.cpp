// Cut-scene 46 "Cutscene: Journey Home": stand-in. The player's ship waits parked while the lines are narrated (Space
// skips), then the cut-scene ends.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 1, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 1, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> lines = {
    "Vantorra 3",
    "Design, code, art, sound and music: the Vantorra team",
    "Thank you for playing.",
};

}  // namespace

void setup_mission46() { standincutscenesetup(cast, lines); }

void mission46_runtime() { standinruntime(lines); }

}  // namespace game
