// Explosions, particles, muzzle flashes, bonuses, cash, score fly-ups and collision helpers.
#include "game/effects.h"

namespace game {

void makeexplosion(float, float, float, int, int, int, int, int, int, int) {}
void doexplosions() {}
void stopexplosions() {}
void loadexplosions() {}

int makeparticle(float, float, float, float, float, float, float, int, float, float, float, float, float, int, int) {
    return 0;
}
void makeparticleburst(float, float, float, float, float, int, int, float, float, float, float, float, int, int) {}
void doparticles() {}
void loadparticles() {}
void deleteparticles() {}
void stopparticles() {}

void makeshotflash(float, float, int, int, float, float) {}
void doshotflashes() {}
void loadshotflashes() {}
void clearshotflashes() {}

void makebonus(float, float, int) {}
void dobonuses() {}
int randombonus() { return 1; }
void getbonus(int, int, float, float) {}
void addcash(int, float, float) {}
void loadbonuses() {}
void loadbonusgraphics() {}
void stopbonuses() {}

void makescoreflyup(float, float, std::string_view, int, int, int, float, int, float, int, float, float, float, int) {}
void doscoreflyups() {}
void stopscoreflyups() {}
void gameflyup(float, float, std::string_view) {}

int fastcollision(int, float, int, float) { return 0; }
int fastcollisionxy(float, float, float, float, float, float, float, float) { return 0; }
int anglecollisionxy(float, float, float, float, float, float, float, float, float, float) { return 0; }
int np_createpoly() { return 0; }
void np_addvertex(int, float, float, int) {}
void np_updatepoly(int) {}
void np_freerotatepoly(int, float, int) {}
int np_polyoverlap(int, float, float, int, float, float, int) { return 0; }
int np_polyoverlapscircle(int, float, float, float, float, float, int) { return 0; }
int np_circlesoverlap(float, float, float, float, float, float) { return 0; }
void np_freepoly(int) {}
np_poly* np_find(int) { return nullptr; }

}  // namespace game
