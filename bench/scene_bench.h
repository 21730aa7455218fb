// What the scene and OpenGL benchmarks share: wall and whole-process processor time per frame, the
// load-average heading, the index list of a batch of quads, and the walled level mesh that the collision
// benchmarks move spheres over, built through the mesh commands.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "support/command_lookup.h"

// Processor time of the whole process (the software renderer's threads included), in ms.
inline double processMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds per frame: wall time, and processor time, which is steadier on a shared machine.
struct Timing {
    double wall = 0, cpu = 0;
};

// Starts timing when made; perFrame() shares what has passed since over the given number of frames.
struct FrameClock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = processMs();
    Timing perFrame(int frames) const {
        Timing t;
        t.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count() / frames;
        t.cpu = (processMs() - cpu) / frames;
        return t;
    }
};

// Runs frame(1 … frames) after one warm-up frame(0) and times the run.
inline Timing timeFrames(int frames, const std::function<void(int)>& frame) {
    frame(0);
    const FrameClock clock;
    for (int n = 1; n <= frames; ++n) {
        frame(n);
    }
    return clock.perFrame(frames);
}

// The 1-, 5- and 15-minute load averages: all 0 where the system has none, the first -1 where it is unreadable.
inline void readLoadAverage(double load[3]) {
    load[0] = load[1] = load[2] = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) {
            load[0] = -1;
        }
        std::fclose(f);
    }
}

// Indices of `count` quads of four vertices each, two triangles a quad.
inline std::vector<uint16_t> quadIndices(int count) {
    std::vector<uint16_t> indices;
    for (int i = 0; i < count; ++i) {
        for (int k : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<uint16_t>(4 * i + k));
        }
    }
    return indices;
}

// [SECTION] The walled level

inline int levelVertex(int s, float x, float y, float z) {
    return callCommand<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", s, x, y, z, 0.0f, 0.0f, 1.0f);
}

inline void levelTriangle(int s, int a, int b, int c) { callCommand<int>("%AddTriangle%surface%v0%v1%v2", s, a, b, c); }

// One wall of quads from (x0, z0) to (x1, z1), 19 segments (38 triangles) from -halfHeight to halfHeight,
// facing to its left.
inline void levelWall(int s, float x0, float z0, float x1, float z1, float halfHeight) {
    const int segments = 19;
    for (int i = 0; i < segments; ++i) {
        const float a = static_cast<float>(i) / segments, b = static_cast<float>(i + 1) / segments;
        const float xa = x0 + (x1 - x0) * a, za = z0 + (z1 - z0) * a;
        const float xb = x0 + (x1 - x0) * b, zb = z0 + (z1 - z0) * b;
        const int v = levelVertex(s, xa, halfHeight, za);
        levelVertex(s, xb, halfHeight, zb);
        levelVertex(s, xb, -halfHeight, zb);
        levelVertex(s, xa, -halfHeight, za);
        levelTriangle(s, v, v + 1, v + 2);
        levelTriangle(s, v, v + 2, v + 3);
    }
}

// Into surface s: a floor of cells x cells squares of side `cell` at height(x, z) (2 cells^2 triangles facing
// up), walled in on four sides (152 triangles) facing into the level.
inline void buildLevel(int s, int cells, float cell, float (*height)(float, float), float wallHalfHeight) {
    const int row = cells + 1;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float px = static_cast<float>(x) * cell, pz = static_cast<float>(z) * cell;
            levelVertex(s, px, height(px, pz), pz);
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x;  // (a, a + row, a + row + 1) runs clockwise seen from above
            levelTriangle(s, a, a + row, a + row + 1);
            levelTriangle(s, a, a + row + 1, a + 1);
        }
    }
    const float size = static_cast<float>(cells) * cell;
    levelWall(s, 0, 0, 0, size, wallHalfHeight);
    levelWall(s, 0, size, size, size, wallHalfHeight);
    levelWall(s, size, size, size, 0, wallHalfHeight);
    levelWall(s, size, 0, 0, 0, wallHalfHeight);
}
