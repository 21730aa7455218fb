// Mission 4 "No Escape": stand-in. The player's ship waits parked through an intro that narrates the briefing
// (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 4, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 4, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "Fleeing Voziro supply transports have been located.",
    "Destroy their fighter defenses.",
    "Then help Bomber Wing Beta destroy the transports.",
    "All transports must be destroyed.",
};

}  // namespace

void setup_mission4() { standinsetup(cast, briefing); }

void mission4_runtime() { standinruntime(briefing); }

}  // namespace game
