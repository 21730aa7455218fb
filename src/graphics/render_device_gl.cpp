// The device layer's OpenGL side (fixed-function, compatibility profile): each cached render state
// and texture-stage state becomes the GL state with the same effect, texture stages become texture
// units with combine functions and sampler objects, lights are sent in camera space whenever the
// view changes, canvases are uploaded as GL textures when their modification count moved, and
// vertex buffers are GL buffer objects updated only over the range that changed.
//
// Matrices are kept row-major for row vectors (points times matrix) and loaded as they are: OpenGL
// reads them column-major, which is the same transform for column vectors. Camera space therefore
// stays left-handed (+Z forward); the projection's depth row is rescaled so that depth 0..1 maps to
// OpenGL's -1..1 clip range, and viewports are flipped to OpenGL's bottom-up rows.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/render_device.h"
#include "graphics/render_device_local.h"
#include "graphics/surface.h"

using namespace rdv;

// Every OpenGL call of the device goes through this, so tests and benchmarks can count them.
#define GLC(call)              \
    do {                       \
        ++stats_.glCalls;      \
        call;                  \
    } while (0)

// Keeps the OpenGL-side state the device has set, so a bind, enable or matrix load already in
// effect is skipped. Every array has 8 slots, one per texture unit, and only the first
// maxTexUnits_ slots are ever used. Created by glInit and deleted by glShutdown, so gl_ is null
// outside that span.
struct gxDeviceGL {
    // One sampler object per unit, bound for the device's whole life. Address and filter stage
    // states are written to these samplers rather than to the textures, so a canvas sampled on two
    // stages can take different settings on each.
    unsigned samplers[8] = {};
    gxCanvas* bound[8] = {};          // canvas bound on each unit
    unsigned boundName[8] = {};       // its texture name and target
    unsigned boundTarget[8] = {};
    unsigned enabledTarget[8] = {};   // texturing target enabled on the unit (0: none)
    int coordSet[8] = {};
    float stageMatrix[8][16] = {};
    // -1 means the enable state is unknown, so the first glLightEnable for each light index always
    // reaches OpenGL. 0 and 1 mean the state last sent.
    int8_t lightOn[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // -1 in either field matches no real value, so the first use always makes the call. glInit
    // then records the unit and mode it leaves active.
    int activeUnit = -1;
    int matrixMode = -1;
    // The face mode passed to glColorMaterial, or 0 while colour tracking is off. glRenderState
    // compares against it so the mode is only sent when it changes.
    unsigned colorMaterial = 0;      // tracked material colour (0: none)
    // Null whenever a vertex array other than a vertex buffer's own has been bound: vertex array
    // 0, or the array used for placed meshes. The next draw then binds its buffer's vertex array
    // again.
    gxVertexBuffer* pointerBuffer = nullptr;   // buffer whose vertex array is bound
    // The two dirty flags are set by sendTransform and glLights. Both are consumed only by
    // glTransforms, just before a draw, so several matrix or light changes between draws cost one
    // load.
    bool modelviewDirty = true;
    bool lightsDirty = true;
    // The z-buffer of our own depth when it differs from the display's.
    unsigned depthRb = 0;
    // Names of the display's front and back framebuffers that had the device's own renderbuffer
    // attached; 0 marks a slot to skip. savedDepth holds the depth attachment each had before,
    // which glShutdown puts back.
    unsigned fbos[2] = {};
    unsigned savedDepth[2] = {};
    // Reused for every converted or stretched upload, so it keeps its largest size instead of
    // being allocated for each texture level.
    std::vector<uint8_t> staging;
    // When true, the modelview holds the view matrix alone. A later draw of ranges must then
    // reload world · view even when no matrix has changed since.
    bool modelviewIsView = false;    // the view alone is loaded (for placed meshes), not world · view
    // Made on the first batch of more than one range and kept until glShutdown.
    unsigned gatheredIbo = 0;        // where the indices of a batch of ranges are sent
    // Placed meshes are drawn from buffers of the device's own, refilled at each draw.
    unsigned placedVao = 0, placedVbo = 0, placedIbo = 0;
    // Coordinate sets the placed vertex array was pointed for. All ones matches no real set mask,
    // since at most 8 units give 8 bits, so the first placed draw always sets the pointers.
    uint32_t placedCoordSets = 0xFFFFFFFFu;
};

namespace {

// Reads one pending error flag and prints it with the stage's name. It returns false when an error
// was pending.
bool checkGL(const char* what) {
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        std::fprintf(stderr, "render: OpenGL error 0x%x in %s\n", err, what);
        return false;
    }
    return true;
}

// Cached state values are 32-bit integers, so float states such as the fog range are stored as
// their bit pattern. This turns such a pattern back into the float. memcpy copies the bits without
// breaking aliasing rules.
float bitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Any value not listed maps to GL_ONE. That covers UNKNOWN too, though callers only send a pair
// once both halves are known.
GLenum blendFactor(uint32_t v) {
    switch (v) {
    case BLEND_ZERO:
        return GL_ZERO;
    case BLEND_ONE:
        return GL_ONE;
    case BLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTCOLOR:
        return GL_DST_COLOR;
    default:
        return GL_ONE;
    }
}

// Only TA_TEXTURE reads the unit's own texture. Every other argument, TA_CURRENT included, reads
// the previous unit's result, which on unit 0 is the primary (lit or vertex) colour.
GLenum combineSource(uint32_t arg) {
    return arg == TA_TEXTURE ? GL_TEXTURE : GL_PREVIOUS;
}

// Canvas cube face order (left, front, right, back, up, down) as OpenGL faces.
constexpr GLenum CUBE_FACES[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};

// How a processor layout uploads without conversion; false for layouts that go through ARGB.
bool uploadFormat(const gxPixelLayout& l, GLenum* internal, GLenum* format, GLenum* type) {
    // Layouts with 8-bit masks at 0xFF0000, 0xFF00 and 0xFF are read as whole 32-bit words in BGRA
    // order with the reversed 8_8_8_8 type. That matches 0xAARRGGBB words on any byte order.
    // Without an alpha mask the texture is stored as RGB8, so the top byte is ignored.
    if (l.depth == 32 && l.rmask == 0xFF0000 && l.gmask == 0xFF00 && l.bmask == 0xFF) {
        *internal = l.amask ? GL_RGBA8 : GL_RGB8;
        *format = GL_BGRA;
        *type = GL_UNSIGNED_INT_8_8_8_8_REV;
        return true;
    }
    // Three bytes per pixel, taken in memory order as blue, green, red.
    if (l.depth == 24 && l.rmask == 0xFF0000 && l.gmask == 0xFF00 && l.bmask == 0xFF) {
        *internal = GL_RGB8;
        *format = GL_BGR;
        *type = GL_UNSIGNED_BYTE;
        return true;
    }
    // The 16-bit layouts upload with packed types. 1555 and 4444 use the reversed types with BGRA,
    // so alpha comes from the top bits of each 16-bit word.
    if (l == LAYOUT_RGB565) {
        *internal = GL_RGB565;
        *format = GL_RGB;
        *type = GL_UNSIGNED_SHORT_5_6_5;
        return true;
    }
    if (l == LAYOUT_ARGB1555 || l == LAYOUT_XRGB1555) {
        *internal = l.amask ? GL_RGB5_A1 : GL_RGB5;
        *format = GL_BGRA;
        *type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        return true;
    }
    if (l == LAYOUT_ARGB4444) {
        *internal = GL_RGBA4;
        *format = GL_BGRA;
        *type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
        return true;
    }
    // Every other layout goes through uploadLevel's per-pixel conversion to 32-bit ARGB.
    return false;
}

}  // namespace

// [SECTION] Set-up and shut-down

void gxRenderDevice::glInit() {
    // The GL record must exist before any call below. glShutdown deletes it, so init and shut-down
    // pair one to one.
    gl_ = new gxDeviceGL;
    // The starting values stand when a query leaves its output unwritten.
    GLint units = 1, maxSize = 2048;
    GLC(glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units));
    GLC(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize));
    // Clamped to 1..MAX_LAYERS because every per-unit array here and in gxDeviceGL has exactly
    // MAX_LAYERS slots.
    maxTexUnits_ = std::clamp(static_cast<int>(units), 1, MAX_LAYERS);
    // The display learns the size range textures may take: 1 up to GL_MAX_TEXTURE_SIZE on each
    // side.
    gxTextureCaps caps;
    caps.minWidth = caps.minHeight = 1;
    caps.maxWidth = caps.maxHeight = maxSize;
    display_->setTextureCaps(&caps);

    // The display's buffers carry a 24-bit depth buffer with 8 stencil bits (a 32-bit format); a
    // display of another depth gets the format the choice rule gives it.
    const int colourDepth = display_->frontLayout().depth;
    // Example: a 16-bit display gets 16, since equal wins, and so gets a 16-bit renderbuffer. A
    // 24-bit display gets a 24-bit one. A 32-bit display gets 32, which goes to the else branch
    // and keeps the display's own depth-stencil buffer. A depth with no match at or below it gets
    // 0, which also ends as 32.
    zDepth_ = gxChooseZBufferDepth({16, 24, 32}, colourDepth);
    if (zDepth_ == 16 || zDepth_ == 24) {
        GLC(glGenRenderbuffers(1, &gl_->depthRb));
        GLC(glBindRenderbuffer(GL_RENDERBUFFER, gl_->depthRb));
        // Sized to the render target, so it covers every pixel the device can draw.
        GLC(glRenderbufferStorage(GL_RENDERBUFFER, zDepth_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                                  target_->width(), target_->height()));
        GLC(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        gl_->fbos[0] = display_->glFramebuffer(display_->frontBuffer());
        gl_->fbos[1] = display_->glFramebuffer(display_->backBuffer());
        // When front and back share one framebuffer, the second slot is cleared, so the attachment
        // is swapped and restored only once.
        if (gl_->fbos[1] == gl_->fbos[0]) {
            gl_->fbos[1] = 0;
        }
        for (int i = 0; i < 2; ++i) {
            if (gl_->fbos[i] == 0) {
                continue;
            }
            GLint name = 0;
            GLC(glBindFramebuffer(GL_FRAMEBUFFER, gl_->fbos[i]));
            // The framebuffer's current depth attachment is remembered first. Then the combined
            // depth-stencil point is emptied, which detaches both depth and stencil, and the
            // device's renderbuffer goes on the depth point alone.
            GLC(glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name));
            gl_->savedDepth[i] = static_cast<unsigned>(name);
            GLC(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0));
            GLC(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl_->depthRb));
        }
        GLC(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    } else {
        zDepth_ = 32;
    }

    // The R wrap is set once here because no stage state ever sets it. Only S and T follow the
    // address states.
    GLC(glGenSamplers(maxTexUnits_, gl_->samplers));
    for (int u = 0; u < maxTexUnits_; ++u) {
        GLC(glBindSampler(u, gl_->samplers[u]));
        GLC(glSamplerParameteri(gl_->samplers[u], GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE));
    }
    // Cube maps filter across face edges instead of clamping at each face.
    GLC(glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    // LEQUAL lets a fragment at exactly the stored depth pass. The extra passes that draw layers
    // beyond the texture units cover the same triangles again at equal depth, and a strict
    // less-than test would reject them.
    GLC(glDepthFunc(GL_LEQUAL));
    GLC(glDepthRange(0.0, 1.0));
    GLC(glClearStencil(0));
    GLC(glCullFace(GL_BACK));
    // Specular highlights use the true direction from each vertex to the eye, not a fixed
    // direction along the view axis.
    GLC(glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE));
    // Flat-shaded triangles take their colour from their first vertex rather than OpenGL's default
    // last vertex.
    GLC(glProvokingVertex(GL_FIRST_VERTEX_CONVENTION));
    // The fog equation stays linear for the device's whole life. Only the fog enable state and the
    // table-mode hint change it afterwards.
    GLC(glFogi(GL_FOG_MODE, GL_LINEAR));
    // Colour tracking starts off, matching colorMaterial = 0 in gxDeviceGL.
    GLC(glDisable(GL_COLOR_MATERIAL));
    GLC(glMatrixMode(GL_MODELVIEW));
    GLC(glLoadIdentity());
    // The identity modelview must be loaded before the eye planes below. OpenGL transforms eye
    // planes by the modelview in effect when they are given.
    gl_->matrixMode = GL_MODELVIEW;
    // Eye planes are taken in camera space as given here (identity model-view).
    static const float planes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Every unit gets the combine environment and eye planes that generate s, t, r equal to
    // camera-space x, y, z. Its stored texture matrix starts as identity.
    for (int u = 0; u < maxTexUnits_; ++u) {
        GLC(glActiveTexture(GL_TEXTURE0 + u));
        GLC(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE));
        GLC(glTexGenfv(GL_S, GL_EYE_PLANE, planes[0]));
        GLC(glTexGenfv(GL_T, GL_EYE_PLANE, planes[1]));
        GLC(glTexGenfv(GL_R, GL_EYE_PLANE, planes[2]));
        float* m = gl_->stageMatrix[u];
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    // The loop leaves the last unit active, and recording that spares one glActiveTexture.
    gl_->activeUnit = maxTexUnits_ - 1;
    checkGL("device set-up");
}

void gxRenderDevice::glShutdown() {
    if (!gl_) {
        return;
    }
    // Pending ranges are drawn while their buffers and textures still exist.
    flush();
    if (gl_->gatheredIbo != 0) {
        GLC(glDeleteBuffers(1, &gl_->gatheredIbo));
    }
    if (gl_->placedVao != 0) {
        const GLuint names[2] = {gl_->placedVbo, gl_->placedIbo};
        GLC(glBindVertexArray(0));
        gl_->pointerBuffer = nullptr;
        GLC(glDeleteVertexArrays(1, &gl_->placedVao));
        GLC(glDeleteBuffers(2, names));
    }
    // Copied because releaseCanvas erases from textures_ during the loop. Only canvases the
    // display still knows are released.
    const std::set<gxCanvas*> uploaded = textures_;
    for (gxCanvas* c : uploaded) {
        if (display_->verifyCanvas(c)) {
            releaseCanvas(c);
        }
    }
    textures_.clear();
    // Each unit is put back to OpenGL's defaults (texturing off, nothing bound, no sampler,
    // identity texture matrix) for any other user of the context. The modelview mode is left
    // current.
    for (int u = 0; u < maxTexUnits_; ++u) {
        GLC(glActiveTexture(GL_TEXTURE0 + u));
        GLC(glDisable(GL_TEXTURE_2D));
        GLC(glDisable(GL_TEXTURE_CUBE_MAP));
        GLC(glBindTexture(GL_TEXTURE_2D, 0));
        GLC(glBindTexture(GL_TEXTURE_CUBE_MAP, 0));
        GLC(glBindSampler(u, 0));
        GLC(glMatrixMode(GL_TEXTURE));
        GLC(glLoadIdentity());
    }
    GLC(glActiveTexture(GL_TEXTURE0));
    GLC(glMatrixMode(GL_MODELVIEW));
    GLC(glDeleteSamplers(maxTexUnits_, gl_->samplers));
    GLC(glBindVertexArray(0));
    GLC(glBindBuffer(GL_ARRAY_BUFFER, 0));
    // The saved name goes back on the combined depth-stencil point before the device's
    // renderbuffer is deleted.
    if (gl_->depthRb != 0) {
        for (int i = 0; i < 2; ++i) {
            if (gl_->fbos[i] != 0) {
                GLC(glBindFramebuffer(GL_FRAMEBUFFER, gl_->fbos[i]));
                GLC(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                              gl_->savedDepth[i]));
            }
        }
        GLC(glBindFramebuffer(GL_FRAMEBUFFER, 0));
        GLC(glDeleteRenderbuffers(1, &gl_->depthRb));
    }
    // Discards any one pending error flag left by the shut-down calls without reporting it.
    glGetError();
    delete gl_;
    gl_ = nullptr;
}

// Binds the target and restores the bindings other OpenGL users of the display may have changed
// since the last frame (framebuffer, viewport, texture bindings).
void gxRenderDevice::glBindTarget() {
    // The display binds the target itself; the counter records that as one call.
    display_->bindRenderTarget(target_);
    ++stats_.glCalls;
    // Also flushes and resends the stored viewport, since the framebuffer may have changed size or
    // binding since the last frame.
    glViewport();
    // Rebinds each unit's recorded texture, so the bound arrays in gxDeviceGL describe OpenGL
    // again before any bind is skipped as redundant.
    for (int u = 0; u < maxTexUnits_; ++u) {
        if (gl_->boundTarget[u] != 0) {
            GLC(glActiveTexture(GL_TEXTURE0 + u));
            GLC(glBindTexture(gl_->boundTarget[u], gl_->boundName[u]));
            gl_->activeUnit = u;
        }
    }
    // Forces the next draw to bind its buffer's vertex array again.
    gl_->pointerBuffer = nullptr;
    GLC(glBindVertexArray(0));
}

// [SECTION] Render states

namespace {

// One OpenGL call either way, so wrapping a call to it in GLC counts it correctly.
void enableCap(GLenum cap, bool on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

}  // namespace

// The paired states (alpha function and reference, source and destination blend, fog modes, colour
// sources) read both halves from rsCache_ rather than from v. Each pair is sent as one call only
// once both are known.
void gxRenderDevice::glRenderState(int id, uint32_t v) {
    const uint32_t* rs = rsCache_;
    switch (id) {
    case RS_ZENABLE:
        GLC(enableCap(GL_DEPTH_TEST, v != ZB_FALSE));
        break;
    case RS_ZWRITE:
        GLC(glDepthMask(v ? GL_TRUE : GL_FALSE));
        break;
    case RS_FILLMODE:
        GLC(glPolygonMode(GL_FRONT_AND_BACK, v == FILL_WIREFRAME ? GL_LINE : GL_FILL));
        break;
    case RS_SHADEMODE:
        GLC(glShadeModel(v == SHADE_FLAT ? GL_FLAT : GL_SMOOTH));
        break;
    case RS_ALPHATEST:
        GLC(enableCap(GL_ALPHA_TEST, v != 0));
        break;
    case RS_ALPHAFUNC:
    case RS_ALPHAREF:
        if (rs[RS_ALPHAFUNC] != UNKNOWN && rs[RS_ALPHAREF] != UNKNOWN) {
            // The comparison is always greater-than. The reference, capped at 255, is scaled to
            // 0..1, so 128 becomes 128/255 ≈ 0.502.
            GLC(glAlphaFunc(GL_GREATER, static_cast<float>(std::min<uint32_t>(rs[RS_ALPHAREF], 255)) / 255.0f));
        }
        break;
    case RS_SRCBLEND:
    case RS_DESTBLEND:
        if (rs[RS_SRCBLEND] != UNKNOWN && rs[RS_DESTBLEND] != UNKNOWN) {
            GLC(glBlendFunc(blendFactor(rs[RS_SRCBLEND]), blendFactor(rs[RS_DESTBLEND])));
        }
        break;
    case RS_CULLMODE:
        // glCullFace stays GL_BACK from glInit, so the choice of which winding to remove is made
        // through the front-face winding alone.
        GLC(enableCap(GL_CULL_FACE, v != CULL_NONE));
        if (v != CULL_NONE) {
            // Front faces run clockwise on screen; culling the counter-clockwise ones.
            GLC(glFrontFace(v == CULL_CCW ? GL_CW : GL_CCW));
        }
        break;
    case RS_DITHER:
        GLC(enableCap(GL_DITHER, v != 0));
        break;
    case RS_BLENDENABLE:
        GLC(enableCap(GL_BLEND, v != 0));
        break;
    case RS_FOGENABLE:
        GLC(enableCap(GL_FOG, v != 0));
        break;
    case RS_SPECULAR:
        // Separate specular adds the specular colour after texturing. glMaterial follows because
        // the material's specular colour is zeroed unless this state is 1.
        GLC(glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, v ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR));
        glMaterial();
        break;
    case RS_FOGCOLOR: {
        // 0xRRGGBB becomes floats: 0xFF8000 gives (1, 0.502, 0). The top byte is ignored and fog
        // alpha is 1.
        const float c[4] = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
        GLC(glFogfv(GL_FOG_COLOR, c));
        break;
    }
    case RS_FOGTABLEMODE:
    case RS_FOGVERTEXMODE:
        // Both mode states land here, but only the table mode decides. Linear asks for per-pixel
        // fog, anything else for the fastest kind. The fog equation itself stays linear.
        GLC(glHint(GL_FOG_HINT, rs[RS_FOGTABLEMODE] == FOG_LINEAR ? GL_NICEST : GL_FASTEST));
        break;
    case RS_FOGSTART:
        GLC(glFogf(GL_FOG_START, bitsFloat(v)));
        break;
    case RS_FOGEND:
        GLC(glFogf(GL_FOG_END, bitsFloat(v)));
        break;
    case RS_ANTIALIAS:
        GLC(enableCap(GL_MULTISAMPLE, v != ANTIALIAS_NONE));
        break;
    case RS_LIGHTING:
        GLC(enableCap(GL_LIGHTING, v != 0));
        break;
    case RS_AMBIENT: {
        const float c[4] = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
        GLC(glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c));
        break;
    }
    case RS_NORMALIZE:
        GLC(enableCap(GL_NORMALIZE, v != 0));
        break;
    case RS_COLORVERTEX:
    case RS_DIFFUSESOURCE:
    case RS_AMBIENTSOURCE:
    case RS_EMISSIVESOURCE:
    case RS_SPECULARSOURCE: {
        // OpenGL tracks one material colour from the vertices: the one the sources name.
        GLenum mode = 0;
        // Sources are tried in a fixed order. Example: with vertex colour on and both diffuse and
        // ambient from COLOR1, tracking is GL_AMBIENT_AND_DIFFUSE. Diffuse alone gives GL_DIFFUSE.
        // Emissive or specular is tracked only when neither of the first two is, and any other
        // case turns tracking off.
        if (rs[RS_COLORVERTEX] == 1) {
            const bool diffuse = rs[RS_DIFFUSESOURCE] == MCS_COLOR1;
            const bool ambient = rs[RS_AMBIENTSOURCE] == MCS_COLOR1;
            mode = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                   : diffuse          ? GL_DIFFUSE
                   : ambient          ? GL_AMBIENT
                   : rs[RS_EMISSIVESOURCE] == MCS_COLOR1 ? GL_EMISSION
                   : rs[RS_SPECULARSOURCE] == MCS_COLOR1 ? GL_SPECULAR
                                                         : 0;
        }
        // Nothing is sent when the computed mode equals the one in effect, so repeated
        // colour-source states cost no calls.
        if (mode != gl_->colorMaterial) {
            if (mode == 0) {
                GLC(glDisable(GL_COLOR_MATERIAL));
            } else {
                GLC(glColorMaterial(GL_FRONT_AND_BACK, mode));
                GLC(glEnable(GL_COLOR_MATERIAL));
            }
            gl_->colorMaterial = mode;
            // Tracking overwrote the material's stored colours.
            glMaterial();
        }
        break;
    }
    default:
        break;
    }
}

void gxRenderDevice::glMaterial() {
    // Queued ranges must draw with the material they were queued under, so the batch is drawn
    // first.
    flush();
    const Material& m = material_;
    // With specular off, the specular colour is sent as zero so no highlight appears. Its alpha is
    // kept.
    const float shine = rsCache_[RS_SPECULAR] == 1 ? 1.0f : 0.0f;
    const float specular[4] = {m.specular[0] * shine, m.specular[1] * shine, m.specular[2] * shine, m.specular[3]};
    GLC(glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient));
    GLC(glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse));
    GLC(glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular));
    GLC(glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emissive));
    // The power is clamped to 0..128, the range OpenGL accepts for the shininess exponent.
    GLC(glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f)));
}

// [SECTION] Texture stages

namespace {

// Sets the combine function of the active unit for one stage operation.
void combine(bool rgb, uint32_t op, uint32_t arg1, uint32_t arg2, int64_t* calls) {
    // The third combine source is always the texture's alpha. GL_INTERPOLATE computes arg0 · a +
    // arg1 · (1 − a), so TOP_BLENDTEXTUREALPHA blends the two arguments by texture alpha.
    const GLenum mode = rgb ? GL_COMBINE_RGB : GL_COMBINE_ALPHA;
    const GLenum src[3] = {rgb ? GLenum(GL_SRC0_RGB) : GLenum(GL_SRC0_ALPHA), rgb ? GLenum(GL_SRC1_RGB) : GLenum(GL_SRC1_ALPHA),
                           rgb ? GLenum(GL_SRC2_RGB) : GLenum(GL_SRC2_ALPHA)};
    const GLenum operand[3] = {rgb ? GLenum(GL_OPERAND0_RGB) : GLenum(GL_OPERAND0_ALPHA),
                               rgb ? GLenum(GL_OPERAND1_RGB) : GLenum(GL_OPERAND1_ALPHA),
                               rgb ? GLenum(GL_OPERAND2_RGB) : GLenum(GL_OPERAND2_ALPHA)};
    const GLenum scale = rgb ? GL_RGB_SCALE : GL_ALPHA_SCALE;
    const GLint colourOperand = rgb ? GL_SRC_COLOR : GL_SRC_ALPHA;
    // Modulate is the fallback for every operation not listed, TOP_MODULATE included.
    GLint function = GL_MODULATE;
    // TOP_SELECTARG2 moves the second source into the first slot, because GL_REPLACE reads only
    // source 0.
    GLint s0 = static_cast<GLint>(combineSource(arg1)), s1 = static_cast<GLint>(combineSource(arg2));
    float factor = 1.0f;
    switch (op) {
    case TOP_SELECTARG1:
        function = GL_REPLACE;
        break;
    case TOP_SELECTARG2:
        function = GL_REPLACE;
        s0 = s1;
        break;
    // Modulate scaled by 2: colours 0.6 and 0.5 give 0.6 · 0.5 · 2 = 0.6.
    case TOP_MODULATE2X:
        factor = 2.0f;
        break;
    case TOP_ADD:
        function = GL_ADD;
        break;
    case TOP_BLENDTEXTUREALPHA:
        function = GL_INTERPOLATE;
        break;
    // The colour half writes the dot product to all four channels. The alpha half falls back to
    // modulate.
    case TOP_DOTPRODUCT3:
        function = rgb ? GL_DOT3_RGBA : GL_MODULATE;
        break;
    default:
        break;
    }
    // These calls use no GLC, so the eight are added to the counter in one step at the end.
    glTexEnvi(GL_TEXTURE_ENV, mode, function);
    glTexEnvi(GL_TEXTURE_ENV, src[0], s0);
    glTexEnvi(GL_TEXTURE_ENV, src[1], s1);
    glTexEnvi(GL_TEXTURE_ENV, src[2], GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, operand[0], colourOperand);
    glTexEnvi(GL_TEXTURE_ENV, operand[1], colourOperand);
    glTexEnvi(GL_TEXTURE_ENV, operand[2], GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
    *calls += 8;
}

}  // namespace

// Stages at or past the unit count do nothing here; layers beyond the units are drawn in extra
// passes instead.
void gxRenderDevice::glStageState(int stage, int id, uint32_t v) {
    gxDeviceGL& g = *gl_;
    // The active-unit switch is deferred until a call actually needs it, so cases that only touch
    // samplers never change the active unit.
    if (stage >= maxTexUnits_) {
        return;
    }
    const auto active = [&] {
        if (g.activeUnit != stage) {
            GLC(glActiveTexture(GL_TEXTURE0 + stage));
            g.activeUnit = stage;
        }
    };
    const uint32_t* ts = tsCache_[stage];
    // Unknown arguments default to texture for arg1 and current for arg2.
    const auto known = [](uint32_t x, uint32_t fallback) { return x == UNKNOWN ? fallback : x; };
    switch (id) {
    case TS_COLOROP:
    case TS_COLORARG1:
    case TS_COLORARG2:
        // An unknown or disabled colour operation sends no combine function. The unit is switched
        // off by the enable pass below instead.
        if (ts[TS_COLOROP] != UNKNOWN && ts[TS_COLOROP] != TOP_DISABLE) {
            active();
            combine(true, ts[TS_COLOROP], known(ts[TS_COLORARG1], TA_TEXTURE), known(ts[TS_COLORARG2], TA_CURRENT),
                    &stats_.glCalls);
        }
        if (id == TS_COLOROP) {
            // A disabled stage ends the chain: later units stop texturing too.
            for (int u = stage; u < maxTexUnits_; ++u) {
                // Unit u textures only if a canvas is bound on it and every stage from 0 to u has
                // a known, non-disabled colour operation. Example: disabling stage 1 turns off
                // units 1 and above even when they have textures. Re-enabling it turns them back
                // on.
                bool on = g.bound[u] != nullptr;
                for (int k = 0; k <= u && on; ++k) {
                    on = tsCache_[k][TS_COLOROP] != UNKNOWN && tsCache_[k][TS_COLOROP] != TOP_DISABLE;
                }
                const unsigned want = on ? g.boundTarget[u] : 0;
                // At most one target is enabled per unit. The old one is disabled before the new
                // one is enabled, and nothing is sent when the wanted target already matches.
                if (want != g.enabledTarget[u]) {
                    if (g.activeUnit != u) {
                        GLC(glActiveTexture(GL_TEXTURE0 + u));
                        g.activeUnit = u;
                    }
                    if (g.enabledTarget[u] != 0) {
                        GLC(glDisable(g.enabledTarget[u]));
                    }
                    if (want != 0) {
                        GLC(glEnable(want));
                    }
                    g.enabledTarget[u] = want;
                }
            }
        }
        break;
    case TS_ALPHAOP:
    case TS_ALPHAARG1:
    case TS_ALPHAARG2:
        if (ts[TS_ALPHAOP] != UNKNOWN && ts[TS_ALPHAOP] != TOP_DISABLE) {
            active();
            combine(false, ts[TS_ALPHAOP], known(ts[TS_ALPHAARG1], TA_TEXTURE), known(ts[TS_ALPHAARG2], TA_CURRENT),
                    &stats_.glCalls);
        }
        break;
    case TS_TEXCOORDINDEX: {
        // The low bit picks coordinate set 0 or 1. It is only recorded here; glPointVertexArrays
        // points the arrays at it before the next draw.
        g.coordSet[stage] = static_cast<int>(v & 1);
        active();
        // The upper 16 bits choose generation. Camera-space position uses the eye planes from
        // glInit, so s, t, r equal camera x, y, z. Any value other than pass-through, normal or
        // position generates reflection vectors.
        const uint32_t gen = v & 0xFFFF0000u;
        const GLint mode = gen == TCI_CAMERASPACENORMAL   ? GL_NORMAL_MAP
                           : gen == TCI_CAMERASPACEPOSITION ? GL_EYE_LINEAR
                                                            : GL_REFLECTION_MAP;
        for (GLenum coord : {GL_S, GL_T, GL_R}) {
            const GLenum cap = coord == GL_S ? GL_TEXTURE_GEN_S : coord == GL_T ? GL_TEXTURE_GEN_T : GL_TEXTURE_GEN_R;
            // Pass-through turns generation off on all three coordinates, so the vertex's own
            // coordinates reach the unit.
            if (gen == TCI_PASSTHRU) {
                GLC(glDisable(cap));
            } else {
                GLC(glTexGeni(coord, GL_TEXTURE_GEN_MODE, mode));
                GLC(glEnable(cap));
            }
        }
        break;
    }
    case TS_ADDRESSU:
    case TS_ADDRESSV:
        // Clamp keeps edge texels; every other address mode repeats.
        GLC(glSamplerParameteri(g.samplers[stage], id == TS_ADDRESSU ? GL_TEXTURE_WRAP_S : GL_TEXTURE_WRAP_T,
                                v == ADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT));
        break;
    case TS_MAGFILTER:
        GLC(glSamplerParameteri(g.samplers[stage], GL_TEXTURE_MAG_FILTER, v == FILTER_LINEAR ? GL_LINEAR : GL_NEAREST));
        break;
    case TS_MINFILTER:
    case TS_MIPFILTER: {
        // The min and mip filters become one OpenGL min filter, with unknown counting as linear.
        // Example: point min with linear mip gives GL_NEAREST_MIPMAP_LINEAR. Any mip value other
        // than linear picks the nearest level.
        const bool linear = known(ts[TS_MINFILTER], FILTER_LINEAR) == FILTER_LINEAR;
        const bool mipLinear = known(ts[TS_MIPFILTER], FILTER_LINEAR) == FILTER_LINEAR;
        const GLint f = linear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                               : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        GLC(glSamplerParameteri(g.samplers[stage], GL_TEXTURE_MIN_FILTER, f));
        break;
    }
    case TS_TRANSFORMFLAGS: {
        active();
        // The matrix mode is left on GL_TEXTURE; glTransforms and sendTransform switch it back as
        // they need.
        if (g.matrixMode != GL_TEXTURE) {
            GLC(glMatrixMode(GL_TEXTURE));
            g.matrixMode = GL_TEXTURE;
        }
        // Disabled loads identity. Any other value loads the matrix last stored by glStageMatrix.
        if (v == TTFF_DISABLE) {
            GLC(glLoadIdentity());
        } else {
            GLC(glLoadMatrixf(g.stageMatrix[stage]));
        }
        break;
    }
    default:
        break;
    }
}

void gxRenderDevice::glStageMatrix(int stage, const float m[16]) {
    gxDeviceGL& g = *gl_;
    if (stage >= maxTexUnits_) {
        return;
    }
    flush();
    // The matrix is stored even while the stage's transform is off, so a later TS_TRANSFORMFLAGS
    // enable loads it without a new call here.
    float* s = g.stageMatrix[stage];
    std::memcpy(s, m, 16 * sizeof(float));
    // Generated and given coordinates are never projected: the fourth output is always 1.
    s[3] = s[7] = s[11] = 0.0f;
    s[15] = 1.0f;
    ++stats_.stateSends;
    // Loaded now only when the stage's transform is on. Otherwise the identity already in effect
    // must stay.
    if (tsCache_[stage][TS_TRANSFORMFLAGS] != TTFF_DISABLE && tsCache_[stage][TS_TRANSFORMFLAGS] != UNKNOWN) {
        if (g.activeUnit != stage) {
            GLC(glActiveTexture(GL_TEXTURE0 + stage));
            g.activeUnit = stage;
        }
        if (g.matrixMode != GL_TEXTURE) {
            GLC(glMatrixMode(GL_TEXTURE));
            g.matrixMode = GL_TEXTURE;
        }
        GLC(glLoadMatrixf(s));
    }
}

void gxRenderDevice::glBindStageTexture(int stage, gxCanvas* canvas) {
    gxDeviceGL& g = *gl_;
    if (stage >= maxTexUnits_) {
        return;
    }
    if (canvas != nullptr) {
        glUploadIfChanged(canvas, stage);
    }
    // A null canvas gives name and target 0, which unbinds the unit. A canvas with a first cube
    // face binds as a cube map, anything else as a 2D texture.
    gxSurface* s = canvas ? canvas->mainSurface() : nullptr;
    const unsigned name = s ? s->glTexture : 0;
    const unsigned target = s == nullptr ? 0 : s->cubeFace(0) != nullptr ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Nothing to send when the same texture is already bound. That is also the case right after an
    // upload, because glUploadIfChanged binds it itself.
    if (g.bound[stage] == canvas && g.boundName[stage] == name && g.boundTarget[stage] == target) {
        return;
    }
    flush();
    ++stats_.stateSends;
    if (g.activeUnit != stage) {
        GLC(glActiveTexture(GL_TEXTURE0 + stage));
        g.activeUnit = stage;
    }
    // When the kind of target changes, the old target is unbound, so the unit does not keep a
    // texture on the target it no longer uses.
    if (g.boundTarget[stage] != 0 && g.boundTarget[stage] != target) {
        GLC(glBindTexture(g.boundTarget[stage], 0));
    }
    if (target != 0) {
        GLC(glBindTexture(target, name));
    }
    g.bound[stage] = canvas;
    g.boundName[stage] = name;
    g.boundTarget[stage] = target;
    // Re-evaluate which units texture (the target may have changed).
    glStageState(stage, TS_COLOROP, tsCache_[stage][TS_COLOROP]);
}

// Uploads one level of a surface (rows top first, so v = 0 is the picture's top row), stretched to
// size x size when it is a cube face that is not square.
namespace {

// The direct path needs no stretch and a layout OpenGL reads as it is. Bytes counted there are
// pitch × height. With replace set, only pixels are sent into the storage made before.
void uploadLevel(GLenum target, int level, gxSurface& s, int side, bool replace, std::vector<uint8_t>& staging,
                 int64_t* bytes) {
    GLenum internal, format, type;
    const int w = s.width(), h = s.height();
    if (side == 0 && uploadFormat(s.format().layout(), &internal, &format, &type)) {
        if (replace) {
            glTexSubImage2D(target, level, 0, 0, w, h, format, type, s.bits());
        } else {
            glTexImage2D(target, level, static_cast<GLint>(internal), w, h, 0, format, type, s.bits());
        }
        *bytes += int64_t(s.pitch()) * h;
        return;
    }
    // Stretching samples the nearest source pixel. A 64 × 32 face stretched to 64 reads source row
    // 10 · 32 / 64 = 5 for output row 10.
    const int ow = side ? side : w, oh = side ? side : h;
    staging.resize(static_cast<size_t>(ow) * oh * 4);
    auto* out = reinterpret_cast<uint32_t*>(staging.data());
    const int bpp = s.format().bytesPerPixel();
    for (int y = 0; y < oh; ++y) {
        const uint8_t* row = s.bits() + static_cast<ptrdiff_t>(y * h / oh) * s.pitch();
        for (int x = 0; x < ow; ++x) {
            uint32_t argb = s.format().read(row + (x * w / ow) * bpp);
            // Layouts without alpha read back with an alpha the texture would otherwise take
            // literally, so it is forced to 255 to keep them opaque.
            if (!s.format().hasAlpha()) {
                argb |= 0xFF000000u;
            }
            out[static_cast<size_t>(y) * ow + x] = argb;
        }
    }
    if (replace) {
        glTexSubImage2D(target, level, 0, 0, ow, oh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, staging.data());
    } else {
        glTexImage2D(target, level, s.format().hasAlpha() ? GL_RGBA8 : GL_RGB8, ow, oh, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, staging.data());
    }
    *bytes += int64_t(ow) * oh * 4;
}

// Counts the surface itself and each mipmap level below it: a surface with two mipmap levels gives
// 3.
int levelCount(gxSurface* s) {
    int n = 0;
    for (; s != nullptr; s = s->mipLevel()) {
        ++n;
    }
    return n;
}

}  // namespace

void gxRenderDevice::glUploadIfChanged(gxCanvas* canvas, int stage) {
    gxDeviceGL& g = *gl_;
    gxSurface* s = canvas->mainSurface();
    const uint32_t mods = canvas->modCount();
    // The texture is current when it exists and was last uploaded at the canvas's present
    // modification count. Any change to the canvas moves the count and forces a new upload.
    if (s->glTexture != 0 && s->glUploadedSerial == mods) {
        return;
    }
    // Pending ranges sample the old pixels, so they are drawn before the texture changes.
    flush();
    const bool cube = s->cubeFace(0) != nullptr;
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // A texture made before keeps its storage (surfaces never change size): only the pixels go.
    const bool replace = s->glTexture != 0;
    // The canvas joins textures_ only when its texture is created, so releaseCanvas and glShutdown
    // reach every canvas with a texture.
    if (s->glTexture == 0) {
        GLuint name = 0;
        GLC(glGenTextures(1, &name));
        s->glTexture = name;
        textures_.insert(canvas);
    }
    if (g.activeUnit != stage) {
        GLC(glActiveTexture(GL_TEXTURE0 + stage));
        g.activeUnit = stage;
    }
    // Binding happens here and the per-unit records are updated, so the calling glBindStageTexture
    // finds the binding already in place.
    if (g.boundTarget[stage] != 0 && g.boundTarget[stage] != target) {
        GLC(glBindTexture(g.boundTarget[stage], 0));
    }
    GLC(glBindTexture(target, s->glTexture));
    g.bound[stage] = canvas;
    g.boundName[stage] = s->glTexture;
    g.boundTarget[stage] = target;
    // Rows are read tightly, with each row starting on a 4-byte boundary.
    GLC(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    GLC(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    int levels = levelCount(s);
    if (cube) {
        // A non-square cube face is stretched to its larger side and loses its mipmaps: 128 × 64
        // becomes 128 × 128 with one level.
        const int side = s->width() == s->height() ? 0 : std::max(s->width(), s->height());
        if (side != 0) {
            levels = 1;
        }
        for (int f = 0; f < 6; ++f) {
            gxSurface* level = s->cubeFace(f);
            // Each face walks its own chain. A face with a shorter chain stops early instead of
            // reading past it.
            for (int l = 0; l < levels && level != nullptr; ++l, level = level->mipLevel()) {
                GLC(uploadLevel(CUBE_FACES[f], l, *level, side, replace, g.staging, &stats_.textureBytes));
            }
        }
    } else {
        gxSurface* level = s;
        for (int l = 0; l < levels; ++l, level = level->mipLevel()) {
            GLC(uploadLevel(GL_TEXTURE_2D, l, *level, 0, replace, g.staging, &stats_.textureBytes));
        }
    }
    // Sampling is limited to the levels sent, so a mipmapping filter on a surface with a short
    // chain still finds every level it may use.
    GLC(glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0));
    GLC(glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1));
    checkGL("texture upload");
    // Stored only after the upload, so a canvas changed meanwhile would differ at the next bind.
    s->glUploadedSerial = mods;
    ++stats_.textureUploads;
    // The target may have changed between 2D and cube, so each unit's enabled target is worked out
    // again.
    glStageState(stage, TS_COLOROP, tsCache_[stage][TS_COLOROP]);
}

void gxRenderDevice::releaseCanvas(gxCanvas* canvas) {
    // Canvases never uploaded are ignored. Without a GL side the canvas is only dropped from the
    // set.
    if (textures_.erase(canvas) == 0 || !gl_) {
        return;
    }
    flush();
    gxDeviceGL& g = *gl_;
    for (int u = 0; u < maxTexUnits_; ++u) {
        if (g.bound[u] == canvas) {
            glBindStageTexture(u, nullptr);
        }
    }
    // Stage records naming the canvas are cleared, so no later stage set-up binds it again.
    for (StageRecord& rec : stages_) {
        if (rec.canvas == canvas) {
            rec = {};
        }
    }
    gxSurface* s = canvas->mainSurface();
    if (s->glTexture != 0) {
        GLuint name = s->glTexture;
        GLC(glDeleteTextures(1, &name));
        s->glTexture = 0;
        // All ones together with texture 0 marks the surface as never uploaded.
        s->glUploadedSerial = 0xFFFFFFFFu;
    }
}

// [SECTION] Lights, transforms, viewport, clear

void gxRenderDevice::glLightEnable(int index, bool on) {
    if (gl_->lightOn[index] == static_cast<int8_t>(on)) {
        return;
    }
    // A light switched while ranges are pending would change their lighting, so the batch is drawn
    // first.
    flush();
    gl_->lightOn[index] = static_cast<int8_t>(on);
    ++stats_.stateSends;
    GLC(enableCap(GL_LIGHT0 + index, on));
}

// Light records are only marked; glTransforms sends them in camera space before the next draw.
void gxRenderDevice::glLights() {
    gl_->lightsDirty = true;
}

void gxRenderDevice::sendTransform(int which) {
    // A new world matrix leaves placed meshes waiting: they carry theirs in their vertices (ranges
    // were drawn by setWorldMatrix before the matrix changed).
    if (which != 2) {
        // A new projection or view changes every queued range, so the batch is drawn. World
        // changes are left to setWorldMatrix.
        flush();
    }
    if (which == 0) {
        // Depth 0..1 of the row-vector projection becomes OpenGL's -1..1: z' = 2z - w.
        float m[16];
        std::memcpy(m, projMatrix_, sizeof m);
        for (int r = 0; r < 4; ++r) {
            // The depth column becomes 2z − w. Depth 0 (z = 0) gives −w, so −1 after the divide.
            // Depth 1 (z = w) gives w, so +1.
            m[r * 4 + 2] = 2.0f * projMatrix_[r * 4 + 2] - projMatrix_[r * 4 + 3];
        }
        if (gl_->matrixMode != GL_PROJECTION) {
            GLC(glMatrixMode(GL_PROJECTION));
            gl_->matrixMode = GL_PROJECTION;
        }
        GLC(glLoadMatrixf(m));
        return;
    }
    // View and world matrices are only marked here; glTransforms loads them before the next draw.
    gl_->modelviewDirty = true;
    if (which == 1) {
        // Lights are given in world space and OpenGL keeps them in camera space, so a new view
        // must resend them.
        gl_->lightsDirty = true;
    }
}

// Before a draw: lights in camera space (sent with the view alone), then world · view, or the view
// alone for placed meshes.
void gxRenderDevice::glTransforms(bool viewOnly) {
    gxDeviceGL& g = *gl_;
    // Nothing to load when no matrix or light changed and the modelview already holds the kind
    // this draw needs.
    if (!g.lightsDirty && !g.modelviewDirty && g.modelviewIsView == viewOnly) {
        return;
    }
    if (g.matrixMode != GL_MODELVIEW) {
        GLC(glMatrixMode(GL_MODELVIEW));
        g.matrixMode = GL_MODELVIEW;
    }
    if (g.lightsDirty) {
        // With the view alone on the modelview, OpenGL stores each light position and spot
        // direction in camera space.
        GLC(glLoadMatrixf(viewMatrix_));
        for (int i = 0; i < sceneLightCount_; ++i) {
            const gxLightRecord& l = sceneLights_[i]->rec_;
            const GLenum light = GL_LIGHT0 + i;
            const bool directional = l.type == LIGHT_DIRECTIONAL;
            // A directional light goes as w = 0 with its direction negated, because OpenGL's
            // position points toward the light: direction (0, 0, 1) becomes (0, 0, −1, 0).
            const float pos[4] = {directional ? -l.direction[0] : l.position[0],
                                  directional ? -l.direction[1] : l.position[1],
                                  directional ? -l.direction[2] : l.position[2], directional ? 0.0f : 1.0f};
            GLC(glLightfv(light, GL_POSITION, pos));
            GLC(glLightfv(light, GL_DIFFUSE, l.diffuse));
            GLC(glLightfv(light, GL_SPECULAR, l.specular));
            GLC(glLightfv(light, GL_AMBIENT, l.ambient));
            GLC(glLightf(light, GL_CONSTANT_ATTENUATION, l.attenuation[0]));
            GLC(glLightf(light, GL_LINEAR_ATTENUATION, l.attenuation[1]));
            GLC(glLightf(light, GL_QUADRATIC_ATTENUATION, l.attenuation[2]));
            // 180 is OpenGL's no-cone value, so point and directional lights get no spot limit.
            float cutoff = 180.0f, exponent = 0.0f;
            if (l.type == LIGHT_SPOT) {
                // The cut-off is half the outer angle in degrees, capped at 90: an outer angle of
                // π / 2 gives 45°.
                cutoff = std::min(90.0f, l.phi * 0.5f * 57.29578f);
                // The cosine of the angle midway between the inner and outer half-angles. The
                // exponent makes that cosine raised to it equal 0.5. Example: inner 0.5 and outer
                // 1.0 give mid = cos 0.375 ≈ 0.9305 and exponent ln 0.5 / ln 0.9305 ≈ 9.6.
                const float mid = std::cos((l.theta + l.phi) * 0.25f);
                if (l.phi > l.theta && mid > 0.0f && mid < 1.0f) {
                    exponent = std::clamp(std::log(0.5f) / std::log(mid), 0.0f, 128.0f);
                }
            }
            // Sent for every light. OpenGL applies the spot direction only when the cut-off is not
            // 180.
            GLC(glLightfv(light, GL_SPOT_DIRECTION, l.direction));
            GLC(glLightf(light, GL_SPOT_CUTOFF, cutoff));
            GLC(glLightf(light, GL_SPOT_EXPONENT, exponent));
        }
        g.lightsDirty = false;
        // The modelview now holds the view alone, so the world · view path below must reload.
        g.modelviewDirty = true;
    }
    // Placed meshes already carry their world placement in their vertices, so only the view is
    // loaded.
    if (viewOnly) {
        GLC(glLoadMatrixf(viewMatrix_));
        g.modelviewIsView = true;
        // world · view is still owed to the next draw of ranges.
        g.modelviewDirty = true;
        return;
    }
    // Reloaded when a matrix changed or the modelview held the view alone. Rows times columns give
    // world · view, so a point goes through world and then view.
    if (g.modelviewDirty || g.modelviewIsView) {
        // world · view for row vectors.
        float m[16];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += worldMatrix_[r * 4 + k] * viewMatrix_[k * 4 + c];
                }
                m[r * 4 + c] = sum;
            }
        }
        GLC(glLoadMatrixf(m));
        g.modelviewDirty = false;
        g.modelviewIsView = false;
    }
}

void gxRenderDevice::glViewport() {
    flush();
    // Viewport rows count from the top; OpenGL counts from the bottom. With target height 600, y =
    // 100 and h = 200 give OpenGL y = 600 − 100 − 200 = 300.
    const int h = target_->height();
    GLC(::glViewport(viewport_[0], h - viewport_[1] - viewport_[3], viewport_[2], viewport_[3]));
}

void gxRenderDevice::glClear(uint32_t argb, float z, bool clearColor, bool clearZ) {
    flush();
    const int h = target_->height();
    // glClear ignores the viewport, so a scissor of the same flipped rectangle limits it to the
    // viewport.
    GLC(glScissor(viewport_[0], h - viewport_[1] - viewport_[3], viewport_[2], viewport_[3]));
    GLC(glEnable(GL_SCISSOR_TEST));
    GLbitfield bits = 0;
    if (clearColor) {
        // The top byte of argb becomes the clear alpha.
        GLC(glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                         (argb >> 24) / 255.0f));
        bits |= GL_COLOR_BUFFER_BIT;
    }
    // glClear obeys the depth mask, so writing is forced on when the cached z-write state is off
    // and put back after.
    const bool maskOff = clearZ && rsCache_[RS_ZWRITE] != 1;
    if (clearZ) {
        GLC(glClearDepth(z));
        // The stencil bits that share the depth buffer's words are never used, so they are cleared
        // (to 0) with it: a depth-only clear has to keep them and costs a read-modify-write of every
        // word on a software renderer, where clearing both is a plain fill.
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (maskOff) {
            GLC(glDepthMask(GL_TRUE));
        }
    }
    GLC(::glClear(bits));
    if (maskOff) {
        GLC(glDepthMask(rsCache_[RS_ZWRITE] == 1 ? GL_TRUE : GL_FALSE));
    }
    // Switched off so later draws are not clipped to the scissor.
    GLC(glDisable(GL_SCISSOR_TEST));
}

// [SECTION] Vertex buffers and drawing

void gxRenderDevice::glBufferCreate(gxVertexBuffer* b) {
    // Storage for the whole buffer is made and filled here; later changes go through glBufferSync
    // over the changed range only.
    GLuint names[2] = {};
    GLC(glGenBuffers(2, names));
    b->vbo_ = names[0];
    b->ibo_ = names[1];
    // One vertex array per buffer: its pointers and index buffer are bound with one call.
    GLuint vao = 0;
    GLC(glGenVertexArrays(1, &vao));
    b->vao_ = vao;
    // The client states and element buffer set while this vertex array is bound are recorded in
    // it, so a later bind restores them all in one call. The pointers wait for the first
    // glBindVertexArrays, because vaoCoordSets_ starts at all ones.
    GLC(glBindVertexArray(vao));
    gl_->pointerBuffer = b;
    GLC(glEnableClientState(GL_VERTEX_ARRAY));
    GLC(glEnableClientState(GL_NORMAL_ARRAY));
    GLC(glEnableClientState(GL_COLOR_ARRAY));
    for (int u = 0; u < maxTexUnits_; ++u) {
        GLC(glClientActiveTexture(GL_TEXTURE0 + u));
        GLC(glEnableClientState(GL_TEXTURE_COORD_ARRAY));
    }
    GLC(glBindBuffer(GL_ARRAY_BUFFER, b->vbo_));
    GLC(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->vertices_.size() * sizeof(gxVertex)),
                     b->vertices_.data(), GL_DYNAMIC_DRAW));
    GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo_));
    GLC(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->indices_.size() * sizeof(uint16_t)),
                     b->indices_.data(), GL_DYNAMIC_DRAW));
    // The sent copies now equal the data, so the change ranges start empty.
    b->sentVertices_ = b->vertices_;
    b->sentIndices_ = b->indices_;
    b->vertexLo_ = b->vertexHi_ = b->indexLo_ = b->indexHi_ = 0;
}

void gxRenderDevice::glBufferDelete(gxVertexBuffer* b) {
    flush();
    // Pending ranges may read this buffer, so the batch was drawn first. Vertex array 0 is bound
    // before deletion when this buffer's array was the one bound.
    if (gl_->pointerBuffer == b) {
        gl_->pointerBuffer = nullptr;
    }
    GLuint names[2] = {b->vbo_, b->ibo_};
    GLuint vao = b->vao_;
    if (gl_->pointerBuffer == nullptr) {
        GLC(glBindVertexArray(0));
    }
    GLC(glDeleteVertexArrays(1, &vao));
    GLC(glDeleteBuffers(2, names));
}

namespace {

// The first and one-past-last element within [*first, *last) that differ between a and b (none:
// first == last).
template <typename T>
void changedRange(const std::vector<T>& a, const std::vector<T>& b, size_t* first, size_t* last) {
    // Elements are compared byte by byte. The range shrinks from both ends: dirty [10, 50) with
    // only elements 20 and 30 changed becomes [20, 31). Equal contents leave first == last.
    size_t f = *first;
    size_t l = *last;
    while (f < l && std::memcmp(&a[f], &b[f], sizeof(T)) == 0) {
        ++f;
    }
    while (l > f && std::memcmp(&a[l - 1], &b[l - 1], sizeof(T)) == 0) {
        --l;
    }
    *first = f;
    *last = l;
}

}  // namespace

void gxRenderDevice::glBufferSync(gxVertexBuffer* b) {
    // Pending ranges read the buffer as it is now: a change under them draws them first.
    if (b->vertexHi_ > b->vertexLo_) {
        // The written range shrinks to what actually differs from the last upload before anything
        // is sent.
        size_t first = static_cast<size_t>(b->vertexLo_), last = static_cast<size_t>(b->vertexHi_);
        changedRange(b->vertices_, b->sentVertices_, &first, &last);
        if (batch_.readsVertices(b, static_cast<int>(first), static_cast<int>(last))) {
            glFlushBatch();
        }
        if (last > first) {
            GLC(glBindBuffer(GL_ARRAY_BUFFER, b->vbo_));
            GLC(glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(gxVertex)),
                                static_cast<GLsizeiptr>((last - first) * sizeof(gxVertex)), &b->vertices_[first]));
            std::copy(b->vertices_.begin() + static_cast<ptrdiff_t>(first),
                      b->vertices_.begin() + static_cast<ptrdiff_t>(last),
                      b->sentVertices_.begin() + static_cast<ptrdiff_t>(first));
            b->uploadedBytes_ += static_cast<int64_t>((last - first) * sizeof(gxVertex));
        }
        // While the buffer is still locked, the written range is kept, since more writes may
        // follow within it.
        if (!b->locked_) {
            b->vertexLo_ = b->vertexHi_ = 0;
        }
    }
    if (b->indexHi_ > b->indexLo_) {
        size_t first = static_cast<size_t>(b->indexLo_), last = static_cast<size_t>(b->indexHi_);
        // When the whole index array was written, the exact maximum is taken below. Otherwise the
        // old maximum only grows.
        const bool whole = first == 0 && last == b->indices_.size();
        changedRange(b->indices_, b->sentIndices_, &first, &last);
        if (batch_.readsIndices(b, static_cast<int>(first), static_cast<int>(last))) {
            glFlushBatch();
        }
        if (last > first) {
            // The element-buffer binding belongs to the bound vertex array, so the buffer's own
            // array is bound first. Binding it under another array would change that array's index
            // buffer.
            if (gl_->pointerBuffer != b) {
                GLC(glBindVertexArray(b->vao_));
                gl_->pointerBuffer = b;
            }
            GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo_));
            GLC(glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(uint16_t)),
                                static_cast<GLsizeiptr>((last - first) * sizeof(uint16_t)), &b->indices_[first]));
            std::copy(b->indices_.begin() + static_cast<ptrdiff_t>(first),
                      b->indices_.begin() + static_cast<ptrdiff_t>(last),
                      b->sentIndices_.begin() + static_cast<ptrdiff_t>(first));
            b->uploadedBytes_ += static_cast<int64_t>((last - first) * sizeof(uint16_t));
            // Exact after a whole rewrite, else an upper bound (it only decides whether draws search
            // their range for indices past the buffer).
            const auto from = b->indices_.begin();
            // Example: maxIndex_ 40 with a partial rewrite whose largest index is 12 stays 40.
            // After a whole rewrite it becomes the true largest index.
            b->maxIndex_ = whole ? *std::max_element(from, b->indices_.end())
                                 : std::max<int>(b->maxIndex_, *std::max_element(from + static_cast<ptrdiff_t>(first),
                                                                                 from + static_cast<ptrdiff_t>(last)));
        }
        // Index ranges are cleared at every sync, because indices carry no lock.
        b->indexLo_ = b->indexHi_ = 0;
    }
}

// Points the bound vertex array's position, normal, colour and per-unit coordinate arrays into the vertex
// buffer `vbo` (0: the one bound already), unless they already point at the units' current coordinate sets
// (`setUpFor` holds the sets they were last pointed at, one bit a unit).
void gxRenderDevice::glPointVertexArrays(unsigned vbo, uint32_t& setUpFor) {
    const gxDeviceGL& g = *gl_;
    const int units = maxTexUnits_;
    // One bit per unit holds its coordinate set: unit 0 on set 0 and unit 1 on set 1 give 0b10.
    // With at most 8 units, the all-ones start value never matches.
    uint32_t sets = 0;
    for (int u = 0; u < units; ++u) {
        sets |= static_cast<uint32_t>(g.coordSet[u]) << u;
    }
    if (setUpFor == sets) {
        return;
    }
    // With vbo 0 the caller has already bound the array buffer the pointers must read.
    if (vbo != 0) {
        GLC(glBindBuffer(GL_ARRAY_BUFFER, vbo));
    }
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    GLC(glVertexPointer(3, GL_FLOAT, sizeof(gxVertex), at(offsetof(gxVertex, x))));
    GLC(glNormalPointer(GL_FLOAT, sizeof(gxVertex), at(offsetof(gxVertex, nx))));
    // Colours are read as BGRA bytes from the vertex's packed colour word.
    GLC(glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(gxVertex), at(offsetof(gxVertex, color))));
    for (int u = 0; u < units; ++u) {
        GLC(glClientActiveTexture(GL_TEXTURE0 + u));
        // Each set is two floats, so set 1 is read 8 bytes after u0.
        GLC(glTexCoordPointer(2, GL_FLOAT, sizeof(gxVertex),
                              at(offsetof(gxVertex, u0) + static_cast<size_t>(g.coordSet[u]) * 8)));
    }
    setUpFor = sets;
}

// Binds the buffer's vertex array with its coordinate pointers set for the units' coordinate sets.
void gxRenderDevice::glBindVertexArrays(gxVertexBuffer* b) {
    gxDeviceGL& g = *gl_;
    if (g.pointerBuffer != b) {
        GLC(glBindVertexArray(b->vao_));
        g.pointerBuffer = b;
    }
    glPointVertexArrays(b->vbo_, b->vaoCoordSets_);
}

void gxRenderDevice::glFlushBatch() {
    // An empty batch draws nothing and counts no draw call.
    const int items = batch_.items();
    if (items == 0) {
        return;
    }
    gxDeviceGL& g = *gl_;
    // A batch counts as one draw call whatever number of ranges it holds.
    ++stats_.drawCalls;
    if (batch_.kind() == gxDrawBatch::PLACED) {
        glDrawPlaced();
        batch_.clear();
        return;
    }
    gxVertexBuffer* b = batch_.buffer();
    // Pointers are bound before the matrices, and glTransforms then loads world · view for the
    // ranges.
    glBindVertexArrays(b);
    glTransforms(false);
    if (items == 1) {
        // A single range draws straight from the buffer's own indices. The byte offset is
        // triangles × 3 indices × 2 bytes (triangle 10 starts at byte 60), and firstVertex is
        // added to each index.
        GLC(glDrawElementsBaseVertex(GL_TRIANGLES, batch_.triangleCount() * 3, GL_UNSIGNED_SHORT,
                                     reinterpret_cast<const void*>(static_cast<size_t>(batch_.firstTriangle()) * 6),
                                     batch_.firstVertex()));
        batch_.clear();
        return;
    }
    // The gathered indices go through an element buffer of the device's own, bound in place of the
    // vertex buffer's for this one call.
    if (g.gatheredIbo == 0) {
        // Gathered indices are 32-bit, unlike the 16-bit per-buffer ones, and are drawn with no
        // base vertex added.
        GLC(glGenBuffers(1, &g.gatheredIbo));
    }
    // The gathered list is uploaded and drawn while the gathered element buffer is bound into this
    // vertex array.
    const std::vector<uint32_t>& indices = batch_.gatheredIndices();
    GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.gatheredIbo));
    // New storage each time, so the upload never waits for the previous draw to read the old.
    GLC(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STREAM_DRAW));
    GLC(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr));
    // The buffer's own index buffer is put back into its vertex array, since the binding is part
    // of that array's state.
    GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo_));
    batch_.clear();
}

// Placed meshes: their vertices and indices go to the device's own buffers (new storage each time),
// drawn with the view alone on the modelview.
void gxRenderDevice::glDrawPlaced() {
    gxDeviceGL& g = *gl_;
    // The placed vertex array and its two buffers are made on the first placed batch. Its element
    // buffer is recorded in the array, so later binds need no element-buffer call.
    if (g.placedVao == 0) {
        GLuint names[2] = {};
        GLC(glGenBuffers(2, names));
        g.placedVbo = names[0];
        g.placedIbo = names[1];
        GLC(glGenVertexArrays(1, &g.placedVao));
        GLC(glBindVertexArray(g.placedVao));
        GLC(glEnableClientState(GL_VERTEX_ARRAY));
        GLC(glEnableClientState(GL_NORMAL_ARRAY));
        GLC(glEnableClientState(GL_COLOR_ARRAY));
        for (int u = 0; u < maxTexUnits_; ++u) {
            GLC(glClientActiveTexture(GL_TEXTURE0 + u));
            GLC(glEnableClientState(GL_TEXTURE_COORD_ARRAY));
        }
        // Binding the element buffer while the new array is bound records it in that array.
        GLC(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.placedIbo));
        g.placedCoordSets = 0xFFFFFFFFu;
    } else {
        GLC(glBindVertexArray(g.placedVao));
    }
    // Other buffers' vertex arrays are bound again when next used.
    g.pointerBuffer = nullptr;
    // Bound before glPointVertexArrays, which is given 0 and so points into the buffer bound here.
    GLC(glBindBuffer(GL_ARRAY_BUFFER, g.placedVbo));
    GLC(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.placedVertexCount() * sizeof(gxVertex)),
                     batch_.placedVertices(), GL_STREAM_DRAW));
    // Coordinate-set pointers are reset only when the units' sets changed since the last placed
    // draw.
    glPointVertexArrays(0, g.placedCoordSets);
    const int indexCount = batch_.placedIndexCount();
    GLC(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)),
                     batch_.placedIndices(), GL_STREAM_DRAW));
    // The world placement is already in the vertices, so the modelview holds the view alone. The
    // next draw of ranges reloads world · view.
    glTransforms(true);
    GLC(glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr));
}
