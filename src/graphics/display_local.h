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
// the processor side when the surface's serial moved past uploadedSerial.
struct gxGLTarget final : gxSurfaceSync {
    gxDisplayGL* owner = nullptr;
    gxSurface* surface = nullptr;
    unsigned fbo = 0, color = 0, depth = 0;
    bool glNewer = false;
    uint32_t uploadedSerial = 0;

    void pullToCpu(gxSurface& s) override;
};

struct gxDisplayGL {
    void* context = nullptr;   // the SDL OpenGL context, owned by the host glue
    gxRenderDevice* device3D = nullptr;   // drawn up to date before buffers are read back or shown
    std::vector<std::unique_ptr<gxGLTarget>> targets;
    std::vector<uint8_t> staging;
    bool packInvert = false;
    int swapInterval = -1;

    // With the context current: probes extensions.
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
    void releaseAll();
    // Video memory in MB as OpenGL's memory extensions tell it; 0 when none does.
    int videoMemoryMB() const;
};

gxSyncStats& gxMutableSyncStats();

// [SECTION] Platform hooks (display_host_sdl.cpp)
void gxPlatformSwap(gxDisplayGL& gl, bool vsync);
void gxPlatformWindowSize(int* w, int* h);
bool gxPlatformSetGamma(const uint16_t ramps[3][256]);
bool gxPlatformGetGamma(uint16_t ramps[3][256]);
int gxPlatformRefreshRate();
int gxPlatformVideoMemoryMB();
