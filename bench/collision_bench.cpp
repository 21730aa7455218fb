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
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr float CELL = 2.0f;

float height(float x, float z) {
    return 0.6f * std::sin(x * 0.35f) * std::cos(z * 0.3f);
}

int vertex(int s, float x, float y, float z) {
    return callCommand<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", s, x, y, z, 0.0f, 0.0f, 1.0f);
}

void triangle(int s, int a, int b, int c) {
    callCommand<int>("%AddTriangle%surface%v0%v1%v2", s, a, b, c);
}

// One wall of quads from (x0, z0) to (x1, z1), 19 segments (38 triangles), facing to its left.
void addWall(int s, float x0, float z0, float x1, float z1) {
    const int segments = 19;
    for (int i = 0; i < segments; ++i) {
        const float a = static_cast<float>(i) / segments, b = static_cast<float>(i + 1) / segments;
        const float xa = x0 + (x1 - x0) * a, za = z0 + (z1 - z0) * a;
        const float xb = x0 + (x1 - x0) * b, zb = z0 + (z1 - z0) * b;
        const int v = vertex(s, xa, 5, za);
        vertex(s, xb, 5, zb);
        vertex(s, xb, -5, zb);
        vertex(s, xa, -5, za);
        triangle(s, v, v + 1, v + 2);
        triangle(s, v, v + 2, v + 3);
    }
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
        const int s = callCommand<int>("%CreateSurface%mesh%brush=0", mesh, 0);
        for (int z = 0; z <= cells; ++z) {
            for (int x = 0; x <= cells; ++x) {
                vertex(s, x * CELL, height(x * CELL, z * CELL), z * CELL);
            }
        }
        for (int z = 0; z < cells; ++z) {
            for (int x = 0; x < cells; ++x) {
                const int a = z * (cells + 1) + x;   // faces up: (a, a + row, a + row + 1) runs clockwise
                const int row = cells + 1;
                triangle(s, a, a + row, a + row + 1);
                triangle(s, a, a + row + 1, a + 1);
            }
        }
        // Wall order chosen so every wall faces into the level.
        addWall(s, 0, 0, 0, size);
        addWall(s, 0, size, size, size);
        addWall(s, size, size, size, 0);
        addWall(s, size, 0, 0, 0);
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
