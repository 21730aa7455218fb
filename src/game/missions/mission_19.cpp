// Mission 19 "Capture": stand-in. The player's ship waits parked through an intro that narrates the briefing
// (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 4, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 4, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "We will capture this Voziro factory and learn their secrets.",
    "Destroy defending Voziro ships, clear mine field and disable factory's shields.",
    "Then defend APCs as they commence capture operation.",
    "The Factory and APCs must survive.",
};

}  // namespace

void setup_mission19() { standinsetup(cast, briefing); }

void mission19_runtime() { standinruntime(briefing); }

}  // namespace game
