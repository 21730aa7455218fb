// Small rules the mission scripts share: stepping the script, whether a named unit is lost or still flying,
// a unit past a line of the field, parking and un-parking units for an intro, ships that arrive by warp,
// the player's ship parked for the intro, a group's preferred enemies, and the timed defeat step. Every routine takes
// any index and treats one outside 1 … maxactors as "none".
#pragma once

#include <initializer_list>
#include <string_view>

#include "game/mission_helpers.h"

namespace game {

// Advances the script to step p: `missionpart` = p, `missiontime` = 0.
void gotostep(int p);

// True once the named unit's hull has reached 0 (or its slot no longer holds a live ship); false for 0.
bool unitlost(int i);
// True while the unit is in play: in use, active and with hull left.
bool unitalive(int i);
// True when the live unit has crossed the vertical line x (to its left / to its right).
bool passedleft(int i, float x);
bool passedright(int i, float x);
// Keeps a unit out of play until a later step / lets it act again.
void parkunit(int i);
void unparkunit(int i);
// Un-parks a live unit and brings it in by hyperspace at its place.
void unparkwarp(int i);
// Ends the intro: the player's ship appears by warp and may act.
void arriveplayer();
// Every parked live unit of the group appears by warp and may act (the player's wing arriving with it).
void unparkgroup(const missiongroup* group);
// A new unit of type k in the group arriving by warp at (x, y); its index or 0.
int warpship(float x, float y, float heading, int k, missiongroup* group);
// A named unit of type k in the group (its slot reserved unless reserved is 0) arrives by warp at (x, y), a
// radar ping shows where, and the speaker announces it; its index or 0.
int warpinannounced(float x, float y, float heading, int k, missiongroup* group, std::string_view speaker,
                    std::string_view line, int reserved = 1);
// A defeat step that holds for a while (the loss speech is read, the last explosions play): once it has run
// `ticks`, the mission ends lost and the script moves past it, so that it ends once.
void losesafter(float ticks);
// The player's ship of the given kind (0 the fighter, 1 … 3 the capital ships) at (x, y), parked for the
// intro; stored in playernum.
int makeparkedplayer(float x, float y, float heading, int kind = 0);
// The group prefers these enemy groups, in order (at most five; the rest of its list is cleared).
void setenemies(missiongroup* g, std::initializer_list<missiongroup*> enemies);
// The unit's hull as a share of its maximum (0 for no unit or a unit without hull).
float hullshare(int i);

}  // namespace game
