// Cut-scene 42 "Cutscene: 2": stand-in. The player's ship waits parked while the lines are narrated (Space skips), then
// the cut-scene ends.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 2, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 2, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> lines = {
    "With each day the United Fleet regroups and grows stronger.",
    "Scattered forces are regrouping and rejoining the war.",
    "However it is apparent the Voziro have some new technologies.",
    "Join a small covert fleet heading To Wolf 359sector.",
    "We must discover their secrets . Good luck Verozer!",
};

}  // namespace

void setup_mission42() { standincutscenesetup(cast, lines); }

void mission42_runtime() { standinruntime(lines); }

}  // namespace game
