// Terrain mesh building: a 256 x 256 bumpy terrain tessellated for a moving view with detail 2,000,
// written into an in-memory vertex buffer (what a frame costs the processor before rasterisation),
// plus the error-tree build after a height change. Goal: at most 4 ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "scene/mesh.h"
#include "scene/terrain.h"
#include "support/memory_buffer_device.h"

namespace {

void fillHills(Terrain& t) {
    uint32_t seed = 1;
    for (int z = 0; z < t.size(); ++z) {
        for (int x = 0; x < t.size(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const float h = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.07f) + float(seed >> 24) / 5000.0f;
            t.modify(x, z, h, false);
        }
    }
}

// A perspective view (90 degrees, far 400) from eye looking along +z tilted down, in terrain space.
TerrainView cameraView(const Vector3& eye, float yaw) {
    const Vector3 forward = Vector3(std::sin(yaw), -0.3f, std::cos(yaw)).normalized();
    const Vector3 right = Vector3(0, 1, 0).cross(forward).normalized();
    const Vector3 up = forward.cross(right);
    TerrainView v;
    v.eye = eye;
    const auto plane = [&](const Vector3& n) { return FrustumPlane{n, -n.dot(eye)}; };
    v.planes[0] = plane((forward + right).normalized());  // left
    v.planes[1] = plane((forward - right).normalized());  // right
    v.planes[2] = plane((forward + up * 0.75f).normalized());
    v.planes[3] = plane((forward - up * 0.75f).normalized());
    v.planes[4] = {forward, -forward.dot(eye) - 1.0f};    // near
    v.planes[5] = {-forward, forward.dot(eye) + 400.0f};  // far
    return v;
}

void BM_TerrainFrame256Detail2000(benchmark::State& state) {
    Terrain terrain(8);
    fillHills(terrain);
    terrain.setDetail(2000, false);
    terrain.setShading(state.range(0) != 0);
    MemoryBufferDevice device;
    Transform scale;
    scale.m = Matrix3({4, 0, 0}, {0, 60, 0}, {0, 0, 4});
    int frame = 0, triangles = 0;
    for (auto _ : state) {
        const float a = frame++ * 0.01f;
        const Vector3 eye(512 + 300 * std::sin(a), 90, 512 + 300 * std::cos(a));
        const TerrainDraw d = terrain.writeMesh(cameraView(eye, a * 3), scale, device);
        triangles = d.triangleCount;
        benchmark::DoNotOptimize(d.buffer);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_TerrainFrame256Detail2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TerrainErrorTree256(benchmark::State& state) {
    Terrain terrain(8);
    fillHills(terrain);
    int x = 0;
    for (auto _ : state) {
        terrain.modify(++x & 255, 7, 0.9f, false);
        benchmark::DoNotOptimize(terrain.errorByte(2));
    }
}
BENCHMARK(BM_TerrainErrorTree256)->Unit(benchmark::kMillisecond);

void BM_TerrainRealtimeModify256(benchmark::State& state) {
    Terrain terrain(8);
    fillHills(terrain);
    terrain.errorByte(2);
    int x = 0;
    for (auto _ : state) {
        terrain.modify(++x & 255, 7, 0.9f, true);
    }
}
BENCHMARK(BM_TerrainRealtimeModify256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
