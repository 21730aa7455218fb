// Private to graphics/: the OpenGL side of a display (one framebuffer per buffer surface, the lazy
// transfers between it and processor memory, presentation into the window) and the display's
// platform hooks implemented with SDL in display_host_sdl.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/display.h"
#include "graphics/render_device.h"
#include "graphics/surface.h"

struct gxDisplayGL;

// The OpenGL framebuffer of one buffer surface. Either side may be newer: glNewer after rendering,
// the processor side when the surface's serial moved past uploadedSerial. A target inWindow renders
// straight into the window's own framebuffer (framebuffer 0) and is presented by a swap alone; its
// framebuffer object then only carries uploads into the window.
struct gxGLTarget final : gxSurfaceSync {
    gxDisplayGL* owner = nullptr;
    gxSurface* surface = nullptr;
    unsigned fbo = 0, color = 0, depth = 0;
    bool glNewer = false;
    bool inWindow = false;
    uint32_t uploadedSerial = 0;

    // The framebuffer that holds the target's OpenGL pixels.
    unsigned framebuffer() const { return inWindow ? 0 : fbo; }
    void pullToCpu(gxSurface& s) override;
};

struct gxDisplayGL {
    void* context = nullptr;             // the SDL OpenGL context, owned by the host glue
    gxRenderDevice* device3D = nullptr;  // drawn up to date before buffers are read back or shown
    std::vector<std::unique_ptr<gxGLTarget>> targets;
    std::vector<uint8_t> staging;
    bool packInvert = false;
    int swapInterval = -1;
    // The window's framebuffer as the new context found it: its size, whether it has the depth and
    // stencil bits of a buffer's framebuffer, and whether a swap leaves its pixels in place (single
    // buffering, or a window system that copies the back buffer out on every swap).
    int windowWidth = 0, windowHeight = 0;
    bool windowDepthStencil = false;
    bool windowKeepsPixels = false;

    // With the context current and nothing drawn yet: probes extensions and the window's framebuffer.
    void init();
    // A framebuffer of the surface's size, cleared to black and counted as in step with the surface.
    gxGLTarget* addTarget(gxSurface* surface);
    void upload(gxGLTarget& t);
    void readback(gxGLTarget& t);
    // Uploads the processor pixels when they changed since the last transfer.
    void ensureGpu(gxGLTarget& t);
    // Draws (sx, sy, sw, sh) of the target (top-down rows) into (dx, dy, dw, dh) of the window's
    // framebuffer of size winW x winH, the rest black.
    void blitToWindow(gxGLTarget& t, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int winW,
                      int winH);
    void bind(gxGLTarget& t);
    // Moves the target's pixels into the window's framebuffer and renders there from now on; false
    // (nothing changed) unless the window's framebuffer matches the target and keeps its pixels.
    bool moveIntoWindow(gxGLTarget& t);
    // Back into the framebuffer object (the window's size changed under the target): the part of the
    // window that overlaps the target is copied, anchored at the top left.
    void moveOutOfWindow(gxGLTarget& t, int winW, int winH);
    void releaseAll();
    // Video memory in MB as OpenGL's memory extensions tell it; 0 when none does.
    int videoMemoryMB() const;
};

gxSyncStats& gxMutableSyncStats();

// [SECTION] Platform hooks (display_host_sdl.cpp)
void gxPlatformSwap(gxDisplayGL& gl, bool vsync);
// True on X11, where Mesa's software rasterizers present by copying the back buffer out.
bool gxPlatformIsX11();
void gxPlatformWindowSize(int* w, int* h);
bool gxPlatformSetGamma(const uint16_t ramps[3][256]);
bool gxPlatformGetGamma(uint16_t ramps[3][256]);
int gxPlatformRefreshRate();
int gxPlatformVideoMemoryMB();
