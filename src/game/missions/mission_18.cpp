// Mission 18 "Search": stand-in. The player's ship waits parked through an intro that narrates the briefing
// (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 3, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 3, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "3 Voziro factories are hidden in this nebula.",
    "Pilot a spy shuttle into the nebula and find all 3 factories.",
    "Spy shuttles have no weaponry, do not engage the enemy.",
};

}  // namespace

void setup_mission18() { standinsetup(cast, briefing); }

void mission18_runtime() { standinruntime(briefing); }

}  // namespace game
