// Stand-in missions: until a mission's own script is written, it opens with its backdrop, its music and
// the player's ship parked through a short intro that narrates the briefing (skippable), then waits to be
// won with the win keys or aborted from the in-game menu. Cut-scenes narrate their lines and end.
#pragma once

#include <initializer_list>

namespace game {

// Where a stand-in mission places things.
struct standincast {
    int backdrop = 1;      // sky texture 1 ... 5
    int music = 1;         // track number
    float playerx = 0.0f;  // the player's parked ship
    float playery = -1000.0f;
    float playerheading = 0.0f;
};

// Ticks between two narration lines of an intro.
inline constexpr float standinlineticks = 250.0f;

// Set-up: backdrop, music, the parked player ship and the first narration line.
void standinsetup(const standincast& cast, std::initializer_list<const char*> briefing);

// Set-up of a cut-scene: as a mission, marked as a cut-scene (no statistics, Space skips it).
void standincutscenesetup(const standincast& cast, std::initializer_list<const char*> lines);

// Per frame: narrates the lines in turn; a mission then releases the player's ship and waits, a
// cut-scene ends (`endmission`(0)).
void standinruntime(std::initializer_list<const char*> lines);

}  // namespace game
