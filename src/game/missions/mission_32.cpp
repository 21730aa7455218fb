// Mission 32 "Opportune Attack": stand-in. The player's ship waits parked through an intro that narrates the briefing
// (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 2, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 2, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "This Voziro Battle Ship is in the middle of a patrol.",
    "More Voziro capital ships will arrive in roughly 3 minutes.",
    "Destroy the Battle Ship Before more Voziro forces arrive.",
};

}  // namespace

void setup_mission32() { standinsetup(cast, briefing); }

void mission32_runtime() { standinruntime(briefing); }

}  // namespace game
