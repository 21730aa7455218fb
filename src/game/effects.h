// Effects: explosions, particles and bursts on the sprite layers, muzzle flashes, bonuses and cash,
// the score fly-ups of the HUD, and the collision helpers (box tests and the polygon routines np_*)
// that shots and units use.
#pragma once

#include <string_view>

namespace game {

// [SECTION] Records

struct explosion {
    int sprite = 0;   // 0 sprite handle
    float frame = 0;  // 1 animation frame; 0 = free
    float size = 0;   // 2
    int variant = 0;  // 3 1 or 2
    int kind = 0;     // 8
    int owner = 0;    // 9 actor it follows (charge glows)
    int mount = 0;    // 10 mount it follows
};

struct particletype {
    int mesh = 0;       // 0 layer mesh
    int texture = 0;    // 1
    int maxquads = 0;   // 2
    int quads = 0;      // 3 current number of quads
    float uleft = 0;    // 4 texture cell
    float vtop = 0;     // 5
    float uright = 0;   // 6
    float vbottom = 0;  // 7
};

struct shotflash {
    int sprite = 0;                  // 0
    float fade = 0;                  // 2 fade rate
    float alpha = 0;                 // 3
    float offsetx = 0, offsety = 0;  // 4, 5 offset from the parent entity
    int parent = 0;                  // 6 parent entity
    float parentroll = 0;            // 7 the parent's roll at creation
};

struct bonus {
    int sprite = 0;      // 0
    float x = 0, y = 0;  // 1, 2
    float heading = 0;   // 3
    int turning = 0;     // 4 ±1 degree per frame
    float frame = 0;     // 5 1 … 11
    int frameshown = 0;  // 6
    int kind = 0;        // 7 1 … 6
    int active = 0;      // 8
};

struct np_poly {
    float x[33] = {}, y[33] = {};                                            // 0, 1 vertices
    float tx[33] = {}, ty[33] = {};                                          // 2, 3 transformed vertices
    int count = 0;                                                           // 4
    float scalex = 1, scaley = 1;                                            // 5, 6
    float rotation = 0;                                                      // 7 degrees
    float minx = 9999999, miny = 9999999, maxx = -9999999, maxy = -9999999;  // 8 … 11 bounding box
};

struct scoreflyuptype {
    float x = 0, y = 0;                // 0, 1 world point
    float depth = 0;                   // 2 distance moved towards the viewer
    float alpha = 0;                   // 3
    float alphaloss = 0;               // 4 per tick
    int inuse = 0;                     // 5
    float blinkperiod = 0;             // 6 ticks
    float blinktimer = 0;              // 7
    int blinkstate = 0;                // 8 0 none, 1 own colour, −1 white
    int red = 0, green = 0, blue = 0;  // 9, 10, 11
    int motion = 0;                    // 12 0 rises in world y, 1 moves towards the viewer
    float speed = 0;                   // 13
};

// [SECTION] Globals

inline explosion explosions[101];        // 1 … 100
inline particletype particletypes[101];  // 1 … 100
inline shotflash shotflashes[101];       // 1 … 20 used
inline int currentflash = 0;             // cycles 1 … 20
inline int shotflashtex[6];              // 1 blue, 2 red, 3 green, 4 yellow, 5 purple
inline bonus bonuses[21];                // 1 … 20
inline int bonusgraphics[7][12];         // [kind 1 … 6][frame 1 … 11] textures
inline scoreflyuptype scoreflyups[11];   // 1 … 10
inline int scoreflyupobjects[11];        // their GUI text objects
inline int particlesloaded = 0;          // 1 between loadparticles and deleteparticles

// [SECTION] Explosions
void makeexplosion(float x, float y, float size, int shake, int sound, int spare, int kind, int owner, int mount,
                   int quiet);
void doexplosions();
void stopexplosions();
void loadexplosions();

// [SECTION] Particles
// A pooled quad of particle type k; returns its sprite handle or 0.
int makeparticle(float x, float y, float z, float heading, float alpha, float width, float height, int type,
                 float speed, float dalpha, float dwidth, float dheight, float life, int frozen, int force);
void makeparticleburst(float x, float y, float alpha, float width, float height, int count, int type, float speed,
                       float dalpha, float dwidth, float dheight, float life, int randomise, int typespread);
void doparticles();
void loadparticles();
void deleteparticles();
void stopparticles();

// [SECTION] Muzzle flashes
void makeshotflash(float x, float y, int texture, int parent, float size, float fade);
void doshotflashes();
void loadshotflashes();
void clearshotflashes();

// [SECTION] Bonuses and cash
void makebonus(float x, float y, int kind);
void dobonuses();
int randombonus();
void getbonus(int kind, int player, float x, float y);
void addcash(int amount, float x, float y);
void loadbonuses();
void loadbonusgraphics();
void stopbonuses();

// [SECTION] Score fly-ups
void makescoreflyup(float x, float y, std::string_view text, int red, int green, int blue, float fontheight, int blink,
                    float blinkperiod, int motion, float alphaloss, float alpha, float speed, int force);
void doscoreflyups();
void stopscoreflyups();
// The fly-up every game event uses: green text rising towards the viewer.
void gameflyup(float x, float y, std::string_view text);

// [SECTION] Collision helpers
int fastcollision(int a, float sa, int b, float sb);
int fastcollisionxy(float x1, float y1, float a1, float b1, float x2, float y2, float a2, float b2);
int anglecollisionxy(float x1, float y1, float w1, float h1, float angle1, float x2, float y2, float w2, float h2,
                     float angle2);
int np_createpoly();
void np_addvertex(int p, float x, float y, int update);
void np_updatepoly(int p);
void np_freerotatepoly(int p, float angle, int update);
int np_polyoverlap(int p1, float x1, float y1, int p2, float x2, float y2, int boxtest);
int np_polyoverlapscircle(int p, float x, float y, float cx, float cy, float r, int boxtest);
int np_circlesoverlap(float x1, float y1, float r1, float x2, float y2, float r2);
void np_freepoly(int p);
// The polygon of a handle, or null for a stale, forged or zero handle.
np_poly* np_find(int p);

}  // namespace game
