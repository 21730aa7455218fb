// Mission 16 "Disguised Firepower": stand-in. The player's ship waits parked through an intro that narrates the
// briefing (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 1, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 1, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "Study of Voziro crusier complete. Now we will put it use.",
    "Pilot the Voziro Crusier. Use it destroy the Voziro radar station and ships.",
    "Use deception to your advantage, do not open fire until ready.",
};

}  // namespace

void setup_mission16() { standinsetup(cast, briefing); }

void mission16_runtime() { standinruntime(briefing); }

}  // namespace game
