// Ending a root's flat row of children, each of which an ending script could look around from, so each
// leaves the tree only as its turn comes: with distinct names and with one name for all, at 5,000,
// 10,000 and 20,000 children. time_per_child shows how the cost grows with the row; the floor is the same
// row of children no script can look from, which leave in one go.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Component/ComponentModule.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"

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

}  // namespace
