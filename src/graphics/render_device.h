// The 3D rendering device layer: gxRenderDevice (the one object the scene engine draws through),
// gxVertexBuffer (indexed triangle geometry in GL buffer objects) and gxLight; the records it shares
// with the scene (gxRenderState, gxVertex, gxTform) are in render_records.h. The device keeps the
// classic fixed-function model of render states and texture stages: every state goes through a cache
// that starts "unknown", so a value already in effect never reaches OpenGL again.
//
// How a renderer draws one frame (the order the world renderer follows):
//   device->beginScene(lights, n);                         // at most 8 lights are used
//   for each camera:
//       setViewport(x, y, w, h); clear(...);                // top-left origin, pixels
//       setPerspective(near, far, w, h) or setOrtho(...);   // w, h: size of the view at the near plane
//       setFogRange(...); setFogColor(...); setFogMode(...);
//       for each pass:
//           setViewMatrix(&inverseEye); setFlipped(mirror); setZMode(0 / 1 / 2);
//           for each surface:
//               setAmbient2(...); setWorldMatrix(&modelTform or nullptr);
//               setRenderState(state); render(buffer, 0, vertices, 0, triangles);
//   device->endScene();
// Consecutive render calls on one vertex buffer with no state change between them become one draw
// call: the ranges are gathered and drawn when the next state change is about to reach OpenGL, at
// endScene, or before the display reads back or presents its buffers (flush), so the order of
// triangles, and with it every pixel, is that of drawing each range on its own. Small meshes under
// a world matrix (at most SMALL_MESH_VERTICES vertices) go further: consecutive ones sharing a state
// are placed by their world matrices on the processor and drawn together with the view alone, so a
// new world matrix between them does not end the batch; they differ from separate draws only by
// rounding. The triangle total counts every call's triangles either way.
// Matrices use the scene's conventions: left-handed axes (+X right, +Y up, +Z forward), points as
// rows (p' = p.x·i + p.y·j + p.z·k + t). The triangle total only grows; read it before and after.
//
// OpenGL mapping notes: the W-buffer does not exist in OpenGL, so it is never available and WBuffer
// changes nothing (the z-buffer is the display's 24-bit depth buffer, or 16 bits on 16-bit displays);
// AntiAlias switches multisampling, which single-sampled display buffers do not show; spot lights
// map their outer cone to the cut-off and the inner cone to an exponent (half intensity midway).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "graphics/pixel_format.h"
#include "graphics/render_batch.h"
#include "graphics/render_records.h"

class gxCanvas;
class gxDisplay;
class gxRenderDevice;
struct gxDeviceGL;
struct gxBufferGL;

// [SECTION] Vertex buffers

// Vertices and 16-bit triangle indices, kept in processor memory and mirrored in GL buffer objects.
// Only the byte range that changed since the last upload is sent.
class gxVertexBuffer {
public:
    ~gxVertexBuffer();
    // The vertex array for writing (the same pointer while locked); discard is accepted for the
    // interface and changes nothing, since unchanged vertices are never resent anyway.
    gxVertex* lock(bool discard);
    // The same array, of which only vertices first .. first + count − 1 are written: the next
    // upload looks no further.
    gxVertex* lockRange(int first, int count);
    // Ends writing; the changed range is uploaded at the next draw.
    void unlock();
    bool locked() const { return locked_; }
    // Three indices per triangle, relative to the first vertex of a draw; writable at any time.
    uint16_t* indices();
    // The same array, of which only triangles first .. first + count − 1 are written.
    uint16_t* indexRange(int firstTriangle, int count);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCapacity() const { return static_cast<int>(indices_.size() / 3); }
    // Full-screen suspension: buffer objects survive it here, so both only keep the contract.
    void backup() {}
    void restore() {}
    // Bytes sent to OpenGL since the buffer was made.
    int64_t uploadedBytes() const { return uploadedBytes_; }

private:
    friend class gxRenderDevice;
    gxVertexBuffer(gxRenderDevice* device, int vertices, int triangles);
    // Uploads what changed since the last upload (with the device's context current).
    void sync();

    gxRenderDevice* device_;
    std::vector<gxVertex> vertices_, sentVertices_;
    std::vector<uint16_t> indices_, sentIndices_;
    bool locked_ = false;
    // Elements written since the last upload: vertices [vertexLo_, vertexHi_), indices [indexLo_, indexHi_).
    int vertexLo_ = 0, vertexHi_ = 0, indexLo_ = 0, indexHi_ = 0;
    unsigned vbo_ = 0, ibo_ = 0, vao_ = 0;
    uint32_t vaoCoordSets_ = 0xFFFFFFFFu;   // coordinate sets the vertex array was set up for
    int maxIndex_ = 0;   // no index in the buffer is larger
    int64_t uploadedBytes_ = 0;
};

// [SECTION] Lights

enum gxLightType : int { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

struct gxLightRecord {
    gxLightType type = LIGHT_DIRECTIONAL;
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float ambient[4] = {};
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};   // where the light shines, world space
    float range = 0.0f;                         // sqrt of the largest float (set at creation)
    float falloff = 1.0f;
    float attenuation[3] = {0.0f, 0.001f, 0.0f};   // constant, linear, quadratic
    float theta = 0.0f, phi = 1.5707964f;          // inner and outer cone angles (radians, full)
};

class gxLight {
public:
    gxLightRecord& record() { return rec_; }   // colours and the rest; changes show at beginScene
    const gxLightRecord& record() const { return rec_; }
    void setRange(float range);   // linear attenuation = 1 / range
    void setPosition(float x, float y, float z);
    void setDirection(float x, float y, float z);
    void setConeAngles(float inner, float outer);   // radians
    void setColor(float r, float g, float b);       // diffuse colour, 0..1

private:
    friend class gxRenderDevice;
    explicit gxLight(int kind);
    gxLightRecord rec_;
};

// [SECTION] The device

// Counters of what reached OpenGL.
struct gxDeviceStats {
    int64_t stateSends = 0;     // render-state and texture-stage values sent (after the caches)
    int64_t glCalls = 0;        // OpenGL calls made by the device
    int64_t drawCalls = 0;      // draw calls among them (a batch of ranges is one)
    int64_t textureUploads = 0;
    int64_t textureBytes = 0;
};

class gxRenderDevice {
public:
    static constexpr int MAX_LIGHTS = 8;
    static constexpr int MAX_LAYERS = 8;
    static constexpr int MAX_BUFFER_VERTICES = 1 << 20;
    // Meshes up to this many vertices under a world matrix are placed on the processor and batched.
    // Measured on a software renderer: a 24-vertex cube is cheaper placed than drawn on its own, an
    // 89-vertex sphere costs the same either way, and spheres of 118 and 151 vertices cost 20 to 25 %
    // more placed (every vertex written, copied and fetched again each frame outweighs a draw call).
    static constexpr int SMALL_MESH_VERTICES = 64;

    ~gxRenderDevice();
    gxRenderDevice(const gxRenderDevice&) = delete;
    gxRenderDevice& operator=(const gxRenderDevice&) = delete;

    gxDisplay* display() const { return display_; }
    gxCanvas* target() const { return target_; }

    // [SECTION] Frame
    // Binds the target, resets the texture stages and takes the first 8 lights (null entries skipped).
    void beginScene(gxLight* const* lights, int count);
    // Ends the frame; the target counts as changed over the viewport.
    void endScene();
    // Pixels of the target, origin top left.
    void setViewport(int x, int y, int w, int h);
    // Clears the viewport: colour (components 0..1, alpha 0..1) and/or depth (0..1).
    void clear(float r, float g, float b, float a, float z, bool clearColor, bool clearZ);
    void setPerspective(float nearZ, float farZ, float w, float h);
    void setOrtho(float nearZ, float farZ, float w, float h);
    void setFogRange(float start, float end);
    void setFogColor(float r, float g, float b);   // 0..1
    void setFogMode(int mode);                    // 0 off, 1 linear
    void setViewMatrix(const gxTform* view);      // null: identity
    void setWorldMatrix(const gxTform* world);    // null: identity
    void setFlipped(bool flipped);                // mirror passes: the culling sense turns round
    void setZMode(int mode);                      // 0 test and write, 1 off, 2 test only
    void setAmbient(float r, float g, float b);   // 0..1; stored as bytes, truncated, not clamped
    void setAmbient2(float r, float g, float b);  // the ambient of surfaces with FX_SECOND_AMBIENT
    // Applies the surface state; parts equal to the state in effect cost nothing.
    void setRenderState(const gxRenderState& state);
    // Draws triangleCount triangles from firstTriangle; indices count from firstVertex. Layers beyond
    // the texture units are drawn in extra passes.
    void render(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle, int triangleCount);
    // Draws the ranges gathered since the last state change (nothing when there are none).
    void flush() {
        if (batch_.items() != 0) {
            glFlushBatch();
        }
    }
    // Placing small meshes on the processor (on by default); off, every range keeps the device's
    // world matrix.
    void setSmallMeshBatching(bool on);
    bool smallMeshBatching() const { return placeSmall_; }

    // [SECTION] Settings and queries
    void setMultitex(bool on);
    void setWBuffer(bool on);   // nothing: OpenGL has no W-buffer
    void setDither(bool on);
    void setAntialias(bool on);
    void setWireframe(bool on);
    int textureUnits() const { return texUnits_; }         // in use: 1 or the maximum
    int maxTextureUnits() const { return maxTexUnits_; }
    int capabilityLevel() const { return capsLevel_; }     // 110 with cube maps, else 100
    uint32_t triangleTotal() const { return triangles_; }
    bool wBufferAvailable() const { return false; }
    bool wBuffer() const { return wbuffer_; }
    uint32_t ambient() const { return ambient_; }          // 0xRRGGBB as sent
    int zBufferDepth() const { return zDepth_; }
    const gxDeviceStats& stats() const { return stats_; }

    // [SECTION] Lights and buffers
    // kind 2 point, 3 spot, anything else directional. Owned by the device until freeLight.
    gxLight* createLight(int kind);
    void freeLight(gxLight* light);   // unknown lights are ignored
    // Null when the sizes are out of range (vertices 0..MAX_BUFFER_VERTICES, triangles 0..16M). Indices
    // are 16 bits relative to the first vertex of a draw, so one draw reaches 65536 vertices from it.
    gxVertexBuffer* createVertexBuffer(int vertices, int triangles);
    void freeVertexBuffer(gxVertexBuffer* buffer);   // unknown buffers are ignored
    bool verifyVertexBuffer(const gxVertexBuffer* buffer) const;   // a buffer of this device, not freed

    // [SECTION] Textures
    // Drops the OpenGL copy of a canvas about to be freed.
    void releaseCanvas(gxCanvas* canvas);

private:
    friend class gxDisplay;
    friend class gxVertexBuffer;
    gxRenderDevice(gxDisplay* display, gxCanvas* target);

    // Cached state slots (render states and texture-stage states).
    enum RenderStateId : int {
        RS_ZENABLE, RS_ZWRITE, RS_FILLMODE, RS_SHADEMODE, RS_ALPHATEST, RS_ALPHAFUNC, RS_ALPHAREF,
        RS_SRCBLEND, RS_DESTBLEND, RS_CULLMODE, RS_DITHER, RS_BLENDENABLE, RS_FOGENABLE,
        RS_SPECULAR, RS_FOGCOLOR, RS_FOGTABLEMODE, RS_FOGVERTEXMODE, RS_FOGSTART, RS_FOGEND,
        RS_ANTIALIAS, RS_LIGHTING, RS_AMBIENT, RS_COLORVERTEX, RS_NORMALIZE, RS_DIFFUSESOURCE,
        RS_AMBIENTSOURCE, RS_EMISSIVESOURCE, RS_SPECULARSOURCE, RS_COUNT
    };
    enum StageStateId : int {
        TS_COLOROP, TS_COLORARG1, TS_COLORARG2, TS_ALPHAOP, TS_ALPHAARG1, TS_ALPHAARG2, TS_TEXCOORDINDEX,
        TS_ADDRESSU, TS_ADDRESSV, TS_MAGFILTER, TS_MINFILTER, TS_MIPFILTER, TS_TRANSFORMFLAGS, TS_COUNT
    };

    struct Material {
        float diffuse[4] = {}, ambient[4] = {}, specular[4] = {}, emissive[4] = {};
        float power = 0.0f;
    };
    struct StageRecord {
        gxCanvas* canvas = nullptr;
        int blend = 0, coords = 0;
        bool hasMatrix = false;
        gxTform matrix{};
    };

    void init();
    void setRS(int id, uint32_t value);
    void setTSS(int stage, int id, uint32_t value);
    void setTextureStage(int stage, const StageRecord& rec, bool blendOps);
    void disableStage(int stage);
    void resetStages();
    void applyLights();
    void sendAmbient();
    void updateCulling();
    void sendZ();
    void applyBlendMode(int blend);
    void setProjection(bool ortho, float nearZ, float farZ, float w, float h);
    void sendTransform(int which);   // 0 projection, 1 view, 2 world
    void drawPass(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                  bool placeable);
    // Adds the range to the batch (drawing a batch it cannot join first); false when the range holds
    // an index past the buffer (nothing drawn).
    bool queueDraw(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                   bool placeable);

    // OpenGL side (render_device_gl.cpp).
    void glInit();
    void glShutdown();
    void glRenderState(int id, uint32_t value);
    void glStageState(int stage, int id, uint32_t value);
    void glBindStageTexture(int stage, gxCanvas* canvas);
    void glStageMatrix(int stage, const float m[16]);
    void glMaterial();
    void glLights();
    void glLightEnable(int index, bool on);
    void glViewport();
    void glClear(uint32_t argb, float z, bool clearColor, bool clearZ);
    void glTransforms(bool viewOnly);
    void glFlushBatch();
    void glDrawPlaced();
    void glBindVertexArrays(gxVertexBuffer* buffer);
    void glPointVertexArrays(unsigned vbo, uint32_t& setUpFor);
    void glUploadIfChanged(gxCanvas* canvas, int stage);
    void glBindTarget();
    void glBufferCreate(gxVertexBuffer* buffer);
    void glBufferDelete(gxVertexBuffer* buffer);
    void glBufferSync(gxVertexBuffer* buffer);

    gxDisplay* display_;
    gxCanvas* target_;
    gxDeviceGL* gl_ = nullptr;   // made by glInit, deleted by glShutdown

    bool wbuffer_ = false, dither_ = true, antialias_ = false, wireframe_ = false, flipped_ = false;
    uint32_t ambient_ = 0x7F7F7F, ambient2_ = 0, fogColor_ = 0;
    int capsLevel_ = 110;
    int fogMode_ = 0, zMode_ = 0;
    float fogStart_ = 1.0f, fogEnd_ = 1000.0f;
    int viewport_[4] = {0, 0, 0, 0};
    bool projOrtho_ = false;
    float proj_[4] = {-1.0f, -1.0f, -1.0f, -1.0f};   // near, far, w, h
    float projMatrix_[16] = {}, viewMatrix_[16] = {}, worldMatrix_[16] = {}, cubeMatrix_[16] = {};
    Material material_;
    float curColor_[3] = {}, curAlpha_ = 0.0f, curShininess_ = 0.0f;
    int curBlend_ = -1, curFx_ = 0;
    StageRecord stages_[MAX_LAYERS];
    int layerCount_ = 0;
    uint32_t triangles_ = 0;
    gxDrawBatch batch_;     // draws gathered for the next draw call
    bool placeSmall_ = true;
    bool worldIdentity_ = true;
    std::set<gxLight*> lights_;
    gxLight* sceneLights_[MAX_LIGHTS] = {};
    int sceneLightCount_ = 0;
    std::set<gxVertexBuffer*> buffers_;
    mutable const gxVertexBuffer* verified_ = nullptr;   // the last buffer found live (forgotten at every free)
    std::set<gxCanvas*> textures_;
    uint32_t rsCache_[RS_COUNT];
    uint32_t tsCache_[MAX_LAYERS][TS_COUNT];
    int maxTexUnits_ = 1, texUnits_ = 1;
    int zDepth_ = 24;
    gxDeviceStats stats_;
};

// [SECTION] Format choice (used by gxDisplay::create3D; exposed for tests)

// A texture format the device can sample: its layout with the bit counts the choice rules compare.
struct gxTextureFormatInfo {
    gxPixelLayout layout;
    int depth = 0, alphaBits = 0, colourBits = 0;
};
// The formats OpenGL offers for textures, in the order the choice rules see them.
std::vector<gxTextureFormatInfo> gxDeviceTextureFormats();
struct gxTextureFormats;
// Fills set 0 (normal) or 1 (high colour) for a display of the given colour layout.
void gxChooseTextureFormats(const std::vector<gxTextureFormatInfo>& formats, const gxPixelLayout& display, int set,
                            gxTextureFormats* out);
// The z-buffer depth for a display colour depth from the offered depths: equal wins at once, else
// the deepest below the colour depth; 0 when none.
int gxChooseZBufferDepth(const std::vector<int>& depths, int colourDepth);
