// Cut-scene 44 "Cutscene: 4": stand-in. The player's ship waits parked while the lines are narrated (Space skips), then
// the cut-scene ends.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 4, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 4, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> lines = {
    "With the Voziro's factories destroyed we can now win the war.",
    "However, they still out number us and are gathering the main fleet for a final battle.",
    "Join a strike force and sabotage as many enemy ships as possible before they can rendezvous.",
    "We must even the odds. Good luck Verozer!",
};

}  // namespace

void setup_mission44() { standincutscenesetup(cast, lines); }

void mission44_runtime() { standinruntime(lines); }

}  // namespace game
