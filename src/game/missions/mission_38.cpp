// Mission 38 "Final Confrontation": stand-in. The player's ship waits parked through an intro that narrates the
// briefing (skippable), then the mission runs until won with the win keys or aborted from the in-game menu.
#include <initializer_list>

#include "game/flow.h"
#include "game/missions.h"
#include "game/missions/standin.h"

namespace game {

namespace {

// The cast: backdrop 3, mission music, the player parked below the centre of the field.
constexpr standincast cast{.backdrop = 3, .music = 1, .playerx = 0.0f, .playery = -1000.0f, .playerheading = 0.0f};

const std::initializer_list<const char*> briefing = {
    "Battle with Voziro fleet imminent.",
    "Pilot UFS Halo and destroy all enemy forces.",
};

}  // namespace

void setup_mission38() {
    standinsetup(cast, briefing);
    endplaymission = 45;  // the cut-scene that follows a win
}

void mission38_runtime() { standinruntime(briefing); }

}  // namespace game
