// Language runtime figures: string literals against heap strings, concatenation, object creation
// and deletion, walking a type's objects, float to text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "langrt/object.h"
#include "langrt/string.h"

namespace {

// A literal in a module image: its address and length are known only at run time, for both sides.
const char* moduleLiteral() {
    static const char text[] = "Score: ";
    const char* p = text;
    benchmark::DoNotOptimize(p);
    return p;
}

void BM_StrConstRelease(benchmark::State& state) {
    const char* literal = moduleLiteral();
    for (auto _ : state) {
        zkString* s = _zkStrConst(literal);
        benchmark::DoNotOptimize(s);
        _zkStrRelease(s);
    }
}
BENCHMARK(BM_StrConstRelease);

// The same text as a heap std::string, for comparison in the same run (goal: the pool at least 2×
// faster).
void BM_NewStdStringDelete(benchmark::State& state) {
    const char* literal = moduleLiteral();
    for (auto _ : state) {
        auto* s = new std::string(literal);
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
        delete s;
    }
}
BENCHMARK(BM_NewStdStringDelete);

void BM_StrConcatShort(benchmark::State& state) {
    for (auto _ : state) {
        zkString* s = _zkStrConcat(_zkStrConst("Score: "), _zkStrConst("12345"));
        benchmark::DoNotOptimize(s);
        _zkStrRelease(s);
    }
}
BENCHMARK(BM_StrConcatShort);

// Goal: at most 30 ns for a create and a delete.
void BM_ObjNewDelete(benchmark::State& state) {
    ZkObjTypeDef type{&_zkIntType, &_zkFltType, &_zkStrType, &_zkIntType};
    for (auto _ : state) {
        zkObject* o = _zkObjNew(type.get());
        benchmark::DoNotOptimize(o);
        _zkObjDelete(o);
    }
}
BENCHMARK(BM_ObjNewDelete);

void BM_ObjWalk10000(benchmark::State& state) {
    ZkObjTypeDef type{&_zkIntType, &_zkFltType};
    for (int i = 0; i < 10000; ++i) {
        _zkObjNew(type.get())->fields[0].i = i;
    }
    zkObject* var = nullptr;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int more = _zkObjEachFirst(&var, type.get()); more; more = _zkObjEachNext(&var)) {
            sum += var->fields[0].i;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ObjWalk10000);

void BM_FloatToText(benchmark::State& state) {
    const std::vector<float> values = {1.0f, 0.5f, 3.14159265f, -2.5f, 12345678.0f, 1e-5f, 1e10f, 100000.5f};
    char buf[ZK_FLOAT_TEXT_MAX];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zkFloatToChars(values[i], buf));
        i = (i + 1) % values.size();
    }
}
BENCHMARK(BM_FloatToText);

void BM_StrFromFloat(benchmark::State& state) {
    float v = 0.1f;
    for (auto _ : state) {
        zkString* s = _zkStrFromFloat(v);
        benchmark::DoNotOptimize(s);
        _zkStrRelease(s);
        v += 1.25f;
    }
}
BENCHMARK(BM_StrFromFloat);

}  // namespace

BENCHMARK_MAIN();
