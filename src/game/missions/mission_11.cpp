// Mission 11 "Under Siege": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "Apocalypse Outpost is under siege. A Voziro blockade is preventing resupply.",
    "Destroy all 6 Voziro capital ships.",
};

}  // namespace

void setup_mission11() { standinsetup(cast, briefing); }

void mission11_runtime() { standinruntime(briefing); }

}  // namespace game
