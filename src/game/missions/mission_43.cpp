// Cut-scene 43 "Cutscene: 3": stand-in. The player's ship waits parked while the lines are narrated (Space skips), then
// the cut-scene ends.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 3, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 3, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> lines = {
    "We have developed our own Advanced Fighter and Heavy Bomber with captured technology.",
    "With this we will strike deep into the heart of the Voziro Empire.",
    "Travel with a small strike force into the Lalande system.",
    "Destroy the heart of the Voziro war machine . With these gone, they will be crippled.",
    "Destroy the defending fleet then destroy their factories.",
    "Good luck Verozer!",
};

}  // namespace

void setup_mission43() { standincutscenesetup(cast, lines); }

void mission43_runtime() { standinruntime(lines); }

}  // namespace game
