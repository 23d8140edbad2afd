// Ending a root's flat row of children, each of which an ending script could look around from, so each
// leaves the tree only as its turn comes: with distinct names and with one name for all, at 5,000,
// 10,000 and 20,000 children. time_per_child shows how the cost grows with the row; the floor is the same
// row of children no script can look from, which leave in one go.
// Two rows against four times themselves in one run (processor time): 50,000 and 200,000 objects with a
// child each (a model's node, a light under a lamp), and 10,000 and 40,000 in a row "scripted, plain,
// plain, ...". child_each_large_over_small and mixed_row_large_over_small are 4 when the end costs what
// it ends and 16 when each leaving object moves the rest; CTest's container_end_bench_run holds their
// medians under 8 (see bench/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Component/ComponentModule.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "ThreadCpuTime.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Component::ContainerComponent;

// Answers to the script class, as a script's object does.
class ScriptLike : public ContainerComponent {
public:
    bool IsKindOf(InternString className) const override {
        return std::string(className.GetText()) == "ScriptComponent" || ContainerComponent::IsKindOf(className);
    }
};

void EndRow(benchmark::State& state, bool scripted, bool oneName) {
    Tovra::Component::RegisterComponentModule();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Container> root(new Container);
        root->SetRootContainer(root.get());
        for (int i = 0; i < count; ++i) {
            Container* child = new Container;
            root->AppendChild(child);
            if (!oneName) {
                child->Rename(("c" + std::to_string(i)).c_str());
            }
            if (scripted) {
                child->AddComponent(new ScriptLike);
            }
        }
        state.ResumeTiming();
        root->RemoveAllChildren();
    }
    state.counters["time_per_child"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EndScriptedNamed(benchmark::State& state) {
    EndRow(state, true, false);
}
void BM_EndScriptedOneName(benchmark::State& state) {
    EndRow(state, true, true);
}
void BM_EndQuietFloor(benchmark::State& state) {
    EndRow(state, false, true);
}
BENCHMARK(BM_EndScriptedNamed)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndScriptedOneName)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndQuietFloor)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A root of `count` objects named in rising order (each joins the end of the name index, so that the
// row builds in time linear in it), a child under each when asked, a script on every third from the first
// when asked.
std::unique_ptr<Container> BuildRow(int count, bool childEach, bool everyThirdScripted) {
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    char name[16];
    for (int i = 0; i < count; ++i) {
        Container* object = new Container;
        std::snprintf(name, sizeof name, "o%07d", i);
        // Named quietly before it joins: no rename line for each of them.
        object->ContainerTreeNode::SetName(name);
        root->AppendChild(object);
        if (childEach) {
            object->AppendChild(new Container);
        }
        if (everyThirdScripted && i % 3 == 0) {
            object->AddComponent(new ScriptLike);
        }
    }
    return root;
}

// The processor time of ending the large row over that of the small one, built alike. The small row
// ends four times an iteration, so that both figures sum as many objects and a busy machine's noise
// weighs alike on them.
void EndLargeOverSmall(benchmark::State& state, const char* figure, int small, bool childEach,
                       bool everyThirdScripted) {
    Tovra::Component::RegisterComponentModule();
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state) {
        for (const int count : {small, small, small, small, 4 * small}) {
            std::unique_ptr<Container> root = BuildRow(count, childEach, everyThirdScripted);
            const double start = Tovra::Bench::ThreadCpuNs();
            root->RemoveAllChildren();
            (count == small ? smallNs : largeNs) += Tovra::Bench::ThreadCpuNs() - start;
            if (root->GetChildCount() != 0) {
                state.SkipWithError("children left after the end");
            }
        }
    }
    smallNs /= 4;
    const double n = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallNs / n * 1e-6;
    state.counters["large_ms"] = largeNs / n * 1e-6;
    state.counters[figure] = smallNs > 0 ? largeNs / smallNs : 0;
}

void BM_EndObjectsWithAChildEachLargeOverSmall(benchmark::State& state) {
    EndLargeOverSmall(state, "child_each_large_over_small", 50000, true, false);
}
void BM_EndMixedRowLargeOverSmall(benchmark::State& state) {
    EndLargeOverSmall(state, "mixed_row_large_over_small", 10000, false, true);
}
BENCHMARK(BM_EndObjectsWithAChildEachLargeOverSmall)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EndMixedRowLargeOverSmall)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
