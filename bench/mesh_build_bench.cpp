// Building geometry: AddVertex + AddTriangle for 1,000,000 triangles through the commands (one new
// vertex per triangle, a fresh surface whenever 16-bit indices run out), and CreateSphere with 32
// segments. Goal: at most 100 ns per triangle.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "commands/command_group.h"
#include "scene/scene.h"

namespace {

std::map<std::string, void*> commands;

template <typename R, typename... A>
R cmd(const char* signature, A... args) {
    return reinterpret_cast<R (*)(A...)>(commands.at(signature))(args...);
}

struct Scene3D {
    Scene3D() {
        zarnik3dLink([](const char* name, void* address) { commands[name] = address; });
        zarnik3dCreate();
        Scene::startWithoutDevice();
    }
    ~Scene3D() { zarnik3dDestroy(); }
};

constexpr int TRIANGLES = 1000000;

void BM_AddVertexAddTriangle(benchmark::State& state) {
    Scene3D scene;
    for (auto _ : state) {
        const int mesh = cmd<int>("%CreateMesh%parent=0", 0);
        int surface = 0, count = 0;
        for (int t = 0; t < TRIANGLES; ++t) {
            if (count == 0 || count >= 65535) {
                surface = cmd<int>("%CreateSurface%mesh%brush=0", mesh, 0);
                cmd<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", surface, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
                cmd<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", surface, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
                count = 2;
            }
            const auto f = static_cast<float>(t);
            const int v = cmd<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", surface, f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            cmd<int>("%AddTriangle%surface%v0%v1%v2", surface, v - 2, v - 1, v);
            ++count;
        }
        state.PauseTiming();
        cmd<void>("FreeEntity%entity", mesh);
        state.ResumeTiming();
    }
    state.counters["ns_per_triangle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TRIANGLES,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_triangle"] = benchmark::Counter(
        state.counters["ns_per_triangle"].value * 1e9, benchmark::Counter::kDefaults);
}
BENCHMARK(BM_AddVertexAddTriangle)->Unit(benchmark::kMillisecond);

void BM_CreateSphere32(benchmark::State& state) {
    Scene3D scene;
    for (auto _ : state) {
        const int sphere = cmd<int>("%CreateSphere%segments=8%parent=0", 32, 0);
        state.PauseTiming();
        cmd<void>("FreeEntity%entity", sphere);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateSphere32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
