// The render device's state traffic and texture uploads, on a 640 x 480 3D window (run with
// SDL_VIDEODRIVER=offscreen): render-state values and OpenGL calls per frame for a scene of 200
// surfaces sharing one textured state (the first frame and the frames after it), and the time to
// upload a changed 256 x 256 texture. Prints one line per figure.
#include <chrono>
#include <cstdio>

#include "commands/command_group.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "graphics/render_device.h"
#include "host/host.h"

namespace {

constexpr int SURFACES = 200;
constexpr int FRAMES = 50;

// Draws one scene: fixed view, fog and depth settings, then each surface with its own world matrix
// but the same render state, so after the first frame the device has no new state values to send.
void frame(gxRenderDevice* d, gxLight* light, const gxRenderState& rs, gxVertexBuffer* const* buffers) {
    d->beginScene(&light, 1);
    d->setViewport(0, 0, 640, 480);
    d->clear(0, 0, 0, 1, 1, true, true);
    d->setPerspective(1, 1000, 1, 0.75f);
    d->setFogRange(1, 1000);
    d->setFogColor(0, 0, 0);
    d->setFogMode(0);
    d->setViewMatrix(nullptr);
    d->setZMode(0);
    for (int i = 0; i < SURFACES; ++i) {
        // Surfaces sit in 20 columns and 10 rows at z 30; i = 45 gives x = 5 - 10 = -5 and y = 2 -
        // 5 = -3.
        gxTform world{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 5.0f, 30.0f}}};
        // Ambient and render state are set again for every surface, repeating values already in
        // force.
        d->setAmbient2(0, 0, 0);
        d->setWorldMatrix(&world);
        d->setRenderState(rs);
        d->render(buffers[i], 0, 3, 0, 1);
    }
    d->endScene();
}

}  // namespace

int main() {
    gxHost* host = gxHost::create("", nullptr);
    if (!host || !graphicsCreate()) {
        std::puts("render_device: no window");
        return 0;
    }
    openGraphicsMode(640, 480, 0, 2, false);
    gxDisplay* display = gxDisplayOf(*host);
    gxRenderDevice* d = display->create3D();
    if (!d) {
        std::puts("render_device: no device");
        return 0;
    }
    // This mipmapped canvas is the texture of layer 0 and is reused by the upload timing below.
    gxCanvas* tex = display->createCanvas(256, 256, CANVAS_TEXTURE | CANVAS_COLOR | CANVAS_MIPMAP);
    gxLight* light = d->createLight(1);
    gxVertexBuffer* buffers[SURFACES];
    for (auto& b : buffers) {
        b = d->createVertexBuffer(3, 1);
        gxVertex* v = b->lock(true);
        v[0] = {-0.4f, -0.4f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1, 0, 1};
        v[1] = {0, 0.4f, 0, 0, 0, -1, 0xFFFFFFFFu, 0.5f, 0, 0.5f, 0};
        v[2] = {0.4f, -0.4f, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 1, 1, 1};
        b->unlock();
        // Indices 0, 1, 2 form the single triangle that render draws from each buffer.
        uint16_t* idx = b->indices();
        idx[0] = 0, idx[1] = 1, idx[2] = 2;
    }
    gxRenderState rs;
    rs.red = 0.8f;
    rs.shininess = 0.2f;
    rs.layers[0] = {tex, nullptr, 2, 0};

    // The counters are cumulative, so each figure is the difference between two snapshots.
    gxDeviceStats s0 = d->stats();
    // The first frame includes setting up the shared state, so it is reported apart.
    frame(d, light, rs, buffers);
    gxDeviceStats s1 = d->stats();
    std::printf("first frame: %lld state values, %lld OpenGL calls\n", static_cast<long long>(s1.stateSends - s0.stateSends),
                static_cast<long long>(s1.glCalls - s0.glCalls));
    for (int f = 0; f < FRAMES; ++f) {
        frame(d, light, rs, buffers);
    }
    gxDeviceStats s2 = d->stats();
    // Averaged over the 50 later frames.
    std::printf("later frames (%d surfaces, one shared state): %.2f state values, %.1f OpenGL calls per frame (goal 0 state values)\n",
                SURFACES, static_cast<double>(s2.stateSends - s1.stateSends) / FRAMES,
                static_cast<double>(s2.glCalls - s1.glCalls) / FRAMES);

    // A changed 256 x 256 mipmapped texture: regenerating the mipmaps and uploading every level.
    constexpr int UPLOADS = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < UPLOADS; ++i) {
        // Changing one pixel in row 0 marks the texture changed; setRenderState is then timed
        // together with the upload it causes.
        tex->setPixelFast(i % 256, 0, 0xFF000000u | static_cast<uint32_t>(i));
        d->setRenderState(rs);
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / UPLOADS;
    const gxDeviceStats s3 = d->stats();
    // Bytes per upload are averaged over the uploads counted between the two snapshots.
    std::printf("changed 256 x 256 texture (mipmapped): %.1f us per upload, %lld uploads, %.0f bytes each\n", us,
                static_cast<long long>(s3.textureUploads - s2.textureUploads),
                static_cast<double>(s3.textureBytes - s2.textureBytes) / static_cast<double>(s3.textureUploads - s2.textureUploads));
    // The same without mipmaps: the upload alone.
    gxCanvas* flat = display->createCanvas(256, 256, CANVAS_TEXTURE | CANVAS_COLOR);
    rs.layers[0].canvas = flat;
    // Binding the new canvas once before timing keeps that first change out of the measured loop.
    d->setRenderState(rs);
    const auto start2 = std::chrono::steady_clock::now();
    for (int i = 0; i < UPLOADS; ++i) {
        flat->setPixelFast(i % 256, 0, 0xFF000000u | static_cast<uint32_t>(i));
        d->setRenderState(rs);
    }
    const double us2 = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start2).count() / UPLOADS;
    std::printf("changed 256 x 256 texture (one level): %.1f us per upload\n", us2);
    // Teardown runs in reverse of creation: device, graphics, then host.
    display->free3D(d);
    graphicsDestroy();
    gxHost::destroy(host);
    return 0;
}
