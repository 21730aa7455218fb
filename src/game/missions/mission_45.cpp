// Cut-scene 45 "Cutscene: 5": stand-in. The player's ship waits parked while the lines are narrated (Space skips), then
// the cut-scene ends.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 5, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 5, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> lines = {
    "Battered and broken, the Voziro fleet flees the battle.",
    "Thanks to the Verozer, the Voziro production is crippled and their once superior fleet is all but destroyed.",
    "It is but a matter of time before the United Fleet prevails.",
    "Once and for all...",
};

}  // namespace

void setup_mission45() { standincutscenesetup(cast, lines); }

void mission45_runtime() { standinruntime(lines); }

}  // namespace game
