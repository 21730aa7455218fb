// The OpenGL side of a display's buffers: one framebuffer object per buffer surface, transfers in
// both directions (rows flipped, since processor rows run top-down and OpenGL rows bottom-up), and
// the stretched or letterboxed copy into the window's framebuffer.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/display_local.h"

#ifndef GL_PACK_INVERT_MESA
// These are defined here only when the system headers lack them, so that the extension queries
// below still compile.
#define GL_PACK_INVERT_MESA 0x8758
#endif
#ifndef GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
#define GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX 0x9047
#endif
#ifndef GL_TEXTURE_FREE_MEMORY_ATI
#define GL_TEXTURE_FREE_MEMORY_ATI 0x87FC
#endif

namespace {

// Walks the indexed extension list looking for an exact name match; returns false when the list is
// empty.
bool hasExtension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) {
            return true;
        }
    }
    return false;
}

bool checkGL(const char* what) {
    // Reads one pending error and reports it. moveIntoWindow uses the result to decide whether the
    // move took.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        std::fprintf(stderr, "graphics: OpenGL error 0x%x in %s\n", err, what);
        return false;
    }
    return true;
}

// The transfer format of a processor layout; false for layouts without one (converted by hand).
bool transferFormat(const gxPixelLayout& layout, GLenum* format, GLenum* type) {
    // The masks require red in bits 16-23, green in 8-15 and blue in 0-7 of a 32-bit word, which
    // is exactly how BGRA with 8_8_8_8_REV packs a word. The alpha mask is not checked.
    if (layout.depth == 32 && layout.rmask == 0xFF0000 && layout.gmask == 0xFF00 && layout.bmask == 0xFF) {
        *format = GL_BGRA;
        *type = GL_UNSIGNED_INT_8_8_8_8_REV;
        return true;
    }
    // RGB565 matches GL_UNSIGNED_SHORT_5_6_5 with red in the top five bits.
    if (layout == LAYOUT_RGB565) {
        *format = GL_RGB;
        *type = GL_UNSIGNED_SHORT_5_6_5;
        return true;
    }
    return false;
}

}  // namespace

gxSyncStats& gxMutableSyncStats() {
    // A single set of counters exists for the process, made on first use.
    static gxSyncStats stats;
    return stats;
}

void gxGLTarget::pullToCpu(gxSurface&) {
    // Reads back only when OpenGL holds pixels newer than the processor copy.
    if (glNewer) {
        owner->readback(*this);
    }
}

void gxDisplayGL::init() {
    // With pack invert, glReadPixels delivers rows top-down, which spares the row reversal in
    // readback.
    packInvert = hasExtension("GL_MESA_pack_invert");
    // A context's first viewport is the size of the surface it was first made current on.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The window's size is kept so that moveIntoWindow only places a buffer of exactly this size
    // in the window.
    windowWidth = viewport[2];
    windowHeight = viewport[3];
    GLint depthBits = 0, stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    // The window must offer at least what a buffer's DEPTH24_STENCIL8 renderbuffer offers before
    // it can stand in for one.
    windowDepthStencil = depthBits >= 24 && stencilBits >= 8;
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // Mesa's software rasterizers keep their back buffer in processor memory and copy it to the
    // window on every swap; hardware drivers may exchange buffers, leaving older pixels behind.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                                       std::strstr(renderer, "swrast"));
    // The window's pixels survive a swap when it is single-buffered, or when it is a software
    // renderer on X11. Only then can a buffer live in the window.
    windowKeepsPixels = !doubleBuffered || (software && gxPlatformIsX11());
    // Discards any error the queries above left behind, so checkGL does not report it later.
    glGetError();
}

gxGLTarget* gxDisplayGL::addTarget(gxSurface* surface) {
    auto t = std::make_unique<gxGLTarget>();
    t->owner = this;
    t->surface = surface;
    glGenTextures(1, &t->color);
    glBindTexture(GL_TEXTURE_2D, t->color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The colour texture has alpha only when the surface does. It starts without data and is
    // filled by the clear below.
    glTexImage2D(GL_TEXTURE_2D, 0, surface->format().hasAlpha() ? GL_RGBA8 : GL_RGB8, surface->width(),
                 surface->height(), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &t->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
    // The depth-stencil storage matches the surface's size.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, surface->width(), surface->height());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    // An incomplete framebuffer is only reported; the target is still added and used.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "graphics: buffer framebuffer incomplete\n");
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    checkGL("addTarget");
    // Recording the current serial makes ensureGpu see nothing to upload until the processor
    // pixels change.
    t->uploadedSerial = surface->cpuSerial();
    surface->setSync(t.get());
    targets.push_back(std::move(t));
    return targets.back().get();
}

namespace {

// How a surface's pixels travel to or from OpenGL: directly in its own layout, or converted to 32-bit
// BGRA; rows packed to 4 bytes in the staging buffer, which is sized for the whole surface.
struct StagingLayout {
    GLenum format, type;
    bool direct;
    int bpp;
    size_t packedRow;
};

StagingLayout stagingLayout(const gxSurface& s, std::vector<uint8_t>& staging) {
    StagingLayout l{};
    l.direct = transferFormat(s.format().layout(), &l.format, &l.type);
    if (!l.direct) {
        l.format = GL_BGRA;
        l.type = GL_UNSIGNED_INT_8_8_8_8_REV;
    }
    l.bpp = l.direct ? s.format().bytesPerPixel() : 4;
    // Rows are padded to a multiple of 4 bytes, matching the 4-byte alignment set for the
    // transfers. For example, 3 pixels at 3 bytes are 9 bytes, padded to 12. Converted rows are 4
    // bytes a pixel and so are always aligned.
    l.packedRow = static_cast<size_t>((s.width() * l.bpp + 3) & ~3);
    // The staging buffer is shared by every transfer and resized to whichever surface is moving.
    staging.resize(l.packedRow * static_cast<size_t>(s.height()));
    return l;
}

}  // namespace

void gxDisplayGL::upload(gxGLTarget& t) {
    gxSurface& s = *t.surface;
    const int w = s.width();
    const int h = s.height();
    const StagingLayout layout = stagingLayout(s, staging);
    const GLenum format = layout.format, type = layout.type;
    const bool direct = layout.direct;
    const int bpp = layout.bpp;
    const size_t packedRow = layout.packedRow;
    // Bottom row first, as OpenGL counts rows.
    for (int y = 0; y < h; ++y) {
        // Staging row 0 takes the surface's bottom row.
        const uint8_t* row = s.bits() + static_cast<ptrdiff_t>(h - 1 - y) * s.pitch();
        uint8_t* out = staging.data() + static_cast<size_t>(y) * packedRow;
        if (direct) {
            std::memcpy(out, row, static_cast<size_t>(w * bpp));
        } else {
            auto* o = reinterpret_cast<uint32_t*>(out);
            for (int x = 0; x < w; ++x) {
                // The format's read gives the pixel as a 32-bit value, which is stored as a BGRA
                // word.
                o[x] = s.format().read(row + x * s.format().bytesPerPixel());
            }
        }
    }
    // A row length of 0 with 4-byte alignment makes OpenGL step by packedRow between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, type, staging.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // A buffer living in the window is shown from the window's framebuffer, so the new texture is
    // copied there too; both have the same size, so nearest sampling is exact.
    if (t.inWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    checkGL("upload");
    // Recording the serial ends the pending change, so ensureGpu will not upload again until the
    // pixels change.
    t.uploadedSerial = s.cpuSerial();
    ++gxMutableSyncStats().uploads;
}

void gxDisplayGL::readback(gxGLTarget& t) {
    if (device3D != nullptr) {
        // Queued 3D drawing is flushed first so that the read sees it.
        device3D->flush();
    }
    gxSurface& s = *t.surface;
    const int w = s.width();
    const int h = s.height();
    const StagingLayout layout = stagingLayout(s, staging);
    const GLenum format = layout.format, type = layout.type;
    const bool direct = layout.direct;
    const int bpp = layout.bpp;
    const size_t packedRow = layout.packedRow;
    // For a buffer living in the window, this reads the window's framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (packInvert) {
        glPixelStorei(GL_PACK_INVERT_MESA, 1);
    }
    glReadPixels(0, 0, w, h, format, type, staging.data());
    if (packInvert) {
        glPixelStorei(GL_PACK_INVERT_MESA, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    checkGL("readback");
    const bool noAlpha = !s.format().hasAlpha();
    for (int y = 0; y < h; ++y) {
        // Rows arrive top-down with pack invert and bottom-up without it, where they are reversed
        // here.
        const uint8_t* in = staging.data() + static_cast<size_t>(packInvert ? y : h - 1 - y) * packedRow;
        uint8_t* row = s.bits() + static_cast<ptrdiff_t>(y) * s.pitch();
        if (direct && bpp == 4) {
            const auto* i32 = reinterpret_cast<const uint32_t*>(in);
            auto* o32 = reinterpret_cast<uint32_t*>(row);
            // Surfaces without alpha get the top byte cleared, so 0xFF336699 is stored as
            // 0x00336699.
            const uint32_t keep = noAlpha ? 0x00FFFFFFu : 0xFFFFFFFFu;
            for (int x = 0; x < w; ++x) {
                o32[x] = i32[x] & keep;
            }
        } else if (direct) {
            std::memcpy(row, in, static_cast<size_t>(w * bpp));
        } else {
            const auto* i32 = reinterpret_cast<const uint32_t*>(in);
            for (int x = 0; x < w; ++x) {
                s.format().write(row + x * s.format().bytesPerPixel(), i32[x]);
            }
        }
    }
    // Both sides now hold the same pixels, so neither ensureGpu nor pullToCpu has anything to
    // move.
    t.glNewer = false;
    t.uploadedSerial = s.cpuSerial();
    ++gxMutableSyncStats().readbacks;
}

void gxDisplayGL::ensureGpu(gxGLTarget& t) {
    // No upload happens while OpenGL holds newer pixels, since uploading would overwrite the
    // rendering.
    if (!t.glNewer && t.uploadedSerial != t.surface->cpuSerial()) {
        upload(t);
    }
}

void gxDisplayGL::bind(gxGLTarget& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer());
    // The viewport always covers the whole buffer.
    glViewport(0, 0, t.surface->width(), t.surface->height());
}

bool gxDisplayGL::moveIntoWindow(gxGLTarget& t) {
    const gxSurface& s = *t.surface;
    if (t.inWindow) {
        return true;
    }
    // Same size, and 32-bit pixels: the 3D device gives other depths a depth buffer of their own,
    // which only a framebuffer object can take.
    if (!windowKeepsPixels || !windowDepthStencil || windowWidth != s.width() || windowHeight != s.height() ||
        s.format().layout().depth != 32) {
        return false;
    }
    const int w = s.width();
    const int h = s.height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The framebuffer object's colour is copied into the window's framebuffer; the object itself
    // is kept.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Depth and stencil start cleared, as a new buffer's do.
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The buffer counts as living in the window only when no OpenGL error followed the copy.
    t.inWindow = checkGL("moveIntoWindow");
    return t.inWindow;
}

void gxDisplayGL::moveOutOfWindow(gxGLTarget& t, int winW, int winH) {
    if (!t.inWindow) {
        return;
    }
    const int h = t.surface->height();
    const int cw = std::min(t.surface->width(), winW);
    const int ch = std::min(h, winH);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    glDisable(GL_SCISSOR_TEST);
    // Only the part that fits is kept, taken from the top of both. For example, with a 640 x 480
    // buffer and an 800 x 400 window, the window's 400 rows land in buffer rows 80-480 counted
    // from the bottom, which are the top 400 rows of the picture.
    glBlitFramebuffer(0, winH - ch, cw, winH, 0, h - ch, cw, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    checkGL("moveOutOfWindow");
    t.inWindow = false;
}

void gxDisplayGL::blitToWindow(gxGLTarget& t, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int winW,
                               int winH) {
    if (device3D != nullptr) {
        device3D->flush();
    }
    const int h = t.surface->height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The window is cleared to black only when the copy leaves borders uncovered.
    if (dx > 0 || dy > 0 || dw < winW || dh < winH) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Nearest sampling is used for a 1:1 copy and linear sampling when the copy scales.
    const bool oneToOne = sw == dw && sh == dh;
    // Top-down rectangles are turned into OpenGL's bottom-up rows on both sides. For example, sy =
    // 0 with sh = h covers source rows 0 to h.
    glBlitFramebuffer(sx, h - (sy + sh), sx + sw, h - sy, dx, winH - (dy + dh), dx + dw, winH - dy, GL_COLOR_BUFFER_BIT,
                      oneToOne ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    checkGL("present");
}

void gxDisplayGL::releaseAll() {
    for (auto& t : targets) {
        if (t->surface) {
            // Surfaces stop pointing at their targets before those targets are freed.
            t->surface->setSync(nullptr);
        }
        glDeleteFramebuffers(1, &t->fbo);
        glDeleteRenderbuffers(1, &t->depth);
        glDeleteTextures(1, &t->color);
    }
    targets.clear();
    glGetError();
}

int gxDisplayGL::videoMemoryMB() const {
    // The NVX query gives dedicated memory in kilobytes, and the ATI query gives free texture
    // memory in kilobytes in info[0]. Both are divided down to megabytes. A result of 0 sends the
    // constructor on to the next source.
    if (hasExtension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kb);
        glGetError();
        return kb / 1024;
    }
    if (hasExtension("GL_ATI_meminfo")) {
        GLint info[4] = {};
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, info);
        glGetError();
        return info[0] / 1024;
    }
    return 0;
}
