// The game camera, screen mapping, plane maths and the space backdrop.
#include "game/camera.h"

namespace game {

void init2din3d(int, float, int, int) {}
void to3d(float, float, int, int) {}
void gui_correctcamerafov(int) {}
void loadcamera() {}
void docamera() {}
void movecamera(float, float, float) {}
void movecameratoplayer(float) {}

float getangle(float, float, float, float) { return 0.0f; }
float wrapangle(float a) { return a; }
float reachangle(float current, float, float, int) { return current; }
float newxvalue(float x, float, float) { return x; }
float newyvalue(float y, float, float) { return y; }

void loadbkgs() {}
void changebkg(int) {}
void dobkgs() {}
void gascloudon() {}
void gascloudoff() {}

}  // namespace game
