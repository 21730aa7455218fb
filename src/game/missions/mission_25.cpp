// Mission 25 "Ultimate Ambush": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "We have set a trap for these Voziro capital ships. But first we must lure them away.",
    "Act as bait And lead them To the far Right side of the sector.",
    "Destroy all Voziro before reinforcements arrive.",
};

}  // namespace

void setup_mission25() { standinsetup(cast, briefing); }

void mission25_runtime() { standinruntime(briefing); }

}  // namespace game
