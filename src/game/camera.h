// The game camera and the mapping between screen pixels and the play plane z = 0, the plane maths every
// moving thing uses (angles in degrees, 0 along +x, 90 along +y), and the layered space backdrop with its
// drifting debris. The aspect correction of cameras is the GUI layer's `gui_correctcamerafov`.
#pragma once

namespace game {

// Screen-mapping record made by `init2din3d`.
struct t2di3d {
    float halfwidth = 0.0f;     // 0 half width of the visible area at the mapping distance
    float halfheight = 0.0f;    // 1
    float distance = 0.0f;      // 2 mapping distance in front of the camera
    float screenwidth = 0.0f;   // 3 pixels
    float screenheight = 0.0f;  // 4
    int camera = 0;             // 5
};

struct typecamera {
    int entity = 0;          // 0
    float x = 0.0f;          // 1
    float y = 0.0f;          // 2
    float z = -1800.0f;      // 3 forced to -1800 every frame
    float targetx = 0.0f;    // 4 target of a scripted move
    float targety = 0.0f;    // 5
    float velocityx = 0.0f;  // 7 units per tick
    float velocityy = 0.0f;  // 8
    int moving = 0;          // 9 1 while a scripted move is under way
    int mode = 0;            // 10 0 follows the player, 1 scripted move, 2 returning to the player
    int pivot = 0;           // 12 child pivot that orients sprite quads
    float zoom = 4.5f;       // 13 falls back towards 4.5
    int flag14 = 0;          // 14 cleared every play frame
};

inline typecamera cameramain;
inline t2di3d screenmapping;
inline float x3d = 0.0f, y3d = 0.0f, z3d = 0.0f;  // result of `to3d`
inline int turneddirection = 0;                   // set by `reachangle`: 1, -1 or 0
inline int demoship = 0;                          // actor the backdrop camera drifts to, 0 = none
inline int mouseaimon = 0;                        // 1: place the crosshair at the mouse this frame

// Backdrop.
inline int bkgtex[6] = {};
inline int bkg = 0, bkg2 = 0, bkg3 = 0;
inline int bkg2tex = 0, bkg2tex2 = 0, bkg3tex = 0, bkg3tex2 = 0;

void init2din3d(int camera, float distance, int width, int height);
void to3d(float x, float y, int cameraspace, int entity);
void loadcamera();
void docamera();
void movecamera(float x, float y, float time);
void movecameratoplayer(float time);

float getangle(float x1, float y1, float x2, float y2);
float wrapangle(float angle);
float reachangle(float current, float target, float step, int direction = 0);
float newxvalue(float x, float distance, float angle);
float newyvalue(float y, float distance, float angle);

void loadbkgs();
void changebkg(int n);
void dobkgs();
void gascloudon();
void gascloudoff();
// Whether the opaque full-screen picture covers the whole screen; while it does, the three backdrop layers
// are hidden (each is a full-screen textured pass that would show nothing).
void coverbkgs(bool covered);

}  // namespace game
