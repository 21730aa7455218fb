// 2D image and text speed: DrawImage of a 32 x 32 masked image 10,000 times, ImagesCollide of two
// overlapping 64 x 64 images 100,000 times (the masks are made by the first call only), and Text
// of an 80-character line 1,000 times. Prints one line per figure.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "graphics/canvas.h"
#include "graphics/image.h"
#include "langrt/string.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

// Processor time of this thread in ms: steadier than wall time on a machine shared with others.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A w x h image with a filled circle on the mask colour.
int discImage(int size) {
    const int img = callCommand<int>("%CreateImage%width%height%frames=1", size, size, 1);
    gxCanvas* f = imageFrame(lookupImage(img), 0);
    const int r = size / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool in = (x - r) * (x - r) + (y - r) * (y - r) < r * r;
            f->setPixelFast(x, y, in ? 0xFF3080F0u : 0u);
        }
    }
    return img;
}

template <typename Fn>
double best(int rounds, Fn&& fn) {
    double b = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = cpuMs();
        fn();
        b = std::min(b, cpuMs() - t0);
    }
    return b;
}

}  // namespace

int main() {
    BenchHost host("image_text");
    if (!host || !host.startGraphics()) {
        return 0;
    }
    callCommand<void>("Graphics%width%height%depth=0%mode=0", 800, 600, 0, 2);
    callCommand<void>("SetBuffer%buffer", callCommand<int>("%BackBuffer"));

    const int sprite = discImage(32);
    auto* drawImage = commandEntry<void(int, int, int, int)>("DrawImage%image%x%y%frame=0");
    const double draw = best(5, [&] {
        for (int i = 0; i < 10000; ++i) {
            drawImage(sprite, (i * 37) % 780, (i * 53) % 580, 0);
        }
    });
    std::printf("DrawImage 32x32 masked x 10,000: %.3f ms processor time (%.3f us each)\n", draw, draw * 0.1);

    const int a = discImage(64);
    const int b = discImage(64);
    auto* collide = commandEntry<int(int, int, int, int, int, int, int, int)>(
        "%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2");
    const double first0 = cpuMs();
    collide(a, 0, 0, 0, b, 40, 20, 0);
    const double first = cpuMs() - first0;
    int hits = 0;
    const double coll = best(5, [&] {
        hits = 0;
        for (int i = 0; i < 100000; ++i) {
            hits += collide(a, 0, 0, 0, b, 30 + i % 40, 10 + i % 30, 0);
        }
    });
    std::printf(
        "ImagesCollide 64x64 x 100,000: %.3f ms processor time (%.1f ns each; first call with masks %.3f ms; %d "
        "hits)\n",
        coll, coll * 10.0, first, hits);

    const std::string line(80, 'W');
    auto* text = commandEntry<void(int, int, zkString*, int, int)>("Text%x%y$text%centre_x=0%centre_y=0");
    const double txt = best(5, [&] {
        for (int i = 0; i < 1000; ++i) {
            text(0, (i * 12) % 588, zkStrMake(line), 0, 0);
        }
    });
    std::printf("Text of 80 characters x 1,000 (courier 12): %.3f ms processor time (%.1f us each)\n", txt, txt);

    return 0;
}
