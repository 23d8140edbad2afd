// Component ids: lookup among 100,000 registered ids.
#include "Component/Linkable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <algorithm>
#include <random>
#include <vector>

namespace {

class BenchComponent : public Tovra::Component::Linkable<BenchComponent> {};

void BM_FindAmongHundredThousandIds(benchmark::State& state) {
    using Manager = Tovra::Component::LinkableManager<BenchComponent>;
    // Held by pointer, so the objects stay at their addresses while the vector grows.
    std::vector<std::unique_ptr<BenchComponent>> objects;
    std::vector<uint64_t> ids;
    for (int i = 0; i < 100000; ++i) {
        objects.push_back(std::make_unique<BenchComponent>());
        objects.back()->AssignNewId();
        ids.push_back(objects.back()->id);
    }
    std::mt19937 random(7);
    // Shuffled so that lookups do not follow the order of registration; the constant seed repeats
    // the same order from run to run.
    std::shuffle(ids.begin(), ids.end(), random);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Manager::Instance().Find(ids[next]));
        // Wraps from 99,999 to 0, so every id is looked up once before any comes again.
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    // The newest records stand last in the table: destroying from the back moves nothing.
    while (!objects.empty()) {
        // Popping one by one fixes the order, which the vector's own destructor does not promise.
        objects.pop_back();
    }
}
BENCHMARK(BM_FindAmongHundredThousandIds);

}  // namespace
