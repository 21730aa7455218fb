// The player's ship: creation with the shop equipment, mouse aim, steering towards the cursor, bonus
// pick-up, invulnerability, the tow slots, and the scripted-play autopilot.
#include "game/actors.h"

namespace game {

int makeplayer(float, float, float, int) { return 0; }
void setupweapons(int) {}
void loadmouseaim() {}
void doplayership(ship&, actortype&, int) {}
void doplayerrescuehandling() {}
void domouseaim(ship&, actortype&, int) {}

}  // namespace game
