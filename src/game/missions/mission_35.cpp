// Mission 35 "Immobilise": stand-in. The player's ship waits parked through an intro that narrates the briefing
// (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 5, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 5, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "We must stop this Voziro Flag Ship.",
    "Eliminate fighter protection and their disable shields",
    "Then defend Tech ships as they disable it's engines.",
    "Do not allow the Tech ships to be destroyed.",
};

}  // namespace

void setup_mission35() { standinsetup(cast, briefing); }

void mission35_runtime() { standinruntime(briefing); }

}  // namespace game
