// Mission 37 "Rescue Attempt": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "A battle group of our main fleet was ambushed, some crew have escaped in shuttles.",
    "Use your tractor beam to rescue them",
    "At least 10 shuttles must survive.",
};

}  // namespace

void setup_mission37() { standinsetup(cast, briefing); }

void mission37_runtime() { standinruntime(briefing); }

}  // namespace game
