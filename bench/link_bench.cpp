// Linking an image shaped like the game module: 6,221 symbols, 12,731 relative and 20,717 absolute
// fixups, against a runtime table of 591 keys. Goal: at most 5 ms median.
#include <benchmark/benchmark.h>

#include "startup/module_image_writer.h"
#include "startup/module_linker.h"

namespace {

constexpr int SYMBOLS = 6221;
constexpr int RELATIVE = 12731;
constexpr int ABSOLUTE = 20717;
constexpr int RUNTIME_KEYS = 591;

void target() {}

struct GameShapedImage {
    std::vector<uint8_t> bytes;
    RuntimeSymbolMap runtime;

    GameShapedImage() {
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&target));
        for (int i = 0; i < RUNTIME_KEYS; ++i) {
            runtime["_fcommand" + std::to_string(i)] = address;
        }
        ModuleImageWriter w;
        const uint32_t codeSize = (RELATIVE + ABSOLUTE) * 5;
        w.code().assign(codeSize, 0);
        for (int i = 0; i < SYMBOLS; ++i) {
            w.symbol("module_routine_or_global_" + std::to_string(i), static_cast<uint32_t>(i * 13) % codeSize);
        }
        uint32_t field = 0;
        for (int i = 0; i < RELATIVE; ++i, field += 5) {
            // Calls: two of three go to commands, the rest to the module's own routines.
            w.relative(i % 3 != 0 ? "_fcommand" + std::to_string(i % RUNTIME_KEYS)
                                  : "module_routine_or_global_" + std::to_string(i % SYMBOLS),
                       field);
        }
        for (int i = 0; i < ABSOLUTE; ++i, field += 5) {
            w.absolute("module_routine_or_global_" + std::to_string((i * 7) % SYMBOLS), field);
        }
        bytes = w.bytes();
    }
};

void BM_LinkGameShapedImage(benchmark::State& state) {
    static const GameShapedImage image;
    for (auto _ : state) {
        const LinkResult r = linkModule(image.bytes, image.runtime);
        if (r.status != LinkResult::LINKED) {
            state.SkipWithError("link failed");
            break;
        }
        releaseModuleImage(r.entry);
    }
}
BENCHMARK(BM_LinkGameShapedImage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
