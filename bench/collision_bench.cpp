// The collision pass: 100 and 500 sphere movers (radius 0.5, slide response) pushed forward and down
// every frame over a bumpy level walled in on four sides, of 2,000 triangles and of 9,000 (the
// movers spread over the larger floor); one UpdateWorld per iteration, moves included. Goals: 1 ms
// for 100 movers, 5 ms for 500 over the smaller level.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "scene/collision.h"
#include "scene/entity.h"
#include "scene/object.h"
#include "scene/scene.h"
#include "scene_bench.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr float CELL = 2.0f;

float height(float x, float z) {
    return 0.6f * std::sin(x * 0.35f) * std::cos(z * 0.3f);
}

struct Level {
    BenchScene3D scene;
    int mesh = 0;
    std::vector<int> movers;
    std::vector<Vector3> velocity;

    // cells 31: 1,922 floor triangles and 152 wall triangles; cells 66: 8,712 and 152.
    int cells;
    float size;

    Level(int count, int cellCount) : cells(cellCount), size(static_cast<float>(cellCount) * CELL) {
        mesh = callCommand<int>("%CreateMesh%parent=0", 0);
        buildLevel(callCommand<int>("%CreateSurface%mesh%brush=0", mesh, 0), cells, CELL, height, 5.0f);
        callCommand<void>("EntityType%entity%collision_type%recursive=0", mesh, 2, 0);
        callCommand<void>("Collisions%source_type%destination_type%method%response", 1, 2, 2, 2);
        for (int i = 0; i < count; ++i) {
            const int e = callCommand<int>("%CreatePivot%parent=0", 0);
            const float x = 2.0f + std::fmod(i * 7.31f, size - 4.0f);
            const float z = 2.0f + std::fmod(i * 3.17f + i / 9.0f, size - 4.0f);
            callCommand<void>("PositionEntity%entity#x#y#z%global=0", e, x, height(x, z) + 0.6f, z, 0);
            callCommand<void>("EntityRadius%entity#x_radius#y_radius=0", e, 0.5f, 0.0f);
            callCommand<void>("EntityType%entity%collision_type%recursive=0", e, 1, 0);
            movers.push_back(e);
            velocity.push_back({std::cos(i * 0.7f) * 0.15f, -0.1f, std::sin(i * 0.7f) * 0.15f});
        }
        // Settle the movers onto the floor before timing.
        for (int f = 0; f < 50; ++f) {
            frame();
        }
    }

    // Moves every mover and updates the world; a mover that met a wall turns back from it.
    void frame() {
        for (size_t i = 0; i < movers.size(); ++i) {
            Object* obj = Scene::findEntity(movers[i])->getObject();
            for (const Collision& c : obj->collisions()) {
                const Vector3 n = c.record.normal;
                if (std::fabs(n.y) < 0.5f && velocity[i].x * n.x + velocity[i].z * n.z < 0.0f) {
                    const float d = velocity[i].x * n.x + velocity[i].z * n.z;
                    velocity[i].x -= 2 * d * n.x;
                    velocity[i].z -= 2 * d * n.z;
                }
            }
            obj->translate(velocity[i], false);
        }
        Scene::current()->updateWorld(1.0f);
    }

    int below() const {
        int n = 0;
        for (int m : movers) {
            const Vector3 p = Scene::findEntity(m)->worldPosition();
            n += p.y < height(p.x, p.z) - 0.1f || p.x < 0 || p.z < 0 || p.x > size || p.z > size;
        }
        return n;
    }
};

void BM_SphereMoversOverLevel(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        level.frame();
    }
    state.counters["escaped"] = level.below();
    state.counters["tris_examined"] = trianglesExamined();
}
BENCHMARK(BM_SphereMoversOverLevel)
    ->Args({100, 31})
    ->Args({500, 31})
    ->Args({100, 66})
    ->Args({500, 66})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
