// Sprite layers: hundreds of small textured quads drawn as one mesh per texture sheet, the pool that
// hands those quads to particles, shots and explosions, the backdrop objects (planets, drifting
// debris) and the debris burst of a destroyed planet. Also the animation-loop machinery that the game
// names but never fills. The camera, screen mapping and plane maths live in camera.h.
#pragma once

#include <string>
#include <vector>

namespace game {

// [SECTION] Records

// One sprite layer: a mesh with one surface holding any number of quads.
struct layer {
    int mesh = 0;              // 0 mesh entity
    int count = 0;             // 1 number of sprites added
    std::vector<int> handles;  // 2 the sprite handles in order of addition
    int texture = 0;           // the sheet on the mesh (see texturelayer), read to cut quads to what shows
    int additive = 0;          // 1 when the mesh blends additively
};

// One quad of a layer.
struct sprite {
    float x = 0, y = 0, z = 0;               // 0, 1, 2 centre
    float halfwidth = 10, halfheight = 10;   // 3, 4
    float alpha = 1;                         // 5 at 0 or below the sprite dies
    float vx = 0, vy = 0, vz = 0;            // 6, 7, 8 velocity per tick
    float dhalfwidth = 0, dhalfheight = 0;   // 9, 10 change of the half sizes per tick
    float dalpha = 0;                        // 11 change of alpha per tick
    int red = 255, green = 255, blue = 255;  // 12, 13, 14 vertex colour
    float spin = 0;                          // 15 change of angle per tick
    int vertex[4] = {0, 0, 0, 0};            // 16 the quad's vertex indices in the layer surface
    int surface = 0;                         // 17 layer surface
    int mesh = 0;                            // 18 layer mesh
    float life = 0;                          // 19 remaining ticks; at 0 or below the sprite is hidden
    int visible = 1;                         // 20 1 while its vertices are placed
    float angle = 0;                         // 21 degrees
    int frozen = 0;                          // 23 position, size, alpha, angle and life stand still
    int kept = 0;                            // 24 never reused by the pool, never culled by distance
    int particletype = 0;                    // 25 the particle type it was allocated for
    // Drawing only: the part of the quad its texture cell shows, in corner units (-1 … 1), and the sheet.
    float cropleft = -1, croptop = -1, cropright = 1, cropbottom = 1;
    int sheet = 0, additive = 0;
    // Drawing only: where the quad was last placed (centre, its two axes, half sizes), so that a new cut
    // can be placed the same way within the frame; placed is 0 while the quad is parked.
    float placedcentre[3] = {0, 0, 0}, placedx[3] = {1, 0, 0}, placedy[3] = {0, 1, 0};
    float placedhalfwidth = 0, placedhalfheight = 0;
    int placed = 0;
};

// A drifting backdrop object thrown out by a planet's destruction.
struct debristype {
    int object = 0;       // 0 index into bkgobjects; 0 = slot free
    float x = 0, y = 0;   // 1, 2
    float speed = 0;      // 3
    float direction = 0;  // 4 degrees of travel
    float spin = 0;       // 5 degrees per tick
    float rotation = 0;   // 6
};

// Animation loop: named by the game, never given any behaviour.
struct anim {};

// [SECTION] Globals

// Where hidden quads are parked. Far outside every camera's range but small enough that the
// renderer's transforms of it stay finite (see hidesprite).
inline constexpr float ss_large = 1.0e7f;

inline std::vector<layer> layers;    // every layer, in creation order
inline std::vector<sprite> sprites;  // every quad, in creation order (the pool walks them in this order)

inline std::string bkgobjecttexpath[14];  // 1 … 13
inline int bkgobjecttex[14];              // 1 … 13
inline int bkgobjects[21];                // 1 … 20 object sprites; 0 = free
inline debristype debris[16];             // 1 … 15
inline anim animloops[41];

// [SECTION] Sprite layers

// Creates a sprite layer and returns its mesh; callers texture it and choose blend and order.
int createlayer();
// Textures a layer's mesh and sets its blend; quads added afterwards are cut to the texels that show.
void texturelayer(int mesh, int texture, int blend);
// Adds a quad showing the texture cell to the layer of the mesh; returns its handle (0: no such layer).
int addsprite(int mesh, float uleft, float vtop, float uright, float vbottom);
// Changes the texture cell a quad shows.
void spritetex(int mesh, int h, float uleft, float vtop, float uright, float vbottom);
// Sets a quad's life, position, velocity, angle, sizes, alpha and their changes, and visibility.
void setsprite(int h, float life, float x, float y, float z, float vx, float vy, float vz, float angle, float hw,
               float dhw, float hh, float dhh, float alpha, float dalpha, int visible);
// Advances every quad one frame and places the visible ones facing the camera.
void updatesprites();
// Parks a quad out of sight; it stays in its mesh for reuse.
void hidesprite(int h);
// The quad of a handle, or null for a stale, forged or zero handle.
sprite* findsprite(int h);
// The layer whose mesh this is, or null.
layer* findlayer(int mesh);
// The quad pool: a quad of particle type k (1 … 100) for the caller to set, or 0 when none is free.
int allocatesprite(int k);
// Deletes every quad and layer record (the meshes are freed by the caller); stale handles then find nothing.
void deletesprites();

// [SECTION] Backdrop objects and debris

// Loads the pictures of the backdrop objects.
void loadbackgroundobjects();
// A backdrop sprite of picture t at (x, y, z) scaled (sx, sy) in the highest free slot; returns the slot or 0.
int makebkgobject(int t, float x, float y, float z, float sx, float sy);
// Frees every backdrop object and the debris records.
void clearbackgroundobjects();
// The debris burst of a planet at (x, y): fifteen pieces, spread wide and still when far > 0.
void makeearthexplode(float x, float y, int far);

// [SECTION] Animation loops (named, never given behaviour)
void loadanimloops();
void doanimloops();

}  // namespace game
