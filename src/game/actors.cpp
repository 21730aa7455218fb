// Unit creation, the per-frame order of unit work, flight, damage, destruction and warping, carriers,
// towing, health bars and shield halos. Each unit is actors(i) plus ships(i), slots 1 … maxactors.
#include "game/actors.h"

#include "game/mission_helpers.h"

namespace game {

int makeship(float x, float y, float h, int k, int force, int reserved) {
    return makeship2(x, y, h, k, &blankmission, force, reserved, 0);
}

int makeship2(float, float, float, int, missiongroup*, int, int, int) { return 0; }
int makeactor(float, float, float, int, int, int) { return 0; }
void stopactors() {}
void stopships() {}
void warpin(int) {}
void warpout(int) {}
void loadactors() {}
void loadactorgraphics() {}
void loadships() {}
void loadspawnanim() {}
void doactors() {}
void doactoranimations(actortype&) {}
void doactorcollisions(actortype&, int) {}
void doactordeathcheck(actortype&, int) {}
void doactordeath(actortype&, int) {}
void doactormovement(actortype&, int) {}
void doactorai(actortype&, int) {}
void updateactor(actortype&, int) {}
void shipdeath(int) {}
void doship(ship&, actortype&, int) {}
void doshipwarp(ship&, actortype&, int) {}
void doshipspawning(ship&, actortype&, int) {}
void doshipmovement(ship&, actortype&, int) {}
void doshipshields(ship&, actortype&, int) {}
void doshiprescue(ship&, actortype&, int) {}
void doshiphealth(ship&, actortype&, int) {}
void doshipdamage(ship&, actortype&, int) {}
void doshipweapons(ship&, actortype&, int) {}

}  // namespace game
