// The device layer's state logic: construction with its default states, the render-state and
// texture-stage caches, scene-level settings compared before they are set, the per-surface render
// state, texture stages, extra passes for layers beyond the texture units, lights, vertex buffers,
// and the display side (create3D / free3D with the texture format and z-buffer choice rules).
// Everything that touches OpenGL is in render_device_gl.cpp.
#include "graphics/render_device.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_local.h"
#include "graphics/render_device_local.h"
#include "graphics/surface.h"

using namespace rdv;

namespace {

// Returns the raw bit pattern of the float, so a float render state such as a fog distance can
// travel through the uint32_t state cache and be compared bit for bit; memcpy copies the bytes
// instead of reading the float through a pointer of another type.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// value × 255, truncated, as the byte a colour channel takes (not clamped: it may spill over).
uint32_t colourBits(float r, float g, float b) {
    // Each channel goes through int32_t before uint32_t, so the fraction is dropped: 0.5 gives
    // 127.5, which becomes 127, and colourBits(0.5, 0.5, 0.5) is 0x7F7F7F.
    const auto c = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Compared bit for bit against a new world matrix to decide worldIdentity_.
constexpr float IDENTITY16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void identity16(float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// A placement as a 4 × 4 row-major matrix for row vectors: rows i, j, k, t.
void tformTo16(const gxTform* t, float m[16]) {
    // A null placement stands for the identity.
    if (t == nullptr) {
        identity16(m);
        return;
    }
    for (int r = 0; r < 4; ++r) {
        m[r * 4 + 0] = t->m[r][0];
        m[r * 4 + 1] = t->m[r][1];
        m[r * 4 + 2] = t->m[r][2];
        // The fourth column is fixed at 0, 0, 0, 1, so only the three stored columns of each row
        // are read.
        m[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

// Texture coordinates from camera-space normals: u = 0.5·nx + 0.5, v = 0.5 − 0.5·ny.
constexpr float SPHERE_MATRIX[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0};

// Indexed by a layer's blend value after setTextureStage clamps it to 0..5, so blend 0 disables
// the stage and 5 gives TOP_MODULATE2X.
constexpr uint32_t BLEND_OPS[6] = {TOP_DISABLE, TOP_BLENDTEXTUREALPHA, TOP_MODULATE, TOP_ADD, TOP_DOTPRODUCT3,
                                   TOP_MODULATE2X};

}  // namespace

// [SECTION] Lights

gxLight::gxLight(int kind) {
    // Kind 2 gives a point light, 3 a spot light, and any other value a directional light.
    rec_.type = kind == 2 ? LIGHT_POINT : kind == 3 ? LIGHT_SPOT : LIGHT_DIRECTIONAL;
    // A huge default range whose square, FLT_MAX, still fits in a float.
    rec_.range = std::sqrt(FLT_MAX);
}

void gxLight::setRange(float range) {
    // The range is stored as a linear attenuation factor, not in rec_.range: a range of 10 gives
    // 0.1. rec_.range keeps its large default.
    rec_.attenuation[1] = 1.0f / range;
}

void gxLight::setPosition(float x, float y, float z) {
    rec_.position[0] = x, rec_.position[1] = y, rec_.position[2] = z;
}

void gxLight::setDirection(float x, float y, float z) {
    rec_.direction[0] = x, rec_.direction[1] = y, rec_.direction[2] = z;
}

void gxLight::setConeAngles(float inner, float outer) {
    rec_.theta = inner;
    rec_.phi = outer;
}

void gxLight::setColor(float r, float g, float b) {
    rec_.diffuse[0] = r, rec_.diffuse[1] = g, rec_.diffuse[2] = b;
}

// [SECTION] Vertex buffers

gxVertexBuffer::gxVertexBuffer(gxRenderDevice* device, int vertices, int triangles)
    : device_(device),
      vertices_(static_cast<size_t>(vertices)),
      indices_(static_cast<size_t>(triangles) * 3) {}

gxVertexBuffer::~gxVertexBuffer() = default;

// The flag is ignored; the whole buffer is locked.
gxVertex* gxVertexBuffer::lock(bool) {
    return lockRange(0, vertexCount());
}

// Marks the buffer locked and widens the pending vertex span [vertexLo_, vertexHi_) to cover the
// request, clamped to the buffer. With 100 vertices, lockRange(90, 20) clamps last from 110 to
// 100. The pointer returned is the start of the whole array, not the start of the range.
gxVertex* gxVertexBuffer::lockRange(int first, int count) {
    locked_ = true;
    first = std::clamp(first, 0, vertexCount());
    const int last = std::clamp(first + std::max(count, 0), first, vertexCount());
    // A span with lo >= hi holds nothing, so the new range replaces it. Merging would instead pull
    // stale bounds such as 0..0 into the union.
    if (vertexLo_ >= vertexHi_) {
        vertexLo_ = first, vertexHi_ = last;
    } else {
        vertexLo_ = std::min(vertexLo_, first), vertexHi_ = std::max(vertexHi_, last);
    }
    return vertices_.data();
}

void gxVertexBuffer::unlock() {
    locked_ = false;
}

// Covers the index storage of every triangle.
uint16_t* gxVertexBuffer::indices() {
    return indexRange(0, triangleCapacity());
}

// Works like lockRange, but in index units of three per triangle: firstTriangle 2 with count 3
// gives the span [6, 15). The returned pointer is again the start of the whole index array.
uint16_t* gxVertexBuffer::indexRange(int firstTriangle, int count) {
    const int first = std::clamp(firstTriangle, 0, triangleCapacity()) * 3;
    const int last = std::clamp(first + std::max(count, 0) * 3, first, triangleCapacity() * 3);
    if (indexLo_ >= indexHi_) {
        indexLo_ = first, indexHi_ = last;
    } else {
        indexLo_ = std::min(indexLo_, first), indexHi_ = std::max(indexHi_, last);
    }
    return indices_.data();
}

// Hands the buffer to the device's OpenGL side.
void gxVertexBuffer::sync() {
    device_->glBufferSync(this);
}

// [SECTION] Construction

gxRenderDevice::gxRenderDevice(gxDisplay* display, gxCanvas* target) : display_(display), target_(target) {
    init();
}

// Queued draws are flushed before any buffer goes. freeVertexBuffer erases from buffers_, so the
// loop always takes begin() again instead of iterating a set that shrinks under it. Lights are
// deleted directly.
gxRenderDevice::~gxRenderDevice() {
    flush();
    while (!buffers_.empty()) {
        freeVertexBuffer(*buffers_.begin());
    }
    for (gxLight* l : lights_) {
        delete l;
    }
    lights_.clear();
    glShutdown();
}

void gxRenderDevice::init() {
    // Every cached value starts as UNKNOWN, so the first setRS or setTSS for each id is sent
    // whatever its value.
    std::fill(std::begin(rsCache_), std::end(rsCache_), UNKNOWN);
    for (auto& stage : tsCache_) {
        std::fill(std::begin(stage), std::end(stage), UNKNOWN);
    }
    glInit();   // reads the limits: maxTexUnits_, zDepth_
    setRS(RS_NORMALIZE, 1);
    setRS(RS_COLORVERTEX, 0);
    setRS(RS_DIFFUSESOURCE, MCS_COLOR1);
    setRS(RS_AMBIENTSOURCE, MCS_COLOR1);
    setRS(RS_EMISSIVESOURCE, MCS_MATERIAL);
    setRS(RS_SPECULARSOURCE, MCS_MATERIAL);
    setRS(RS_ALPHATEST, 0);
    setRS(RS_ALPHAFUNC, CMP_GREATER);
    setRS(RS_ALPHAREF, 128);
    setRS(RS_SRCBLEND, BLEND_SRCALPHA);
    setRS(RS_DESTBLEND, BLEND_INVSRCALPHA);
    setRS(RS_LIGHTING, 1);
    // Fog is computed per pixel.
    setRS(RS_FOGVERTEXMODE, FOG_NONE);
    setRS(RS_FOGTABLEMODE, FOG_LINEAR);
    capsLevel_ = 110;

    // Every hardware unit up to maxTexUnits_ gets its arguments and filters, even if setMultitex
    // later limits drawing to one unit.
    for (int s = 0; s < maxTexUnits_; ++s) {
        setTSS(s, TS_COLORARG1, TA_TEXTURE);
        setTSS(s, TS_COLORARG2, TA_CURRENT);
        setTSS(s, TS_ALPHAARG1, TA_TEXTURE);
        setTSS(s, TS_ALPHAARG2, TA_CURRENT);
        setTSS(s, TS_MINFILTER, FILTER_LINEAR);
        setTSS(s, TS_MAGFILTER, FILTER_LINEAR);
        setTSS(s, TS_MIPFILTER, FILTER_LINEAR);
    }
    for (int s = 0; s < maxTexUnits_; ++s) {
        setTSS(s, TS_COLOROP, TOP_DISABLE);
        setTSS(s, TS_ALPHAOP, TOP_DISABLE);
        glBindStageTexture(s, nullptr);
        // Clearing the record makes the next setRenderState treat each layer as changed and bind
        // it in full.
        stages_[s] = {};
    }
    // All units are usable at first; setMultitex(false) lowers this to 1.
    texUnits_ = maxTexUnits_;
    glLightEnable(0, true);
    glLightEnable(0, false);

    identity16(viewMatrix_);
    identity16(worldMatrix_);
    identity16(cubeMatrix_);
    material_ = {};

    // Each setting's member is set next to the state it sends, so the setters' early returns later
    // compare against what was actually sent.
    wbuffer_ = false;
    dither_ = true;
    setRS(RS_DITHER, 1);
    antialias_ = false;
    setRS(RS_ANTIALIAS, ANTIALIAS_NONE);
    wireframe_ = false;
    setRS(RS_FILLMODE, FILL_SOLID);
    flipped_ = false;
    setRS(RS_CULLMODE, CULL_CCW);
    // 0x7F7F7F: each channel becomes 127.
    ambient_ = colourBits(0.5f, 0.5f, 0.5f);
    ambient2_ = 0;
    setRS(RS_AMBIENT, ambient_);
    fogColor_ = 0;
    setRS(RS_FOGCOLOR, 0);
    fogStart_ = 1.0f;
    fogEnd_ = 1000.0f;
    setRS(RS_FOGSTART, floatBits(fogStart_));
    setRS(RS_FOGEND, floatBits(fogEnd_));
    fogMode_ = 0;
    setRS(RS_FOGENABLE, 0);
    zMode_ = 0;
    // With zMode_ 0 and no W-buffer this sends ZB_TRUE and depth writes on.
    sendZ();

    // Near 1, far 1000 and a 1 × 1 view plane; setProjection builds projMatrix_ and sends it as
    // transform 0.
    setPerspective(1.0f, 1000.0f, 1.0f, 1.0f);
    setViewport(0, 0, target_->width(), target_->height());
    // Transform 1 is the view and 2 the world matrix, both identity here.
    sendTransform(1);
    sendTransform(2);

    // Values no state can have, so the default state below sends every part.
    curColor_[0] = curColor_[1] = curColor_[2] = -1.0f;
    // Negative values that no colour, alpha or shininess takes, so every part of the default state
    // differs and is sent.
    curAlpha_ = curShininess_ = -1.0f;
    curBlend_ = -1;
    // With curFx_ at all ones, rs.fx ^ curFx_ is non-zero for every flag the default state leaves
    // clear, so each effect-dependent state is sent once.
    curFx_ = ~0;
    setRenderState(gxRenderState{});
}

// [SECTION] Caches

void gxRenderDevice::setRS(int id, uint32_t value) {
    // A cache hit returns without flushing. On a change, queued draws are flushed first so they
    // render under the old value, then the cache, the send count and the driver are updated. The
    // id indexes rsCache_ directly.
    if (rsCache_[id] == value) {
        return;
    }
    flush();
    rsCache_[id] = value;
    ++stats_.stateSends;
    glRenderState(id, value);
}

// The same rule per texture stage: flush, then cache, then send.
void gxRenderDevice::setTSS(int stage, int id, uint32_t value) {
    if (tsCache_[stage][id] == value) {
        return;
    }
    flush();
    tsCache_[stage][id] = value;
    ++stats_.stateSends;
    glStageState(stage, id, value);
}

// [SECTION] Frame

void gxRenderDevice::beginScene(gxLight* const* lights, int count) {
    // Lights that are null or were not made by this device's createLight are skipped. At most
    // MAX_LIGHTS are kept, in the order given, and applyLights then turns them on according to the
    // current effects.
    flush();
    glBindTarget();
    resetStages();
    sceneLightCount_ = 0;
    for (int i = 0; i < count && sceneLightCount_ < MAX_LIGHTS; ++i) {
        if (lights[i] != nullptr && lights_.count(lights[i]) != 0) {
            sceneLights_[sceneLightCount_++] = lights[i];
        }
    }
    glLights();
    applyLights();
}

void gxRenderDevice::endScene() {
    // The last batch is drawn before the target is marked as rendered.
    flush();
    target_->markRendered();
}

// Stage records whose canvas has gone since the last frame are dropped (their stage disabled);
// the others stay, so a frame that starts with the last frame's state sends nothing.
void gxRenderDevice::resetStages() {
    // Only the stages in use, up to texUnits_, are checked.
    for (int s = 0; s < texUnits_; ++s) {
        if (stages_[s].canvas != nullptr && !display_->verifyCanvas(stages_[s].canvas)) {
            stages_[s] = {};
            disableStage(s);
        }
    }
}

// Leaves stages_[stage] as it is; callers that want the record gone clear it themselves.
void gxRenderDevice::disableStage(int stage) {
    setTSS(stage, TS_COLOROP, TOP_DISABLE);
    setTSS(stage, TS_ALPHAOP, TOP_DISABLE);
    glBindStageTexture(stage, nullptr);
}

void gxRenderDevice::setViewport(int x, int y, int w, int h) {
    // An unchanged viewport costs no flush.
    if (viewport_[0] == x && viewport_[1] == y && viewport_[2] == w && viewport_[3] == h) {
        return;
    }
    flush();
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = w, viewport_[3] = h;
    glViewport();
}

void gxRenderDevice::clear(float r, float g, float b, float a, float z, bool clearColor, bool clearZ) {
    // With neither part asked for, nothing is flushed or cleared.
    if (!clearColor && !clearZ) {
        return;
    }
    // Alpha goes into the top byte: a = 1 gives 0xFF000000 joined with the RGB bits.
    const uint32_t argb = (static_cast<uint32_t>(static_cast<int32_t>(a * 255.0f)) << 24) | colourBits(r, g, b);
    flush();
    glClear(argb, z, clearColor, clearZ);
}

void gxRenderDevice::setPerspective(float nearZ, float farZ, float w, float h) {
    setProjection(false, nearZ, farZ, w, h);
}

void gxRenderDevice::setOrtho(float nearZ, float farZ, float w, float h) {
    setProjection(true, nearZ, farZ, w, h);
}

// Both matrices are row-major for row vectors, with translation in row 3. Perspective puts z into
// w (m[11] = 1), and depth comes out 0 at near and 1 at far: with n = 1 and f = 1000, m[10] =
// m[14] × −1 ≈ 1.001, so z = 1 gives 0 and z = 1000 gives (1001 − 1.001) / 1000 = 1. Ortho maps z
// = n to 0 and z = f to 1 linearly, with m[10] = 1 / (f − n).
void gxRenderDevice::setProjection(bool ortho, float n, float f, float w, float h) {
    if (projOrtho_ == ortho && proj_[0] == n && proj_[1] == f && proj_[2] == w && proj_[3] == h) {
        return;
    }
    flush();
    projOrtho_ = ortho;
    proj_[0] = n, proj_[1] = f, proj_[2] = w, proj_[3] = h;
    float* m = projMatrix_;
    std::memset(m, 0, sizeof projMatrix_);
    if (ortho) {
        m[0] = 2.0f / w;
        m[5] = 2.0f / h;
        m[10] = 1.0f / (f - n);
        m[14] = -n * m[10];
        m[15] = 1.0f;
    } else {
        m[0] = 2.0f * n / w;
        m[5] = 2.0f * n / h;
        m[10] = f / (f - n);
        m[11] = 1.0f;
        m[14] = -n * m[10];
    }
    sendTransform(0);
}

void gxRenderDevice::setFogRange(float start, float end) {
    // The floats are compared as given and sent as bit patterns through floatBits.
    if (start == fogStart_ && end == fogEnd_) {
        return;
    }
    fogStart_ = start;
    fogEnd_ = end;
    setRS(RS_FOGSTART, floatBits(start));
    setRS(RS_FOGEND, floatBits(end));
}

void gxRenderDevice::setFogColor(float r, float g, float b) {
    // The colour is compared after it becomes bytes, so a change smaller than one step sends
    // nothing.
    const uint32_t c = colourBits(r, g, b);
    if (c == fogColor_) {
        return;
    }
    fogColor_ = c;
    setRS(RS_FOGCOLOR, c);
}

void gxRenderDevice::setFogMode(int mode) {
    if (mode == fogMode_) {
        return;
    }
    fogMode_ = mode;
    // Fog is on only for mode 1 and only while the current surface lacks FX_NO_FOG; any other mode
    // turns it off.
    setRS(RS_FOGENABLE, fogMode_ == 1 && !(curFx_ & FX_NO_FOG));
}

void gxRenderDevice::setViewMatrix(const gxTform* view) {
    float m[16];
    tformTo16(view, m);
    // memcmp compares bits, so 0.0 and −0.0 count as a change.
    if (std::memcmp(m, viewMatrix_, sizeof m) == 0) {
        return;
    }
    flush();
    std::memcpy(viewMatrix_, m, sizeof m);
    // The inverse of the view rotation: its transpose, for cube-map lookups in world directions.
    identity16(cubeMatrix_);
    // Only the 3 × 3 rotation is transposed; the translation row stays as identity.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            cubeMatrix_[r * 4 + c] = m[c * 4 + r];
        }
    }
    sendTransform(1);
    // Cube-mapped stages carry the view rotation in their texture matrix.
    for (int s = 0; s < texUnits_ && s < layerCount_; ++s) {
        gxCanvas* c = stages_[s].canvas;
        if (c != nullptr && (c->flags() & 0xC0) == 0x80 && !(c->cubeMode() & 4)) {
            glStageMatrix(s, cubeMatrix_);
        }
    }
}

void gxRenderDevice::setWorldMatrix(const gxTform* world) {
    float m[16];
    tformTo16(world, m);
    // An unchanged world matrix neither flushes nor sends.
    if (std::memcmp(m, worldMatrix_, sizeof m) == 0) {
        return;
    }
    // Placed meshes carry their world matrices in their vertices: a new one does not end their batch.
    if (batch_.kind() != gxDrawBatch::PLACED) {
        flush();
    }
    std::memcpy(worldMatrix_, m, sizeof m);
    // True for a null placement or an exact identity. queueDraw never places meshes while this is
    // true.
    worldIdentity_ = world == nullptr || std::memcmp(m, IDENTITY16, sizeof m) == 0;
    sendTransform(2);
}

void gxRenderDevice::setFlipped(bool flipped) {
    if (flipped == flipped_) {
        return;
    }
    flipped_ = flipped;
    updateCulling();
}

void gxRenderDevice::updateCulling() {
    // FX_NO_CULL turns culling off. Otherwise a flipped placement swaps the culled winding from
    // CCW to CW.
    setRS(RS_CULLMODE, (curFx_ & FX_NO_CULL) ? CULL_NONE : flipped_ ? CULL_CW : CULL_CCW);
}

void gxRenderDevice::setZMode(int mode) {
    if (mode == zMode_) {
        return;
    }
    zMode_ = mode;
    sendZ();
}

void gxRenderDevice::sendZ() {
    // zMode_ 1 turns the depth test off. Mode 0 tests and writes. Any other value, such as 2,
    // tests without writing. Depth writes are on only for mode 0, and wbuffer_ picks W instead of
    // Z.
    setRS(RS_ZENABLE, zMode_ == 1 ? ZB_FALSE : wbuffer_ ? ZB_USEW : ZB_TRUE);
    setRS(RS_ZWRITE, zMode_ == 0 ? 1 : 0);
}

void gxRenderDevice::setAmbient(float r, float g, float b) {
    const uint32_t c = colourBits(r, g, b);
    if (c == ambient_) {
        return;
    }
    ambient_ = c;
    sendAmbient();
}

void gxRenderDevice::setAmbient2(float r, float g, float b) {
    const uint32_t c = colourBits(r, g, b);
    if (c == ambient2_) {
        return;
    }
    ambient2_ = c;
    sendAmbient();
}

void gxRenderDevice::sendAmbient() {
    // Full bright forces white ambient, which wins over the second ambient colour.
    setRS(RS_AMBIENT, (curFx_ & FX_FULLBRIGHT) ? 0xFFFFFFu : (curFx_ & FX_SECOND_AMBIENT) ? ambient2_ : ambient_);
}

// Scene lights on or off by the current effects: full bright turns them all off, "point lights"
// keeps only the non-directional ones.
void gxRenderDevice::applyLights() {
    // Every slot up to MAX_LIGHTS is set, so slots left from a scene with more lights are turned
    // off.
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        bool on = i < sceneLightCount_ && !(curFx_ & FX_FULLBRIGHT);
        if (on && (curFx_ & FX_SECOND_AMBIENT)) {
            on = sceneLights_[i]->rec_.type != LIGHT_DIRECTIONAL;
        }
        glLightEnable(i, on);
    }
}

// [SECTION] Render state

void gxRenderDevice::applyBlendMode(int blend) {
    // Blend 1 is alpha blending, 2 multiplies by the destination colour, and 3 adds the source
    // weighted by its alpha. Blend 0 and any other value turn blending off.
    switch (blend) {
    case 1:
        setRS(RS_BLENDENABLE, 1);
        setRS(RS_SRCBLEND, BLEND_SRCALPHA);
        setRS(RS_DESTBLEND, BLEND_INVSRCALPHA);
        break;
    case 2:
        setRS(RS_BLENDENABLE, 1);
        setRS(RS_SRCBLEND, BLEND_DESTCOLOR);
        setRS(RS_DESTBLEND, BLEND_ZERO);
        break;
    case 3:
        setRS(RS_BLENDENABLE, 1);
        setRS(RS_SRCBLEND, BLEND_SRCALPHA);
        setRS(RS_DESTBLEND, BLEND_ONE);
        break;
    default:
        setRS(RS_BLENDENABLE, 0);
        break;
    }
}

// Each part is compared with what was last sent. Colour sets both diffuse and ambient, and the
// material goes to OpenGL once if any of colour, alpha or shininess changed.
void gxRenderDevice::setRenderState(const gxRenderState& rs) {
    bool material = false;
    if (rs.red != curColor_[0] || rs.green != curColor_[1] || rs.blue != curColor_[2]) {
        curColor_[0] = rs.red, curColor_[1] = rs.green, curColor_[2] = rs.blue;
        material_.diffuse[0] = material_.ambient[0] = rs.red;
        material_.diffuse[1] = material_.ambient[1] = rs.green;
        material_.diffuse[2] = material_.ambient[2] = rs.blue;
        material = true;
    }
    if (rs.alpha != curAlpha_) {
        curAlpha_ = rs.alpha;
        material_.diffuse[3] = rs.alpha;
        // The alpha reference follows alpha only while alpha testing is on: alpha 1 gives 128 and
        // 0.5 gives 64. With vertex alpha the reference is 0.
        if (rs.fx & FX_ALPHA_TEST) {
            setRS(RS_ALPHAREF,
                  (rs.fx & FX_VERTEX_ALPHA) ? 0 : static_cast<uint32_t>(static_cast<int32_t>(rs.alpha * 128.0f)));
        }
        material = true;
    }
    if (rs.shininess != curShininess_) {
        curShininess_ = rs.shininess;
        // The specular colour is clamped to 0..1, but the power uses the unclamped value:
        // shininess 0.5 gives power 64. Specular stays on only for shininess above 0.
        const float s = std::clamp(rs.shininess, 0.0f, 1.0f);
        material_.specular[0] = material_.specular[1] = material_.specular[2] = s;
        material_.power = rs.shininess * 128.0f;
        setRS(RS_SPECULAR, rs.shininess > 0.0f ? 1 : 0);
        material = true;
    }
    if (material) {
        ++stats_.stateSends;
        glMaterial();
    }
    if (rs.blend != curBlend_) {
        curBlend_ = rs.blend;
        applyBlendMode(rs.blend);
    }
    // curFx_ is updated before the helpers below run, because applyLights, sendAmbient and
    // updateCulling read it.
    const int changed = rs.fx ^ curFx_;
    curFx_ = rs.fx;
    if (changed != 0) {
        if (changed & (FX_FULLBRIGHT | FX_SECOND_AMBIENT)) {
            applyLights();
            sendAmbient();
        }
        if (changed & (FX_VERTEX_COLOR | FX_EMISSIVE_VERTEX)) {
            // Vertex colours are used while either effect asks for them.
            setRS(RS_COLORVERTEX, (rs.fx & (FX_VERTEX_COLOR | FX_EMISSIVE_VERTEX)) ? 1 : 0);
        }
        if (changed & FX_FLAT) {
            setRS(RS_SHADEMODE, (rs.fx & FX_FLAT) ? SHADE_FLAT : SHADE_GOURAUD);
        }
        if (changed & FX_NO_FOG) {
            setRS(RS_FOGENABLE, fogMode_ == 1 && !(rs.fx & FX_NO_FOG));
        }
        if (changed & FX_NO_CULL) {
            updateCulling();
        }
        // With emissive vertex colour, the vertex colour feeds emission, and diffuse and ambient
        // come from the material.
        if (changed & FX_EMISSIVE_VERTEX) {
            const bool emissive = (rs.fx & FX_EMISSIVE_VERTEX) != 0;
            setRS(RS_DIFFUSESOURCE, emissive ? MCS_MATERIAL : MCS_COLOR1);
            setRS(RS_AMBIENTSOURCE, emissive ? MCS_MATERIAL : MCS_COLOR1);
            setRS(RS_EMISSIVESOURCE, emissive ? MCS_COLOR1 : MCS_MATERIAL);
        }
        // Needed as well as the alpha check above, because turning alpha testing on with an
        // unchanged alpha must still send the reference.
        if (changed & (FX_ALPHA_TEST | FX_VERTEX_ALPHA)) {
            if (rs.fx & FX_ALPHA_TEST) {
                setRS(RS_ALPHAREF,
                      (rs.fx & FX_VERTEX_ALPHA) ? 0 : static_cast<uint32_t>(static_cast<int32_t>(rs.alpha * 128.0f)));
            }
            setRS(RS_ALPHATEST, (rs.fx & FX_ALPHA_TEST) ? 1 : 0);
        }
    }

    // Layers with no canvas or blend 0 are skipped, and the rest are packed into consecutive
    // stages. A surface using only its second layer therefore draws it on stage 0.
    int count = 0;
    for (const gxTextureLayer& layer : rs.layers) {
        if (layer.canvas == nullptr || layer.blend == 0) {
            continue;
        }
        gxCanvas* canvas = layer.canvas;
        canvas->surfaceForRendering();
        StageRecord& rec = stages_[count];
        // The record is compared before it is overwritten. A layer matrix always counts as a
        // change, because its contents are not compared.
        bool changed = rec.canvas != canvas || rec.blend != layer.blend || rec.coords != layer.coords;
        if (layer.matrix != nullptr) {
            changed = true;
            rec.hasMatrix = true;
            rec.matrix = *layer.matrix;
        } else if (rec.hasMatrix) {
            changed = true;
            rec.hasMatrix = false;
        }
        rec.canvas = canvas;
        rec.blend = layer.blend;
        rec.coords = layer.coords;
        // Layers past texUnits_ are only recorded; render draws them as extra passes.
        if (count < texUnits_) {
            if (changed) {
                setTextureStage(count, rec, true);
            } else {
                // An unchanged stage only has its texture uploaded again if its canvas changed.
                glUploadIfChanged(canvas, count);
            }
        }
        ++count;
    }
    layerCount_ = count;
    // Only the stage just past the last layer is cleared and disabled, and only if it held a
    // canvas; records above it are left as they are.
    if (count < texUnits_ && stages_[count].canvas != nullptr) {
        stages_[count] = {};
        disableStage(count);
    }
}

// Binds the canvas and sets its addressing: flag 0x10 clamps U and 0x20 clamps V. Coordinates come
// from the 0xC0 bits. 0x40 uses camera-space normals through SPHERE_MATRIX. 0x80 uses cubeMode's
// low two bits (2 normal, 3 position, otherwise reflection) and, unless bit 4 is set, cubeMatrix_.
// Anything else uses coordinate set coords & 1 and the layer matrix. With blendOps false the
// colour and alpha operations are left alone.
void gxRenderDevice::setTextureStage(int stage, const StageRecord& rec, bool blendOps) {
    gxCanvas* canvas = rec.canvas;
    glBindStageTexture(stage, canvas);
    const int flags = canvas->flags();
    setTSS(stage, TS_ADDRESSU, (flags & 0x10) ? ADDRESS_CLAMP : ADDRESS_WRAP);
    setTSS(stage, TS_ADDRESSV, (flags & 0x20) ? ADDRESS_CLAMP : ADDRESS_WRAP);
    const float* matrix = nullptr;
    float layerMatrix[16];
    switch (flags & 0xC0) {
    case 0x40:
        setTSS(stage, TS_TEXCOORDINDEX, TCI_CAMERASPACENORMAL);
        setTSS(stage, TS_TRANSFORMFLAGS, TTFF_COUNT2);
        matrix = SPHERE_MATRIX;
        break;
    case 0x80: {
        const int mode = canvas->cubeMode();
        setTSS(stage, TS_TEXCOORDINDEX,
               (mode & 3) == 2   ? TCI_CAMERASPACENORMAL
               : (mode & 3) == 3 ? TCI_CAMERASPACEPOSITION
                                 : TCI_CAMERASPACEREFLECTIONVECTOR);
        if (mode & 4) {
            setTSS(stage, TS_TRANSFORMFLAGS, TTFF_DISABLE);
        } else {
            setTSS(stage, TS_TRANSFORMFLAGS, TTFF_COUNT3);
            matrix = cubeMatrix_;
        }
        break;
    }
    default:
        setTSS(stage, TS_TEXCOORDINDEX, static_cast<uint32_t>(rec.coords & 1));
        if (rec.hasMatrix) {
            setTSS(stage, TS_TRANSFORMFLAGS, TTFF_COUNT2);
            // layerMatrix is local, but glStageMatrix consumes it before this function returns.
            tformTo16(&rec.matrix, layerMatrix);
            matrix = layerMatrix;
        } else {
            setTSS(stage, TS_TRANSFORMFLAGS, TTFF_DISABLE);
        }
        break;
    }
    if (matrix != nullptr) {
        glStageMatrix(stage, matrix);
    }
    if (blendOps) {
        // Blend 7 clamps to 5, TOP_MODULATE2X; a negative blend clamps to 0 and disables the
        // stage.
        setTSS(stage, TS_COLOROP, BLEND_OPS[std::clamp(rec.blend, 0, 5)]);
        // Canvas flag 0x2 modulates alpha; otherwise the stage passes on the incoming alpha, its
        // second argument TA_CURRENT.
        setTSS(stage, TS_ALPHAOP, (flags & 0x2) ? TOP_MODULATE : TOP_SELECTARG2);
    }
}

// [SECTION] Drawing

void gxRenderDevice::render(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle,
                            int triangleCount) {
    // Rejects buffers this device did not create or has already freed.
    if (buffer == nullptr || !verifyVertexBuffer(buffer)) {
        return;
    }
    // Ranges outside the buffer draw nothing.
    if (firstVertex < 0 || vertexCount < 0 || firstTriangle < 0 || triangleCount <= 0 ||
        firstVertex > buffer->vertexCount() - vertexCount ||
        firstTriangle > buffer->triangleCapacity() - triangleCount) {
        // The checks are written as first > size − count, so first + count is never formed and
        // cannot overflow. With 100 vertices, firstVertex 90 and vertexCount 20 fail because 90 >
        // 80. Zero triangles draw nothing; zero vertices pass.
        return;
    }
    // Drawing ends any lock on the buffer.
    buffer->locked_ = false;
    // When every layer fits on a unit, one pass draws the surface and may be placed.
    if (layerCount_ <= texUnits_) {
        drawPass(buffer, firstVertex, vertexCount, firstTriangle, triangleCount, true);
        return;
    }
    // With extra passes, no pass goes through the small-mesh placing path.
    drawPass(buffer, firstVertex, vertexCount, firstTriangle, triangleCount, false);
    // The first pass is drawn with its full stage setup before stage 0 is rebound for the extra
    // layers.
    flush();
    // Layers beyond the units: one unlit, blended pass each, texture only.
    setTSS(0, TS_COLOROP, TOP_SELECTARG1);
    setTSS(0, TS_ALPHAOP, TOP_SELECTARG1);
    if (texUnits_ > 1) {
        setTSS(1, TS_COLOROP, TOP_DISABLE);
        setTSS(1, TS_ALPHAOP, TOP_DISABLE);
    }
    setRS(RS_LIGHTING, 0);
    setRS(RS_BLENDENABLE, 1);
    for (int l = texUnits_; l < layerCount_; ++l) {
        // Blend 3 here adds one to one, unlike applyBlendMode's alpha-weighted add, and 2 and 4
        // multiply. Any other value keeps the blend factors already set.
        switch (stages_[l].blend) {
        case 1:
            setRS(RS_SRCBLEND, BLEND_SRCALPHA);
            setRS(RS_DESTBLEND, BLEND_INVSRCALPHA);
            break;
        case 3:
            setRS(RS_SRCBLEND, BLEND_ONE);
            setRS(RS_DESTBLEND, BLEND_ONE);
            break;
        case 2:
        case 4:
            setRS(RS_SRCBLEND, BLEND_DESTCOLOR);
            setRS(RS_DESTBLEND, BLEND_ZERO);
            break;
        default:
            break;
        }
        // Stage 0 takes the layer's texture and coordinates but keeps the SELECTARG1 operations
        // set above.
        setTextureStage(0, stages_[l], false);
        drawPass(buffer, firstVertex, vertexCount, firstTriangle, triangleCount, false);
    }
    // Back to the surface's own blending (the next surface may share it) and its first stages.
    setRS(RS_LIGHTING, 1);
    // applyBlendMode's setRS calls resend only the factors the extra passes changed.
    const int blend = curBlend_;
    curBlend_ = -1;
    applyBlendMode(blend);
    curBlend_ = blend;
    // Stages 0 and 1, which the extra passes changed, get their own textures and operations back;
    // higher stages were not touched.
    setTextureStage(0, stages_[0], true);
    if (texUnits_ > 1) {
        setTextureStage(1, stages_[1], true);
    }
}

void gxRenderDevice::drawPass(gxVertexBuffer* buffer, int firstVertex, int vertexCount, int firstTriangle,
                              int triangleCount, bool placeable) {
    // Triangles are counted only when the draw was queued.
    if (queueDraw(buffer, firstVertex, vertexCount, firstTriangle, triangleCount, placeable)) {
        triangles_ += static_cast<uint32_t>(triangleCount);
    }
}

bool gxRenderDevice::queueDraw(gxVertexBuffer* b, int firstVertex, int vertexCount, int firstTriangle,
                               int triangleCount, bool placeable) {
    // limit counts the vertices from firstVertex to the end of the buffer.
    const int limit = b->vertexCount() - firstVertex;
    const uint16_t* idx = b->indices_.data() + static_cast<size_t>(firstTriangle) * 3;
    const int count = triangleCount * 3;
    // A small mesh under a world matrix is placed from the buffer's vertices as they are now (so
    // nothing needs uploading for it), unless its indices reach far past its vertex count.
    if (placeSmall_ && placeable && !worldIdentity_ && vertexCount <= SMALL_MESH_VERTICES) {
        const int highest = gxHighestIndex(idx, count, limit);
        // A negative result drops the whole draw.
        if (highest < 0) {
            return false;
        }
        if (highest < SMALL_MESH_VERTICES) {
            // A batch holds either placed meshes or buffer ranges. It is flushed when it holds
            // ranges or has no room for highest + 1 more vertices.
            if (batch_.kind() == gxDrawBatch::RANGES || !batch_.placedRoom(highest + 1)) {
                glFlushBatch();
            }
            // Copies vertices firstVertex .. firstVertex + highest together with the current world
            // matrix.
            batch_.addPlaced(b->vertices_.data() + firstVertex, highest + 1, idx, triangleCount, worldMatrix_);
            return true;
        }
    }
    // The buffer is synced before its range is queued.
    glBufferSync(b);
    // Indices past the buffer's vertices never reach OpenGL (the range is only searched when the
    // largest index of the whole buffer could be one).
    int highest = b->maxIndex_;
    // If the largest index in the whole buffer is below limit, no index can be out of range, so
    // the search is skipped and maxIndex_ is passed as the highest.
    if (b->maxIndex_ >= limit) {
        highest = gxHighestIndex(idx, count, limit);
        if (highest < 0) {
            return false;
        }
    }
    // A range batch holds one buffer only, so a placed batch or a batch for another buffer is
    // drawn first.
    if (batch_.kind() == gxDrawBatch::PLACED || (batch_.items() != 0 && batch_.buffer() != b)) {
        glFlushBatch();
    }
    batch_.addRange(b, b->indices_.data(), firstVertex, firstTriangle, triangleCount, highest);
    return true;
}

void gxRenderDevice::setSmallMeshBatching(bool on) {
    // Any queued placed batch is drawn under the old setting.
    flush();
    placeSmall_ = on;
}

// [SECTION] Settings

void gxRenderDevice::setMultitex(bool on) {
    // Always resets, even when the setting is unchanged. Every hardware unit is disabled, then
    // every record is cleared, including those kept for extra passes, so the next setRenderState
    // binds all layers afresh.
    for (int s = 0; s < maxTexUnits_; ++s) {
        stages_[s] = {};
        disableStage(s);
    }
    for (auto& rec : stages_) {
        rec = {};
    }
    layerCount_ = 0;
    texUnits_ = on ? maxTexUnits_ : 1;
}

void gxRenderDevice::setWBuffer(bool on) {
    // Ignored when the W-buffer is unavailable; otherwise sendZ picks ZB_USEW or ZB_TRUE.
    if (!wBufferAvailable() || on == wbuffer_) {
        return;
    }
    wbuffer_ = on;
    sendZ();
}

void gxRenderDevice::setDither(bool on) {
    if (on == dither_) {
        return;
    }
    dither_ = on;
    setRS(RS_DITHER, on ? 1 : 0);
}

void gxRenderDevice::setAntialias(bool on) {
    if (on == antialias_) {
        return;
    }
    antialias_ = on;
    setRS(RS_ANTIALIAS, on ? ANTIALIAS_SORTINDEPENDENT : ANTIALIAS_NONE);
}

void gxRenderDevice::setWireframe(bool on) {
    if (on == wireframe_) {
        return;
    }
    wireframe_ = on;
    setRS(RS_FILLMODE, on ? FILL_WIREFRAME : FILL_SOLID);
}

// [SECTION] Lights and buffers

gxLight* gxRenderDevice::createLight(int kind) {
    auto* light = new gxLight(kind);
    // Registration is what lets beginScene and freeLight accept the pointer.
    lights_.insert(light);
    return light;
}

void gxRenderDevice::freeLight(gxLight* light) {
    // Pointers this device does not own are ignored.
    if (lights_.erase(light) == 0) {
        return;
    }
    for (int i = 0; i < sceneLightCount_; ++i) {
        if (sceneLights_[i] == light) {
            // The light is removed from the scene list, keeping the order of the others. The
            // enabled slots are not changed here; they follow at the next applyLights.
            std::copy(sceneLights_ + i + 1, sceneLights_ + sceneLightCount_, sceneLights_ + i);
            --sceneLightCount_;
            break;
        }
    }
    delete light;
}

gxVertexBuffer* gxRenderDevice::createVertexBuffer(int vertices, int triangles) {
    // Negative sizes, more than MAX_BUFFER_VERTICES vertices, or more than 1 << 24 (16,777,216)
    // triangles give nullptr.
    if (vertices < 0 || vertices > MAX_BUFFER_VERTICES || triangles < 0 || triangles > (1 << 24)) {
        return nullptr;
    }
    auto* buffer = new gxVertexBuffer(this, vertices, triangles);
    glBufferCreate(buffer);
    buffers_.insert(buffer);
    return buffer;
}

void gxRenderDevice::freeVertexBuffer(gxVertexBuffer* buffer) {
    if (buffers_.erase(buffer) == 0) {
        return;
    }
    // The one-entry verify cache is cleared so a later buffer at the same address is not taken as
    // verified. The flush draws any queued batch that may still refer to this buffer.
    verified_ = nullptr;
    flush();
    glBufferDelete(buffer);
    delete buffer;
}

bool gxRenderDevice::verifyVertexBuffer(const gxVertexBuffer* buffer) const {
    // The last buffer that passed is remembered; null never matches it, and only pointers
    // registered in buffers_ pass.
    if (buffer == verified_ && buffer != nullptr) {
        return true;
    }
    if (buffers_.count(const_cast<gxVertexBuffer*>(buffer)) == 0) {
        return false;
    }
    verified_ = buffer;
    return true;
}

// [SECTION] Format choice

namespace {

int bitCount(uint32_t v) {
    // A GCC and Clang builtin.
    return __builtin_popcount(v);
}

}  // namespace

std::vector<gxTextureFormatInfo> gxDeviceTextureFormats() {
    std::vector<gxTextureFormatInfo> out;
    for (const gxPixelLayout& l :
         {LAYOUT_XRGB1555, LAYOUT_ARGB1555, LAYOUT_ARGB4444, LAYOUT_RGB565, LAYOUT_XRGB8888, LAYOUT_ARGB8888}) {
        // Alpha bits are the set bits of the alpha mask, and colour bits those of the red, green
        // and blue masks together.
        out.push_back({l, l.depth, bitCount(l.amask), bitCount(l.rmask | l.gmask | l.bmask)});
    }
    return out;
}

void gxChooseTextureFormats(const std::vector<gxTextureFormatInfo>& formats, const gxPixelLayout& display, int set,
                            gxTextureFormats* out) {
    const int colourDepth = display.depth;
    // A display deeper than 32 bits uses its own layout for all four choices.
    if (colourDepth > 32) {
        *out = {display, display, display, display};
        return;
    }
    // The best format by key (more is better; ties to the smaller depth) up to a depth limit that
    // grows by 8 up to 32 (set 0 stops at the first limit that yields one).
    auto search = [&](auto accept, auto key) -> const gxTextureFormatInfo* {
        const gxTextureFormatInfo* best = nullptr;
        // With a 16-bit display and set 1, the limit runs 16, 24, 32, and the last pass picks over
        // all formats up to 32 bits. Set 0 keeps the best 16-bit-or-less format if one exists.
        for (int limit = colourDepth; limit <= 32; limit += 8) {
            for (const gxTextureFormatInfo& f : formats) {
                if (f.depth > limit || !accept(f)) {
                    continue;
                }
                if (best == nullptr || key(f) > key(*best) || (key(f) == key(*best) && f.depth < best->depth)) {
                    best = &f;
                }
            }
            if (set == 0 && best != nullptr) {
                break;
            }
        }
        return best;
    };
    const auto colour = [](const gxTextureFormatInfo& f) { return f.colourBits; };
    const auto alpha = [](const gxTextureFormatInfo& f) { return f.alphaBits; };
    const gxTextureFormatInfo* c = search([](const gxTextureFormatInfo& f) { return f.colourBits > 0; }, colour);
    const gxTextureFormatInfo* a = search([](const gxTextureFormatInfo& f) { return f.alphaBits > 0; }, alpha);
    const gxTextureFormatInfo* fallback = nullptr;
    // Formats with both alpha and colour bits qualify. Any 16-bit format with 8 alpha bits is left
    // out of the search and kept, the last one seen, as a fallback used only when nothing
    // qualifies.
    const gxTextureFormatInfo* ca = search(
        [&](const gxTextureFormatInfo& f) {
            if (f.alphaBits == 8 && f.depth == 16) {
                fallback = &f;
                return false;
            }
            return f.alphaBits > 0 && f.colourBits > 0;
        },
        alpha);
    const gxTextureFormatInfo* masked = nullptr;
    // The masked choice has no depth limit: the most colour bits among formats with both alpha and
    // colour, with ties going to the smaller depth.
    for (const gxTextureFormatInfo& f : formats) {
        if (f.alphaBits > 0 && f.colourBits > 0 &&
            (masked == nullptr || f.colourBits > masked->colourBits ||
             (f.colourBits == masked->colourBits && f.depth < masked->depth))) {
            masked = &f;
        }
    }
    // Any choice that found nothing falls back to the display's layout.
    out->colour = c ? c->layout : display;
    out->alpha = a ? a->layout : display;
    out->colourAlpha = ca ? ca->layout : fallback ? fallback->layout : display;
    out->masked = masked ? masked->layout : display;
}

int gxChooseZBufferDepth(const std::vector<int>& depths, int colourDepth) {
    int chosen = 0;
    // An exact match returns at once; otherwise the largest depth below the colour depth wins, and
    // 0 if none. For depths {16, 24, 32}, colour 32 gives 32, 20 gives 16 and 8 gives 0.
    for (int d : depths) {
        if (d == colourDepth) {
            return d;
        }
        if (d > chosen && d < colourDepth) {
            chosen = d;
        }
    }
    return chosen;
}

// [SECTION] Display side

gxRenderDevice* gxDisplay::create3D() {
    // Only one device at a time: a second request gets nullptr.
    if (device3D_ != nullptr) {
        return nullptr;
    }
    const std::vector<gxTextureFormatInfo> formats = gxDeviceTextureFormats();
    // Both format sets are chosen against the front buffer's layout before the device is built,
    // and the device renders to the back buffer.
    for (int set = 0; set < 2; ++set) {
        gxTextureFormats chosen;
        gxChooseTextureFormats(formats, frontLayout(), set, &chosen);
        setTextureFormats(set, chosen);
    }
    device3D_ = new gxRenderDevice(this, backBuffer());
    gl_->device3D = device3D_;
    return device3D_;
}

void gxDisplay::free3D(gxRenderDevice* device) {
    // Only the device this display created is freed; the pointers are cleared before it is
    // deleted.
    if (device == nullptr || device != device3D_) {
        return;
    }
    device3D_ = nullptr;
    gl_->device3D = nullptr;
    delete device;
    setTextureCaps(nullptr);
}
