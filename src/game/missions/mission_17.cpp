// Mission 17 "Battle Observation": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "Voziro have a new kind of fighter.",
    "Observe all fighter forces in combat to learn their secrets.",
    "Engage these fighters while the research shuttle gathers data.",
    "Protect the shuttle. The shuttle must survive.",
};

}  // namespace

void setup_mission17() { standinsetup(cast, briefing); }

void mission17_runtime() { standinruntime(briefing); }

}  // namespace game
