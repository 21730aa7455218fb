// Mission 15 "Capture & Study": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "Capture this Voziro Crusier so we can study it's techology.",
    "Eliminate fighter protection and disable their shields.",
    "Then defend APCs whilst they board the crusier.",
    "The Voziro crusier and at least one APC must survive.",
};

}  // namespace

void setup_mission15() { standinsetup(cast, briefing); }

void mission15_runtime() { standinruntime(briefing); }

}  // namespace game
