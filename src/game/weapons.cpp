// Shot kinds, weapon mounts, shot flight and hits.
#include "game/weapons.h"

namespace game {

void defineweaponshots() {}
void definemounts() {}
void loadweaponshots() {}
int makeweaponshot(float, float, float, int, int, int, float) { return 0; }
void doweaponshots() {}
void doweaponcollision(int) {}
void doactorweapons(int) {}
void doplayerfirecontrol(int) {}
void maketurrets(int) {}
void freeturrets(int) {}
void mountposition(int, int) {}
void findtarget(float, float, float, int, int, int, int, int, int) {}
void stopweapons() {}
void removeweaponshot(int) {}

}  // namespace game
