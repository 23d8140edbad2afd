/*
 * Times three containers from the foundation library: growing an array from empty, finding keys in
 * a sorted array of 100,000, and interning 100,000 texts. Interning is measured twice over the
 * same texts, once into an empty pool and once into a pool that already holds them, so the two
 * results separate insertion from lookup. Inputs are built before the timed loops and are the same
 * on every run.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/Array.h"
#include "foundation/SortedArray.h"
#include "foundation/StringInterningPool.h"

using namespace Tovra::DataCollection;

static void ArrayAddAmortised(benchmark::State& state) {
    for (auto _ : state) {
        // A new array each iteration, so the cost of growing from empty is spread over the adds.
        Array<int, int> a;
        for (int i = 0; i < state.range(0); ++i)
            a.Add(i);
        benchmark::DoNotOptimize(a.GetData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ArrayAddAmortised)->Arg(1000)->Arg(100000);

namespace {
class IdArray : public SortedArray<unsigned long long, unsigned long long> {
public:
    unsigned long long KeyOf(const unsigned long long& e) const override { return e; }
    // Compares instead of subtracting: an unsigned 64-bit difference would wrap and lose its sign
    // when narrowed to int.
    int CompareKeys(unsigned long long a, unsigned long long b) const override {
        return a < b ? -1 : (a > b ? 1 : 0);
    }
};
}  // namespace

static void SortedArrayLookup100k(benchmark::State& state) {
    std::mt19937_64 random(7);
    IdArray ids;
    std::vector<unsigned long long> keys;
    for (int i = 0; i < 100000; ++i)
        keys.push_back(random());
    for (auto k : keys)
        ids.Add(k);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ids.IndexOf(keys[i]));
        // 7919 shares no factor with 100,000, so the walk visits every key before repeating, in
        // scattered order: 0, 7919, and so on to 95028, then 2947.
        i = (i + 7919) % keys.size();
    }
}
BENCHMARK(SortedArrayLookup100k);

static std::vector<std::string> BenchTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 100000; ++i)
        texts.push_back("BenchName" + std::to_string(i * 7919 % 100003));
    return texts;
}

static void Intern100kNewNames(benchmark::State& state) {
    const std::vector<std::string> texts = BenchTexts();
    for (auto _ : state) {
        Tovra::BasicType::StringInterningPool pool;  // fresh: every text is inserted
        for (const auto& t : texts)
            benchmark::DoNotOptimize(pool.Intern(t.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(Intern100kNewNames)->Unit(benchmark::kMillisecond);

static void Intern100kKnownNames(benchmark::State& state) {
    const std::vector<std::string> texts = BenchTexts();
    Tovra::BasicType::StringInterningPool pool;
    for (const auto& t : texts)
        pool.Intern(t.c_str());
    for (auto _ : state) {
        for (const auto& t : texts)
            benchmark::DoNotOptimize(pool.Intern(t.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(Intern100kKnownNames)->Unit(benchmark::kMillisecond);
