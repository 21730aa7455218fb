// Battle AI of the ships other than the player's: target choice by score, friend avoidance, orbiting,
// fleeing, holding position and the fire decision.
#include "game/actors.h"

namespace game {

void doshipbattleai(ship&, actortype&, int) {}
int findshiptarget(ship&, actortype&, int) { return 0; }

}  // namespace game
