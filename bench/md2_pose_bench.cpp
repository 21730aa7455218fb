// MD2 pose building: 100 models of 600 unique vertices (1,000 triangles, 40 frames) each advanced by
// one update and posed, per frame. Goal: under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/scene/model_writers.h"
#include "scene/md2.h"

namespace {

// Builds the MD2 file in memory; vertex i gets texture coordinate (i % 256, i / 256), so vertex
// 300 gets (44, 1) on the 256 x 256 skin.
modelfiles::Bytes bigMD2() {
    constexpr int VERTS = 600, TRIS = 1000, FRAMES = 40;
    std::vector<std::array<int16_t, 2>> st;
    for (int i = 0; i < VERTS; ++i) {
        st.push_back({static_cast<int16_t>(i % 256), static_cast<int16_t>(i / 256)});
    }
    std::vector<std::array<uint16_t, 6>> tris;
    for (int t = 0; t < TRIS; ++t) {
        // Triangle t uses vertices t, t + 1 and t + 7 modulo 600, so t = 599 gives 599, 0, 6; the
        // same three serve as texture coordinate indices because there is one coordinate per
        // vertex.
        const auto a = static_cast<uint16_t>(t % VERTS), b = static_cast<uint16_t>((t + 1) % VERTS),
                   c = static_cast<uint16_t>((t + 7) % VERTS);
        tris.push_back({a, b, c, a, b, c});
    }
    std::vector<modelfiles::MD2Frame> frames;
    for (int f = 0; f < FRAMES; ++f) {
        // By the MD2 rule position = scale × byte + translate, bytes 0 to 255 span -12 to 13.5 on
        // x and y and 0 to 25.5 on z.
        modelfiles::MD2Frame fr{{0.1f, 0.1f, 0.1f}, {-12, -12, 0}, {}};
        for (int v = 0; v < VERTS; ++v) {
            // The casts wrap into 0..255, and v % 162 keeps the fourth byte within the 162 entries
            // of the MD2 normal table.
            fr.verts.push_back({static_cast<uint8_t>(v + f), static_cast<uint8_t>(v * 3), static_cast<uint8_t>(v * 7 + f),
                                static_cast<uint8_t>(v % 162)});
        }
        frames.push_back(fr);
    }
    return modelfiles::md2File(256, 256, st, tris, frames);
}

void BM_MD2PoseHundredModels(benchmark::State& state) {
    const modelfiles::Bytes file = bigMD2();
    std::vector<std::unique_ptr<MD2Model>> models;
    for (int i = 0; i < 100; ++i) {
        models.emplace_back(MD2Model::load(file.data(), file.size()));
        // The second argument runs from 0.37 for the first model to 1.36 for the last, so the
        // models differ rather than repeating one pose.
        models.back()->animateMD2(1, 0.37f + 0.01f * static_cast<float>(i), 0, 39, 0);
    }
    // Only animate and buildPose are timed; loading the 100 models happens once before the loop.
    for (auto _ : state) {
        for (auto& m : models) {
            m->animate(1.0f);
            m->buildPose();
        }
    }
}
BENCHMARK(BM_MD2PoseHundredModels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
