// Mission 26 "Blast Through": stand-in. The player's ship waits parked through an intro that narrates the briefing
// (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 1, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 1, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "We are on route to destroy Voziro arms factories.",
    "We will first breakthrough their sector guard.",
    "Alpha Wing must destroy all three groups and the surrounding mine field.",
};

}  // namespace

void setup_mission26() { standinsetup(cast, briefing); }

void mission26_runtime() { standinruntime(briefing); }

}  // namespace game
