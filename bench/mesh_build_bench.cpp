// Building geometry: AddVertex + AddTriangle for 1,000,000 triangles through the commands (one new
// vertex per triangle, a fresh surface whenever 16-bit indices run out), and CreateSphere with 32
// segments. Goal: at most 100 ns per triangle.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr int TRIANGLES = 1000000;

void BM_AddVertexAddTriangle(benchmark::State& state) {
    BenchScene3D scene;
    const auto addVertex = commandEntry<int(int, float, float, float, float, float, float)>("%AddVertex%surface#x#y#z#u=0#v=0#w=1");
    const auto addTriangle = commandEntry<int(int, int, int, int)>("%AddTriangle%surface%v0%v1%v2");
    for (auto _ : state) {
        const int mesh = callCommand<int>("%CreateMesh%parent=0", 0);
        int surface = 0, count = 0;
        for (int t = 0; t < TRIANGLES; ++t) {
            if (count == 0 || count >= 65535) {
                surface = callCommand<int>("%CreateSurface%mesh%brush=0", mesh, 0);
                addVertex(surface, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
                addVertex(surface, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
                count = 2;
            }
            const auto f = static_cast<float>(t);
            const int v = addVertex(surface, f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            addTriangle(surface, v - 2, v - 1, v);
            ++count;
        }
        state.PauseTiming();
        callCommand<void>("FreeEntity%entity", mesh);
        state.ResumeTiming();
    }
    // Seconds per triangle (printed with an SI prefix, e.g. "40n").
    state.counters["per_triangle"] = benchmark::Counter(
        TRIANGLES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddVertexAddTriangle)->Unit(benchmark::kMillisecond);

// The same 1,000,000 triangles rebuilt into cleared surfaces, as a game refills its geometry each
// frame: the arrays keep their memory, so this measures the commands without first-touch page faults.
void BM_RebuildClearedSurfaces(benchmark::State& state) {
    BenchScene3D scene;
    const auto addVertex = commandEntry<int(int, float, float, float, float, float, float)>("%AddVertex%surface#x#y#z#u=0#v=0#w=1");
    const auto addTriangle = commandEntry<int(int, int, int, int)>("%AddTriangle%surface%v0%v1%v2");
    const auto clearSurface = commandEntry<void(int, int, int)>("ClearSurface%surface%clear_vertices=1%clear_triangles=1");
    const int mesh = callCommand<int>("%CreateMesh%parent=0", 0);
    std::vector<int> surfaces;
    for (int i = 0; i <= TRIANGLES / 65533; ++i) {
        surfaces.push_back(callCommand<int>("%CreateSurface%mesh%brush=0", mesh, 0));
    }
    for (auto _ : state) {
        for (int s : surfaces) {
            clearSurface(s, 1, 1);
        }
        size_t next = 0;
        int surface = 0, count = 0;
        for (int t = 0; t < TRIANGLES; ++t) {
            if (count == 0 || count >= 65535) {
                surface = surfaces[next++];
                addVertex(surface, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
                addVertex(surface, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
                count = 2;
            }
            const int v = addVertex(surface, static_cast<float>(t), 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            addTriangle(surface, v - 2, v - 1, v);
            ++count;
        }
    }
    state.counters["per_triangle"] = benchmark::Counter(
        TRIANGLES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RebuildClearedSurfaces)->Unit(benchmark::kMillisecond);

void BM_CreateSphere32(benchmark::State& state) {
    BenchScene3D scene;
    for (auto _ : state) {
        const int sphere = callCommand<int>("%CreateSphere%segments=8%parent=0", 32, 0);
        state.PauseTiming();
        callCommand<void>("FreeEntity%entity", sphere);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateSphere32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
