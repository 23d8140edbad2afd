// A path among equal names, as a script's FindContainer('Same') asks it: 10,000 children of the root,
// then two named 'Same' and one named 'Only'. equal_over_unique is the processor time of the look-ups
// of 'Same' over those of 'Only', taken in turns: about 1 when a look-up costs the bisection and the
// equal names; CTest's equal_names_bench_run holds it under 3. Finding the first made of the equal
// names by walking the children before them made it hundreds of times the unique name's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Component/ComponentModule.h"
#include "Component/Container.h"
#include "ThreadCpuTime.h"
#include "foundation/NamePath.h"

namespace {

using Tovra::Component::Container;

// Processor nanoseconds of count look-ups of the path; false in found when one misses.
double LookUp(Container& root, const Tovra::BasicType::NamePath& path, Container* expected, int count,
              bool& found) {
    const double start = Tovra::Bench::ThreadCpuNs();
    for (int i = 0; i < count; ++i) {
        Container* answer = root.FindByPath(path);
        benchmark::DoNotOptimize(answer);
        found = found && answer == expected;
    }
    return Tovra::Bench::ThreadCpuNs() - start;
}

void BM_PathAmongEqualNamesBehindManySiblings(benchmark::State& state) {
    Tovra::Component::RegisterComponentModule();
    const int siblings = static_cast<int>(state.range(0));
    Container root;
    root.SetRootContainer(&root);
    for (int i = 0; i < siblings; ++i) {
        auto* child = new Container;
        child->Rename(("F" + std::to_string(i)).c_str());
        root.AppendChild(child);
    }
    Container* same = nullptr;
    for (const char* name : {"Same", "Same", "Only"}) {
        auto* child = new Container;
        child->Rename(name);
        root.AppendChild(child);
        same = same != nullptr ? same : child;
    }
    Container* only = root.GetChild(root.GetChildCount() - 1);
    const Tovra::BasicType::NamePath samePath("Same");
    const Tovra::BasicType::NamePath onlyPath("Only");
    const int lookUps = 2000;
    bool found = true;
    double equalNs = 0.0, uniqueNs = 0.0;
    for (auto _ : state) {
        uniqueNs += LookUp(root, onlyPath, only, lookUps, found);
        equalNs += LookUp(root, samePath, same, lookUps, found);
    }
    if (!found) {
        state.SkipWithError("a path found another object than the first of its name");
    }
    const double calls = static_cast<double>(state.iterations()) * lookUps;
    state.counters["siblings"] = siblings;
    state.counters["equal_us"] = equalNs / calls * 1e-3;
    state.counters["unique_us"] = uniqueNs / calls * 1e-3;
    state.counters["equal_over_unique"] = uniqueNs > 0 ? equalNs / uniqueNs : 0;
}
BENCHMARK(BM_PathAmongEqualNamesBehindManySiblings)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
