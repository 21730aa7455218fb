// Flip of an 800 x 600 windowed display that renders in 3D only, against a bare SDL + OpenGL clear
// and swap in the same window; counts pixel copies between processor memory and OpenGL.
// Run under xvfb-run (or SDL_VIDEODRIVER=offscreen). Prints one line per figure.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

#include "graphics/display.h"
#include "graphics/display_host.h"
#include "scene_bench.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr int FRAMES = 300;

}  // namespace

int main() {
    BenchHost host("flip");
    if (!host) {
        return 0;
    }
    // Bare: the same window at 800 x 600, clear and swap.
    SDL_SetWindowSize(host->window(), 800, 600);
    SDL_ShowWindow(host->window());
    SDL_GLContext ctx = SDL_GL_CreateContext(host->window());
    SDL_GL_SetSwapInterval(0);
    const FrameClock bareClock;
    for (int i = 0; i < FRAMES; ++i) {
        glClearColor(static_cast<float>(i & 1), 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(host->window());
        host->pumpMessages();
    }
    glFinish();
    const Timing bareTime = bareClock.perFrame(FRAMES);
    const double bare = bareTime.wall, bareCpu = bareTime.cpu;
    SDL_GL_DeleteContext(ctx);

    if (!host.startGraphics()) {
        return 0;
    }
    callCommand<void>("Graphics3D%width%height%depth=0%mode=0", 800, 600, 0, 2);
    gxDisplay* d = gxDisplayOf(*host);
    const gxSyncStats before = gxDisplay::syncStats();
    const FrameClock flipClock;
    for (int i = 0; i < FRAMES; ++i) {
        d->bindRenderTarget(d->backBuffer());
        glClearColor(static_cast<float>(i & 1), 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        callCommand<void>("Flip%vwait=1", 0);
    }
    glFinish();
    const Timing flipTime = flipClock.perFrame(FRAMES);
    const double flip = flipTime.wall, flipCpu = flipTime.cpu;
    const gxSyncStats after = gxDisplay::syncStats();

    std::printf("bare SDL+GL clear and swap 800x600: %.3f ms/frame wall, %.3f ms/frame processor\n", bare, bareCpu);
    std::printf("Flip after 3D-only rendering 800x600: %.3f ms/frame wall (%+.3f), %.3f ms/frame processor (%+.3f)\n",
                flip, flip - bare, flipCpu, flipCpu - bareCpu);
    std::printf("pixel copies CPU<->GL during %d flips: %lld uploads, %lld read-backs\n", FRAMES,
                static_cast<long long>(after.uploads - before.uploads),
                static_cast<long long>(after.readbacks - before.readbacks));
    return 0;
}
