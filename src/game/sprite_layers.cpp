// Sprite layers and their quad pool, backdrop objects and debris.
#include "game/sprite_layers.h"

namespace game {

int createlayer() { return 0; }
int addsprite(int, float, float, float, float) { return 0; }
void spritetex(int, int, float, float, float, float) {}
void setsprite(int, float, float, float, float, float, float, float, float, float, float, float, float, float, float,
               int) {}
void updatesprites() {}
void hidesprite(int) {}
sprite* findsprite(int) { return nullptr; }
layer* findlayer(int) { return nullptr; }
int allocatesprite(int) { return 0; }
void deletesprites() {}

void loadbackgroundobjects() {}
int makebkgobject(int, float, float, float, float, float) { return 0; }
void clearbackgroundobjects() {}
void makeearthexplode(float, float, int) {}
void dodebris() {}

void loadanimloops() {}
void doanimloops() {}

}  // namespace game
