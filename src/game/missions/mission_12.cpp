// Mission 12 "Heavy Machinary": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "Apocalypse Outpost is under constant fighter attack.",
    "Pilot the UFS Hammer and help the UFS Predator and HMS-Battleaxe destroy the Voziro Carriers.",
    "All  UF capital ships must survive.",
};

}  // namespace

void setup_mission12() { standinsetup(cast, briefing); }

void mission12_runtime() { standinruntime(briefing); }

}  // namespace game
