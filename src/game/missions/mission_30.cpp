// Mission 30 "Sent To Oblivion": stand-in. The player's ship waits parked through an intro that narrates the briefing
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
    "UFS Oblivion repaired successfully. Can now use it's firepower.",
    "UFS Oblivion will now aid you in destroying the Voziro factories.",
    "UFS Oblivion must survive.",
};

}  // namespace

void setup_mission30() {
    standinsetup(cast, briefing);
    endplaymission = 44;  // the cut-scene that follows a win
}

void mission30_runtime() { standinruntime(briefing); }

}  // namespace game
