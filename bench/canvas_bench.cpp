// 2D drawing speed: WritePixelFast over a whole 800 x 600 buffer under one lock, and 2,000 Rect
// calls per frame followed by Flip. Prints one line per figure.
#include <algorithm>
#include <ctime>
#include <cstdio>

#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

// Processor time of this thread in ms: steadier than wall time on a machine shared with others.
double cpuMs() {
    // The thread CPU clock counts only this thread, so work done on other threads and time spent
    // waiting are left out.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

int main() {
    BenchHost host("canvas");
    if (!host || !host.startGraphics()) {
        return 0;
    }
    callCommand<void>("Graphics%width%height%depth=0%mode=0", 800, 600, 0, 2);
    // The entry is fetched once, so each of the 480,000 calls in a fill goes straight to it
    // instead of through callCommand.
    auto* writePixelFast = commandEntry<void(int, int, int, int)>("WritePixelFast%x%y%argb%buffer=0");

    constexpr int FILLS = 20;
    double best = 1e9;
    // The best of 20 fills is kept rather than the mean, since the fastest run is the one least
    // disturbed by other load.
    for (int n = 0; n < FILLS; ++n) {
        const double t0 = cpuMs();
        callCommand<void>("LockBuffer%buffer=0", 0);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                // ORing in n changes the colours from one fill to the next.
                writePixelFast(x, y, (x * y) | n, 0);
            }
        }
        callCommand<void>("UnlockBuffer%buffer=0", 0);
        best = std::min(best, cpuMs() - t0);
    }
    std::printf("WritePixelFast fill of 800x600 under one lock: %.3f ms processor time (best of %d)\n", best, FILLS);

    constexpr int FRAMES = 30;
    unsigned seed = 1;
    // Fixed-seed linear congruential generator returning 16 bits (0 to 65535), so every run draws
    // the same rectangles.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) & 0xFFFF);
    };
    double drawTotal = 0;
    double frameTotal = 0;
    for (int f = 0; f < FRAMES; ++f) {
        const double t0 = cpuMs();
        callCommand<void>("Cls");
        for (int i = 0; i < 2000; ++i) {
            callCommand<void>("Color%red%green%blue", next() & 255, next() & 255, next() & 255);
            // Sizes run from 4 to 43 pixels, and i & 1 alternates outlined and solid rectangles.
            callCommand<void>("Rect%x%y%width%height%solid=1", next() % 800, next() % 600, 4 + next() % 40, 4 + next() % 40,
                       i & 1);
        }
        // t1 - t0 is drawing alone; t2 - t0 also includes Flip.
        const double t1 = cpuMs();
        callCommand<void>("Flip%vwait=1", 0);
        const double t2 = cpuMs();
        drawTotal += t1 - t0;
        frameTotal += t2 - t0;
    }
    std::printf("Cls + 2000 Rect calls on 800x600: %.3f ms/frame drawing, %.3f ms/frame with Flip (processor time of the program thread)\n",
                drawTotal / FRAMES, frameTotal / FRAMES);
    return 0;
}
