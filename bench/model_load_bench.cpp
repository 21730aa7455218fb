// Loading a 50,000-triangle model in the chunked z3d format (a 159 × 159 quad grid with normals and
// one texture coordinate set), as LoadAnimMesh and LoadMesh read it. Goal: well under 50 ms a load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../tests/scene/model_writers.h"
#include "scene/entity.h"
#include "scene/loader.h"
#include "scene/mesh.h"

namespace {

// The function-local static runs the lambda once per process, so both benchmarks reuse one written
// file.
std::string gridFile() {
    static const std::string path = [] {
        constexpr int N = 159;
        modelfiles::Z3D z;
        z.begin("ZK3D").i(1);
        z.node("grid");
        // The three integers agree with the eight floats written per vertex below: a position, a
        // normal and one two-component texture coordinate.
        z.begin("MESH").i(-1).begin("VRTS").i(1).i(1).i(2);
        for (int j = 0; j <= N; ++j) {
            for (int i = 0; i <= N; ++i) {
                // Vertex (i, j) lies at (i, 0, j) with normal (0, 1, 0) and texture coordinate (i
                // / 159, j / 159); 160 × 160 gives 25,600 vertices.
                z.f(static_cast<float>(i)).f(0).f(static_cast<float>(j)).f(0).f(1).f(0);
                z.f(i / static_cast<float>(N)).f(j / static_cast<float>(N));
            }
        }
        z.end().begin("TRIS").i(-1);
        for (int j = 0; j < N; ++j) {
            for (int i = 0; i < N; ++i) {
                // a is the quad's corner at (i, j); for i = j = 0 the triangles are (0, 160, 1)
                // and (1, 160, 161), and 159 × 159 quads give 50,562 triangles.
                const int a = j * (N + 1) + i;
                z.i(a).i(a + N + 1).i(a + 1).i(a + 1).i(a + N + 1).i(a + N + 2);
            }
        }
        // The four end calls close the chunks still open, innermost first.
        z.end().end().end().end();
        const std::string p = (std::filesystem::temp_directory_path() / "zk_bench_grid.z3d").string();
        modelfiles::writeFile(p, z.b);
        return p;
    }();
    return path;
}

void BM_LoadAnimMesh50kTriangles(benchmark::State& state) {
    const std::string file = gridFile();
    for (auto _ : state) {
        // Freeing the hierarchy inside the loop keeps memory flat across iterations, and the free
        // is timed along with the load.
        Entity* e = loadAnimMesh(file);
        benchmark::DoNotOptimize(e);
        freeLoadedHierarchy(e);
    }
}
BENCHMARK(BM_LoadAnimMesh50kTriangles)->Unit(benchmark::kMillisecond);

void BM_LoadMeshFlattened50kTriangles(benchmark::State& state) {
    const std::string file = gridFile();
    for (auto _ : state) {
        // The flattened mesh belongs to the caller and is deleted on each pass.
        MeshModel* m = loadFlatMesh(file);
        benchmark::DoNotOptimize(m);
        delete m;
    }
}
BENCHMARK(BM_LoadMeshFlattened50kTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
