// One pass of the message pump over an empty queue. Goal: at most 2 µs.
#include <benchmark/benchmark.h>

#include "host/debugger.h"
#include "host/host.h"

namespace {

void BM_EmptyPumpMessages(benchmark::State& state) {
    DefaultDebugger debugger;
    gxHost* host = gxHost::create("", &debugger);
    if (host == nullptr) {
        state.SkipWithError("no host");
        return;
    }
    host->pumpMessages();
    for (auto _ : state) {
        benchmark::DoNotOptimize(host->pumpMessages());
    }
    gxHost::destroy(host);
}
BENCHMARK(BM_EmptyPumpMessages)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
