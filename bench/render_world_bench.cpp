// The world renderer at 800 x 600 (run with SDL_VIDEODRIVER=offscreen): 1,000 lit, textured cubes
// turning every frame, one camera and one directional light. Prints the milliseconds per frame of
// RenderWorld (warm, averaged) and the triangles drawn per frame, one line per figure.
#include <chrono>
#include <cstdio>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "host/host.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr int CUBES = 1000;
constexpr int WARMUP = 5;
constexpr int FRAMES = 100;

// A 64 x 64 checker of two colours in the texture's first frame.
void paintChecker(int texture) {
    // The texture's frame is reached through its buffer handle; a missing canvas or failed lock
    // leaves the texture unpainted.
    gxCanvas* canvas = lookupBufferHandle(callCommand<int>("%TextureBuffer%texture%frame=0", texture, 0));
    if (canvas == nullptr || !canvas->lock()) {
        return;
    }
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares are 8 pixels wide; (x / 8 + y / 8) & 1 alternates, so x = 8, y = 0 takes the
            // first colour and x = y = 0 the second.
            canvas->setPixelFast(x, y, ((x / 8 + y / 8) & 1) ? 0xFFE0A040u : 0xFF2060C0u);
        }
    }
    canvas->unlock();
}

}  // namespace

int main() {
    BenchHost host("render_world");
    // Without a host or graphics the program ends quietly with status 0.
    if (!host || !host.startGraphics()) {
        return 0;
    }
    host.start3D();
    openGraphicsMode(800, 600, 0, 2, true);
    if (gxDisplayOf(*host)->device3D() == nullptr) {
        std::puts("render_world: no 3D device");
        return 0;
    }

    const int camera = callCommand<int>("%CreateCamera%parent=0", 0);
    const int light = callCommand<int>("%CreateLight%type=1%parent=0", 1, 0);
    callCommand<void>("RotateEntity%entity#pitch#yaw#roll%global=0", light, 30.0f, 20.0f, 0.0f, 0);
    const int texture = callCommand<int>("%CreateTexture%width%height%flags=0%frames=1", 64, 64, 9, 1);
    paintChecker(texture);
    // The source cube is textured once before copying and then hidden, so only the copies are
    // drawn.
    const int source = callCommand<int>("%CreateCube%parent=0", 0);
    callCommand<void>("EntityTexture%entity%texture%frame=0%index=0", source, texture, 0, 0);
    int cubes[CUBES];
    for (int i = 0; i < CUBES; ++i) {
        cubes[i] = callCommand<int>("%CopyEntity%entity%parent=0", source, 0);
        // 40 columns and 25 rows hold exactly the 1,000 cubes: x runs from -60 to 57, y from -36
        // to 36, all at z 80.
        const float x = static_cast<float>(i % 40) * 3.0f - 60.0f;
        const float y = static_cast<float>((i / 40) % 25) * 3.0f - 36.0f;
        callCommand<void>("PositionEntity%entity#x#y#z%global=0", cubes[i], x, y, 80.0f, 0);
    }
    callCommand<void>("HideEntity%entity", source);
    (void)camera;

    double total = 0.0;
    for (int f = 0; f < WARMUP + FRAMES; ++f) {
        for (int c : cubes) {
            // Turning happens outside the timed span; only RenderWorld is measured.
            callCommand<void>("TurnEntity%entity#pitch#yaw#roll%global=0", c, 1.0f, 2.0f, 0.0f, 0);
        }
        const auto t0 = std::chrono::steady_clock::now();
        callCommand<void>("RenderWorld#tween=1", 1.0f);
        const auto t1 = std::chrono::steady_clock::now();
        // The first five frames are warm-up and are left out of the average.
        if (f >= WARMUP) {
            total += std::chrono::duration<double, std::milli>(t1 - t0).count();
        }
    }
    std::printf("render_world: %d lit textured turning cubes, ms per frame: %.3f\n", CUBES, total / FRAMES);
    // The triangle count is read after the last RenderWorld call.
    std::printf("render_world: triangles per frame: %d\n", callCommand<int>("%TrisRendered"));

    return 0;
}
