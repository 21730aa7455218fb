// A frame of a 4-deep hierarchy of 9,999 pivots (9 roots, 10 children per entity): every root is
// moved and turned, then every leaf's global position is read. Once through the commands as a
// program calls them, once through the scene library directly. Goal: at most 2 ms per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "scene/entity.h"
#include "scene/scene.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

// Nine roots with ten children each, three levels down, give 9 + 90 + 900 + 9,000 = 9,999 pivots,
// of which the 9,000 at depth 3 are leaves.
struct Hierarchy {
    BenchScene3D scene;
    std::vector<int> roots, leaves;

    Hierarchy() {
        for (int r = 0; r < 9; ++r) {
            const int root = callCommand<int>("%CreatePivot%parent=0", 0);
            roots.push_back(root);
            grow(root, 1);
        }
    }

    // depth is the level of the children being made, 1 for a root's children; each child sits at
    // (1, 0.5, 2) from its parent, and yaw 36 * c spreads the ten around a full turn.
    void grow(int parent, int depth) {
        for (int c = 0; c < 10; ++c) {
            const int e = callCommand<int>("%CreatePivot%parent=0", parent);
            callCommand<void>("PositionEntity%entity#x#y#z%global=0", e, 1.0f, 0.5f, 2.0f, 0);
            callCommand<void>("RotateEntity%entity#pitch#yaw#roll%global=0", e, 5.0f, 36.0f * c, 0.0f, 0);
            if (depth == 3) {
                leaves.push_back(e);
            } else {
                grow(e, depth + 1);
            }
        }
    }
};

void BM_FrameThroughCommands(benchmark::State& state) {
    Hierarchy h;
    float sum = 0;
    for (auto _ : state) {
        for (int root : h.roots) {
            callCommand<void>("MoveEntity%entity#x#y#z", root, 0.0f, 0.0f, 0.1f);
            callCommand<void>("TurnEntity%entity#pitch#yaw#roll%global=0", root, 0.0f, 1.0f, 0.0f, 0);
        }
        for (int leaf : h.leaves) {
            // Each leaf costs three global reads, 27,000 command calls a frame besides the 18 for
            // the roots.
            sum += callCommand<float>("#EntityX%entity%global=0", leaf, 1);
            sum += callCommand<float>("#EntityY%entity%global=0", leaf, 1);
            sum += callCommand<float>("#EntityZ%entity%global=0", leaf, 1);
        }
    }
    // DoNotOptimize keeps the sum, and with it the reads, from being dropped as unused.
    benchmark::DoNotOptimize(sum);
    state.counters["entities"] = static_cast<double>(Scene::current()->entityCount());
}
BENCHMARK(BM_FrameThroughCommands)->Unit(benchmark::kMillisecond);

void BM_FrameThroughScene(benchmark::State& state) {
    Hierarchy h;
    std::vector<Entity*> roots, leaves;
    for (int r : h.roots) {
        roots.push_back(Scene::findEntity(r));
    }
    for (int l : h.leaves) {
        leaves.push_back(Scene::findEntity(l));
    }
    // The one-degree yaw turn is built once outside the loop, matching TurnEntity's 0, 1, 0 in the
    // command version.
    const Quat turn = rotationQuatDegrees(0, 1, 0);
    Vector3 sum;
    for (auto _ : state) {
        for (Entity* root : roots) {
            root->move({0, 0, 0.1f});
            root->turn(turn, false);
        }
        for (Entity* leaf : leaves) {
            // worldPosition gives all three coordinates in one call, where the command version
            // needs three.
            sum += leaf->worldPosition();
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FrameThroughScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
