// Many small objects at 800 x 600, each scene against a bare OpenGL fixed-function loop in the same
// run that draws the same objects one call each with its own matrix and swaps the window: 1,000 and
// 5,000 lit, textured, turning cubes sharing one mesh and one brush; 100 and 500 lit spheres (8
// segments, radius 10) sliding over a 9,000-triangle level with UpdateWorld every frame (the level
// collides but is not drawn: alpha 0); 500 sprites against the bare batch of their quads; an empty
// frame (one camera, three cubes) against a bare clear and swap. Every frame ends with Flip (or the
// swap) and glFinish. Run under xvfb-run (or SDL_VIDEODRIVER=offscreen) with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456. Prints one line per figure, with the ratio of
// the scene's wall time to its bare loop's. ZK_BENCH_ONLY=cubes, spheres, empty or sprites runs that
// kind of scene alone (with its bare loop), for profiling one case; ZK_BENCH_FRAMES sets the frames
// measured (30).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/graphics_group.h"
#include "graphics/render_device.h"
#include "host/host.h"
#include "scene/collision.h"
#include "scene/entity.h"
#include "scene/object.h"
#include "scene/scene.h"
#include "scene_bench.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

// The window size used by both the bare contexts and Graphics3D; Bare's viewport and frustum
// assume its 4:3 shape.
constexpr int WIDTH = 800, HEIGHT = 600;
// Frames measured per figure (ZK_BENCH_FRAMES overrides, for longer profiles).
const int FRAMES = [] {
    // A missing, non-numeric, zero or negative value falls back to 30, so "abc" and "-5" both give
    // 30 frames.
    const char* n = std::getenv("ZK_BENCH_FRAMES");
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 30;
}();
constexpr float PI = 3.14159265f;

// [SECTION] Where things are (shared by the scenes and the bare loops)
void cubePlace(int i, int count, float* x, float* y, float* z) {
    // Up to 1,000 cubes go in 40 columns spaced 3 apart, more in 100 columns spaced 1.2 apart,
    // with 50 rows per layer and each further layer 4 farther away.
    const int columns = count > 1000 ? 100 : 40;
    // Example, 1,000 cubes, i = 41: column 1 and row 1 give x = 3 − 60 = −57, y = 3 − 37.5 = −34.5
    // (25 rows centred), z = 80.
    const float step = count > 1000 ? 1.2f : 3.0f;
    *x = static_cast<float>(i % columns) * step - 0.5f * step * columns;
    *y = static_cast<float>((i / columns) % 50) * step - 0.5f * step * (count / columns > 50 ? 50 : count / columns);
    *z = 80.0f + static_cast<float>(i / (columns * 50)) * 4.0f;
}

// The floor is 66 × 66 cells of two triangles each; LEVEL is then 66 × 20 = 1,320 units on a side.
constexpr int SPHERE_CELLS = 66;   // 8,712 floor triangles and 152 wall triangles
constexpr float SPHERE_CELL = 20.0f;
constexpr float LEVEL = SPHERE_CELLS * SPHERE_CELL;

// Gentle waves of at most 6 units, sampled both by the level builder and by the bare loop to set
// each sphere's height.
float floorHeight(float x, float z) { return 6.0f * std::sin(x * 0.035f) * std::cos(z * 0.03f); }

// Start of sphere i on the floor, and its velocity per frame.
void sphereStart(int i, float* x, float* z, float* vx, float* vz) {
    *x = 40.0f + std::fmod(static_cast<float>(i) * 73.1f, LEVEL - 80.0f);
    *z = 40.0f + std::fmod(static_cast<float>(i) * 31.7f + static_cast<float>(i) / 9.0f * 10.0f, LEVEL - 80.0f);
    *vx = std::cos(static_cast<float>(i) * 0.7f) * 1.5f;
    *vz = std::sin(static_cast<float>(i) * 0.7f) * 1.5f;
}

// Where sprite i is in frame n: spread over the view, swaying sideways.
void spritePlace(int i, int n, float* x, float* y) {
    // Multiples of 0.618034 spread the sprites without a pattern; fmod keeps x in [−1200, 1200)
    // and y in [−900, 900), and the sine adds a sway of up to 40 units that moves with frame n.
    const float a = static_cast<float>(i) * 0.618034f;
    *x = std::fmod(a * 977.0f, 2400.0f) - 1200.0f + 40.0f * std::sin(0.05f * n + a);
    *y = std::fmod(a * 661.0f, 1800.0f) - 900.0f;
}

// The camera over the level: above its near edge, looking down 40 degrees at its middle.
constexpr float CAM_X = LEVEL * 0.5f, CAM_Y = 900.0f, CAM_Z = -500.0f, CAM_PITCH = 40.0f;

// [SECTION] Bare OpenGL
struct Mesh {
    // The vertices use the engine's gxVertex layout, so useMesh can hand the same array to OpenGL
    // with fixed byte offsets.
    std::vector<gxVertex> vertices;
    std::vector<uint16_t> indices;
};

// Each face gets its own four vertices, 24 in all with 36 indices, so every face keeps a flat
// normal.
Mesh cubeMesh() {
    Mesh m;
    // Each face: normal, then the two axes spanning it.
    const float faces[6][9] = {{0, 0, -1, 1, 0, 0, 0, 1, 0},  {0, 0, 1, -1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
                               {-1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1}, {0, -1, 0, 1, 0, 0, 0, 0, -1}};
    for (const auto& f : faces) {
        // Indices of this face start after the vertices already pushed: 0, 4, 8 and so on.
        const uint16_t base = static_cast<uint16_t>(m.vertices.size());
        const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (const auto& c : corner) {
            // A corner is the normal plus ±1 along each spanning axis, giving a cube of side 2;
            // texture coordinates map corner (−1, 1) to (0, 0) and (1, −1) to (1, 1).
            m.vertices.push_back({f[0] + c[0] * f[3] + c[1] * f[6], f[1] + c[0] * f[4] + c[1] * f[7],
                                  f[2] + c[0] * f[5] + c[1] * f[8], f[0], f[1], f[2], 0xFFFFFFFFu, (c[0] + 1) / 2,
                                  (1 - c[1]) / 2, 0, 0});
        }
        // Two triangles per face, 0-1-2 and 0-2-3, sharing the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            m.indices.push_back(static_cast<uint16_t>(base + k));
        }
    }
    return m;
}

// A sphere of 8 segments: 8 rings of 16 slices, radius r.
Mesh sphereMesh(float r) {
    Mesh m;
    const int rings = 8, slices = 16;
    // There are 9 × 17 = 153 vertices; the last slice of each ring repeats the first, so the seam
    // gets its own vertices.
    for (int a = 0; a <= rings; ++a) {
        const float t = PI * static_cast<float>(a) / rings;
        for (int b = 0; b <= slices; ++b) {
            const float p = 2 * PI * static_cast<float>(b) / slices;
            // On a sphere about the origin the unit normal equals the direction to the vertex, so
            // the position is that normal times r.
            const float nx = std::sin(t) * std::cos(p), ny = std::cos(t), nz = std::sin(t) * std::sin(p);
            m.vertices.push_back({r * nx, r * ny, r * nz, nx, ny, nz, 0xFFFFFFFFu, 0, 0, 0, 0});
        }
    }
    for (int a = 0; a < rings; ++a) {
        for (int b = 0; b < slices; ++b) {
            // v is a vertex on ring a and w the one below it on ring a + 1; the quad between them
            // becomes two triangles, 768 indices in all, well within 16 bits.
            const int v = a * (slices + 1) + b, w = v + slices + 1;
            for (int k : {v, v + 1, w, v + 1, w + 1, w}) {
                m.indices.push_back(static_cast<uint16_t>(k));
            }
        }
    }
    return m;
}

std::vector<uint32_t> checker() {
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 × 8 pixels alternate between the two colours whenever x / 8 + y / 8 is
            // odd.
            px[y * 64 + x] = ((x / 8 + y / 8) & 1) ? 0xFFE0A040u : 0xFF2060C0u;
        }
    }
    return px;
}

// The bare loop's context: the window's own framebuffer, a directional light, the projection of a
// camera with zoom 1 (near 1, far 3000) and +z forward.
class Bare {
public:
    // Creating the context makes it current; every GL call below and in the loops that own this
    // object goes to it.
    explicit Bare(SDL_Window* window) : window_(window) {
        ctx_ = SDL_GL_CreateContext(window);
        // Swap interval 0 turns off waiting for vertical blank, so frame times are not capped by
        // the refresh rate.
        SDL_GL_SetSwapInterval(0);
        glViewport(0, 0, WIDTH, HEIGHT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glEnable(GL_NORMALIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // At distance 1 the half-width 1 and half-height 0.75 give a 90-degree horizontal view
        // with the 4:3 aspect of 800 × 600.
        glFrustum(-1, 1, -0.75, 0.75, 1, 3000);
        glMatrixMode(GL_MODELVIEW);
        // buffers_[0] holds vertices and buffers_[1] indices; both stay bound after useMesh, which
        // draw and glBufferSubData rely on.
        glGenBuffers(2, buffers_);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Deleting the buffers before the context keeps them in the context they were made in.
    ~Bare() {
        glDeleteBuffers(2, buffers_);
        SDL_GL_DeleteContext(ctx_);
    }
    bool ok() const { return ctx_ != nullptr; }

    // Must come before draw: it uploads the mesh and records how many indices draw uses.
    void useMesh(const Mesh& m) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(gxVertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        // Two bytes per index because the indices are uint16_t, matching GL_UNSIGNED_SHORT in
        // draw.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 2), m.indices.data(),
                     GL_STATIC_DRAW);
        // Offsets follow the vertex initialisers: position at byte 0, normal at 12, a 4-byte
        // colour at 24, texture coordinates at 28.
        glVertexPointer(3, GL_FLOAT, sizeof(gxVertex), reinterpret_cast<void*>(0));
        glNormalPointer(GL_FLOAT, sizeof(gxVertex), reinterpret_cast<void*>(12));
        glTexCoordPointer(2, GL_FLOAT, sizeof(gxVertex), reinterpret_cast<void*>(28));
        indexCount_ = static_cast<GLsizei>(m.indices.size());
    }
    void light(bool on) {
        if (!on) {
            glDisable(GL_LIGHTING);
            return;
        }
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // The light position is transformed by the current modelview, so loading the identity
        // fixes the direction in eye space; w = 0 makes the light directional.
        glLoadIdentity();
        const float dir[4] = {-0.3f, 0.5f, -0.8f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        // Colour material lets the current colour feed the lit material, since no colour array is
        // enabled.
        glEnable(GL_COLOR_MATERIAL);
    }
    // Starts a frame with the camera's view on the modelview.
    void begin(const std::function<void()>& view) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        // Flipping z makes +z point away from the viewer, matching the engine's camera, before the
        // view transform is applied.
        glScalef(1, 1, -1);
        view();
    }
    // Draws the whole mesh last given to useMesh under the current modelview.
    void draw() { glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr); }
    void end() {
        // glFinish after the swap waits for the GPU, so the measured frame includes its rendering
        // and not just the queueing of commands.
        SDL_GL_SwapWindow(window_);
        glFinish();
    }

private:
    SDL_Window* window_;
    SDL_GLContext ctx_ = nullptr;
    GLuint buffers_[2] = {};
    GLsizei indexCount_ = 0;
};

// The checker as a mipmapped texture, bound and enabled.
GLuint bareChecker() {
    // The texture is created in whichever context is current, so callers delete it before their
    // Bare goes away.
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const std::vector<uint32_t> px = checker();
    // BGRA with the reversed 8-8-8-8 type reads each uint32_t as 0xAARRGGBB, the same layout the
    // engine's canvas receives in checkerTexture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    // The mipmapped minifying filter set next needs the full chain, or sampling would fail on an
    // incomplete texture.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glEnable(GL_TEXTURE_2D);
    return tex;
}

Timing bareCubes(SDL_Window* window, int count) {
    Bare bare(window);
    if (!bare.ok()) {
        // Without a context the figure stays a default Timing, and report then prints ratio 0.
        return {};
    }
    const Mesh cube = cubeMesh();
    bare.useMesh(cube);
    const GLuint tex = bareChecker();
    bare.light(true);
    const Timing t = timeFrames(FRAMES, [&](int n) {
        bare.begin([] {});
        for (int i = 0; i < count; ++i) {
            float x, y, z;
            cubePlace(i, count, &x, &y, &z);
            glPushMatrix();
            glTranslatef(x, y, z);
            // Frame n turns each cube 2n degrees about y and n about x, as the engine scene's
            // TurnEntity of 2 and 1 degrees per frame does.
            glRotatef(static_cast<float>(2 * n), 0, 1, 0);
            glRotatef(static_cast<float>(n), 1, 0, 0);
            bare.draw();
            glPopMatrix();
        }
        bare.end();
    });
    // Deleted here while the context is still current; the Bare is destroyed on return, after
    // this.
    glDeleteTextures(1, &tex);
    return t;
}

// The spheres drawn where they start, drifting along their velocities (no collisions).
Timing bareSpheres(SDL_Window* window, int count) {
    Bare bare(window);
    if (!bare.ok()) {
        return {};
    }
    const Mesh sphere = sphereMesh(10.0f);
    bare.useMesh(sphere);
    bare.light(true);
    return timeFrames(FRAMES, [&](int n) {
        bare.begin([] {
            // The inverse of placing the camera: undo its pitch, then its position.
            glRotatef(-CAM_PITCH, 1, 0, 0);
            glTranslatef(-CAM_X, -CAM_Y, -CAM_Z);
        });
        for (int i = 0; i < count; ++i) {
            float x, z, vx, vz;
            sphereStart(i, &x, &z, &vx, &vz);
            // Adding LEVEL before fmod keeps a position that drifted below 0 inside [0, LEVEL).
            x = std::fmod(x + vx * static_cast<float>(n) + LEVEL, LEVEL);
            z = std::fmod(z + vz * static_cast<float>(n) + LEVEL, LEVEL);
            glPushMatrix();
            // Raised by the radius 10 so the sphere sits on the wave height.
            glTranslatef(x, floorHeight(x, z) + 10.0f, z);
            bare.draw();
            glPopMatrix();
        }
        bare.end();
    });
}

// 500 sprite quads 32 units wide at depth 1280 with a blended texture, as one batch rewritten each
// frame; count 0: clear and swap alone.
Timing bareSprites(SDL_Window* window, int count) {
    Bare bare(window);
    if (!bare.ok()) {
        return {};
    }
    // Culling is off so every quad shows regardless of its winding.
    glDisable(GL_CULL_FACE);
    const GLuint tex = bareChecker();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Mesh quads;
    quads.indices = quadIndices(count);
    // The vertex buffer is sized once for all quads, so each frame rewrites it with
    // glBufferSubData rather than reallocating.
    quads.vertices.resize(static_cast<size_t>(count) * 4);
    bare.useMesh(quads);
    // Corner offsets ±16 give quads 32 units wide, matching sprites scaled by 16; the last two
    // numbers are texture coordinates.
    const float corner[4][4] = {{-16, 16, 0, 0}, {16, 16, 1, 0}, {16, -16, 1, 1}, {-16, -16, 0, 1}};
    const Timing t = timeFrames(FRAMES, [&](int n) {
        for (int i = 0; i < count; ++i) {
            float x, y;
            spritePlace(i, n, &x, &y);
            for (int k = 0; k < 4; ++k) {
                quads.vertices[4 * i + k] = {x + corner[k][0], y + corner[k][1], 1280, 0, 0, -1, 0xFFFFFFFFu,
                                             corner[k][2], corner[k][3], 0, 0};
            }
        }
        bare.begin([] {});
        if (count > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads.vertices.size() * sizeof(gxVertex)),
                            quads.vertices.data());
            // Blended quads do not write depth, so one does not hide another drawn later; the mask
            // is restored for the next frame's clear.
            glDepthMask(GL_FALSE);
            bare.draw();
            glDepthMask(GL_TRUE);
        }
        bare.end();
    });
    glDeleteTextures(1, &tex);
    return t;
}

// [SECTION] The engine's scenes
void endFrame() {
    // The Flip with vwait 0 plus glFinish ends an engine frame the same way Bare::end ends a bare
    // one.
    callCommand<void>("Flip%vwait=1", 0);
    glFinish();
}

int makeCamera() {
    // Near 1 and far 3,000 match the range of the bare frustum.
    const int camera = callCommand<int>("%CreateCamera%parent=0", 0);
    callCommand<void>("CameraRange%camera#near#far", camera, 1.0f, 3000.0f);
    return camera;
}

void makeLight() {
    const int light = callCommand<int>("%CreateLight%type=1%parent=0", 1, 0);
    callCommand<void>("RotateEntity%entity#pitch#yaw#roll%global=0", light, 30.0f, 20.0f, 0.0f, 0);
}

int checkerTexture() {
    // If the texture buffer cannot be found or locked, the texture is returned without the
    // checker.
    const int texture = callCommand<int>("%CreateTexture%width%height%flags=0%frames=1", 64, 64, 9, 1);
    gxCanvas* canvas = lookupBufferHandle(callCommand<int>("%TextureBuffer%texture%frame=0", texture, 0));
    if (canvas != nullptr && canvas->lock()) {
        const std::vector<uint32_t> px = checker();
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                canvas->setPixelFast(x, y, px[y * 64 + x]);
            }
        }
        canvas->unlock();
    }
    return texture;
}

// Each scene builds its camera, light, texture and entities from scratch, so they are all cleared
// afterwards to keep the next scene's counts clean.
void clearWorld() { callCommand<void>("ClearWorld%entities=1%brushes=1%textures=1", 1, 1, 1); }

struct SceneFigures {
    Timing t;
    int tris = 0;
    int64_t drawCalls = 0;
};

SceneFigures measure(const std::function<void(int)>& frame) {
    gxRenderDevice* device = Scene::current()->device();
    SceneFigures f;
    // One frame is drawn before timing, so setup done on the first render is not counted, and the
    // draw-call count is taken from after it.
    frame(0);
    const int64_t calls0 = device->stats().drawCalls;
    f.t = timeFrames(FRAMES, frame);
    f.drawCalls = (device->stats().drawCalls - calls0) / (FRAMES + 1);
    // The number the engine reports after the last timed frame.
    f.tris = callCommand<int>("%TrisRendered");
    return f;
}

SceneFigures cubeScene(int count) {
    makeCamera();
    makeLight();
    const int texture = checkerTexture();
    // The textured source cube is copied for every placement and then hidden, so only the copies
    // are drawn.
    const int source = callCommand<int>("%CreateCube%parent=0", 0);
    callCommand<void>("EntityTexture%entity%texture%frame=0%index=0", source, texture, 0, 0);
    std::vector<int> cubes;
    for (int i = 0; i < count; ++i) {
        const int c = callCommand<int>("%CopyEntity%entity%parent=0", source, 0);
        float x, y, z;
        cubePlace(i, count, &x, &y, &z);
        callCommand<void>("PositionEntity%entity#x#y#z%global=0", c, x, y, z, 0);
        cubes.push_back(c);
    }
    callCommand<void>("HideEntity%entity", source);
    const SceneFigures f = measure([&](int) {
        for (int c : cubes) {
            callCommand<void>("TurnEntity%entity#pitch#yaw#roll%global=0", c, 1.0f, 2.0f, 0.0f, 0);
        }
        callCommand<void>("RenderWorld#tween=1", 1.0f);
        endFrame();
    });
    clearWorld();
    return f;
}

SceneFigures sphereScene(int count) {
    const int camera = makeCamera();
    callCommand<void>("PositionEntity%entity#x#y#z%global=0", camera, CAM_X, CAM_Y, CAM_Z, 0);
    callCommand<void>("RotateEntity%entity#pitch#yaw#roll%global=0", camera, CAM_PITCH, 0.0f, 0.0f, 0);
    makeLight();
    const int level = callCommand<int>("%CreateMesh%parent=0", 0);
    const int s = callCommand<int>("%CreateSurface%mesh%brush=0", level, 0);
    buildLevel(s, SPHERE_CELLS, SPHERE_CELL, floorHeight, 50.0f);
    // Alpha 0 keeps the level out of the picture while it still takes part in collisions.
    callCommand<void>("EntityAlpha%entity#alpha", level, 0.0f);
    // The level has collision type 2 and the spheres type 1; the Collisions call pairs the two
    // types.
    callCommand<void>("EntityType%entity%collision_type%recursive=0", level, 2, 0);
    callCommand<void>("Collisions%source_type%destination_type%method%response", 1, 2, 2, 2);
    const int source = callCommand<int>("%CreateSphere%segments=8%parent=0", 8, 0);
    callCommand<void>("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0", source, 10.0f, 10.0f, 10.0f, 0);
    std::vector<int> spheres;
    std::vector<Vector3> velocity;
    for (int i = 0; i < count; ++i) {
        const int e = callCommand<int>("%CopyEntity%entity%parent=0", source, 0);
        float x, z, vx, vz;
        sphereStart(i, &x, &z, &vx, &vz);
        // Placed 11 above the floor, 1 more than the collision radius, so no sphere starts inside
        // the level.
        callCommand<void>("PositionEntity%entity#x#y#z%global=0", e, x, floorHeight(x, z) + 11.0f, z, 0);
        callCommand<void>("EntityRadius%entity#x_radius#y_radius=0", e, 10.0f, 0.0f);
        callCommand<void>("EntityType%entity%collision_type%recursive=0", e, 1, 0);
        spheres.push_back(e);
        // The −1 in y pushes each sphere down toward the floor every frame; x and z carry the
        // drift.
        velocity.push_back({vx, -1.0f, vz});
    }
    callCommand<void>("HideEntity%entity", source);
    const SceneFigures f = measure([&](int) {
        for (size_t i = 0; i < spheres.size(); ++i) {
            Object* obj = Scene::findEntity(spheres[i])->getObject();
            // Collisions from the previous UpdateWorld are read before this frame's move.
            for (const Collision& c : obj->collisions()) {
                const Vector3 n = c.record.normal;
                const float d = velocity[i].x * n.x + velocity[i].z * n.z;
                // Only mostly horizontal normals (walls) that the sphere is moving into bounce it;
                // floor contacts leave the velocity alone.
                if (std::fabs(n.y) < 0.5f && d < 0.0f) {
                    // Reflection v − 2(v·n)n in the plane: v = (1.5, 0) against n = (−1, 0) gives
                    // d = −1.5 and v.x = 1.5 − 3 = −1.5.
                    velocity[i].x -= 2 * d * n.x;
                    velocity[i].z -= 2 * d * n.z;
                }
            }
            obj->translate(velocity[i], false);
        }
        // Moves are resolved against the level here, one unit of elapsed time per frame.
        callCommand<void>("UpdateWorld#elapsed_time=1", 1.0f);
        callCommand<void>("RenderWorld#tween=1", 1.0f);
        endFrame();
    });
    clearWorld();
    return f;
}

SceneFigures spriteScene(int count) {
    makeCamera();
    const int texture = checkerTexture();
    std::vector<int> sprites;
    for (int i = 0; i < count; ++i) {
        const int sp = callCommand<int>("%CreateSprite%parent=0", 0);
        callCommand<void>("EntityTexture%entity%texture%frame=0%index=0", sp, texture, 0, 0);
        // Blend mode 1 on every sprite; the bare batch compares against source-alpha blending.
        callCommand<void>("EntityBlend%entity%blend", sp, 1);
        callCommand<void>("ScaleSprite%sprite#x_scale#y_scale", sp, 16.0f, 16.0f);
        sprites.push_back(sp);
    }
    // Count 0 is the empty frame: the camera plus three cubes at x −4, 0 and 4, 20 units ahead.
    if (count == 0) {
        // The empty frame: a camera and a few objects.
        for (int i = 0; i < 3; ++i) {
            const int c = callCommand<int>("%CreateCube%parent=0", 0);
            callCommand<void>("PositionEntity%entity#x#y#z%global=0", c, 4.0f * static_cast<float>(i) - 4.0f, 0.0f,
                              20.0f, 0);
        }
    }
    const SceneFigures f = measure([&](int n) {
        for (int i = 0; i < count; ++i) {
            float x, y;
            spritePlace(i, n, &x, &y);
            // Depth 1280 matches the bare quads, so sprites and quads cover the same share of the
            // view.
            callCommand<void>("PositionEntity%entity#x#y#z%global=0", sprites[i], x, y, 1280.0f, 0);
        }
        callCommand<void>("RenderWorld#tween=1", 1.0f);
        endFrame();
    });
    clearWorld();
    return f;
}

// Whether the scenes of this kind run (ZK_BENCH_ONLY names one kind, or is unset for all).
bool wanted(const char* kind) {
    const char* only = std::getenv("ZK_BENCH_ONLY");
    // An empty ZK_BENCH_ONLY counts as unset, so every kind runs.
    return only == nullptr || *only == 0 || std::strcmp(only, kind) == 0;
}

void report(const char* what, const SceneFigures& scene, const Timing& bare, double goal) {
    // A ratio is printed as 0 rather than divided when the bare time is not positive.
    std::printf("%-52s %8.3f ms wall %8.3f ms cpu | bare %8.3f ms wall %8.3f ms cpu | ratio %.2f (cpu %.2f), goal "
                "%.2f | %d tris, %lld draw calls\n",
                what, scene.t.wall, scene.t.cpu, bare.wall, bare.cpu, bare.wall > 0 ? scene.t.wall / bare.wall : 0.0,
                bare.cpu > 0 ? scene.t.cpu / bare.cpu : 0.0, goal, scene.tris, static_cast<long long>(scene.drawCalls));
}

}  // namespace

int main() {
    BenchHost host("many_objects");
    if (!host) {
        return 0;
    }
    double load[3];
    // The load average is printed because other work on the machine skews wall times.
    readLoadAverage(load);
    std::printf("many_objects: load average %.2f %.2f %.2f, %d frames each, %s\n", load[0], load[1], load[2], FRAMES,
                SDL_GetCurrentVideoDriver());
    // The bare loops first, on contexts of their own, before the runtime's display takes the window.
    SDL_SetWindowSize(host->window(), WIDTH, HEIGHT);
    // The bare loops draw into the host's window directly, so it is sized to the viewport and
    // shown first.
    SDL_ShowWindow(host->window());
    const int cubeCounts[2] = {1000, 5000}, sphereCounts[2] = {100, 500};
    Timing bareCube[2], bareSphere[2];
    for (int c = 0; c < 2; ++c) {
        if (wanted("cubes")) {
            bareCube[c] = bareCubes(host->window(), cubeCounts[c]);
        }
        if (wanted("spheres")) {
            bareSphere[c] = bareSpheres(host->window(), sphereCounts[c]);
        }
    }
    // The bare empty frame is needed for the sprites figure too, since its reference subtracts it.
    const bool frames = wanted("empty") || wanted("sprites");
    const Timing bareEmpty = frames ? bareSprites(host->window(), 0) : Timing{};
    const Timing bareBatch = wanted("sprites") ? bareSprites(host->window(), 500) : Timing{};
    if (!host.startGraphics()) {
        return 0;
    }
    host.start3D();
    // From here the runtime owns the window's display; the bare contexts are all gone by now.
    callCommand<void>("Graphics3D%width%height%depth=0%mode=0", WIDTH, HEIGHT, 0, 2);
    gxRenderDevice* device = Scene::current()->device();
    // Every scene reads draw calls from this device, so without one there is nothing to measure.
    if (device == nullptr) {
        std::puts("many_objects: no 3D device");
        return 0;
    }
    char what[64];
    for (int c = 0; c < 2 && wanted("cubes"); ++c) {
        for (bool placed : {true, false}) {
            // Each count is measured with small-mesh batching on and then off, against the same
            // bare figure.
            device->setSmallMeshBatching(placed);
            std::snprintf(what, sizeof what, "%d lit textured turning cubes%s", cubeCounts[c],
                          placed ? "" : " (unbatched)");
            report(what, cubeScene(cubeCounts[c]), bareCube[c], 0.7);
        }
    }
    for (int c = 0; c < 2 && wanted("spheres"); ++c) {
        for (bool placed : {true, false}) {
            device->setSmallMeshBatching(placed);
            std::snprintf(what, sizeof what, "%d spheres + UpdateWorld, 9k-tri level%s", sphereCounts[c],
                          placed ? "" : " (unbatched)");
            report(what, sphereScene(sphereCounts[c]), bareSphere[c], 0.75);
        }
    }
    // Batching is turned back on so the empty and sprite frames run with the device's batching on.
    device->setSmallMeshBatching(true);
    if (!frames) {
        return 0;
    }
    const SceneFigures empty = spriteScene(0);
    report("empty frame (camera, 3 cubes)", empty, bareEmpty, 1.1);
    if (wanted("sprites")) {
        // Against the empty frame plus the bare batch's own share (batch frame − bare clear).
        const Timing batchShare{empty.t.wall + bareBatch.wall - bareEmpty.wall,
                                empty.t.cpu + bareBatch.cpu - bareEmpty.cpu};
        // Example: an empty frame of 2.0 ms, a bare batch of 1.5 ms and a bare clear of 1.0 ms
        // give a reference of 2.5 ms.
        report("500 sprites (vs empty frame + bare batch)", spriteScene(500), batchShare, 1.1);
    }
    return 0;
}
