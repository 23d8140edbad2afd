// Objects a set-up script makes and names, as a script that builds a level, a wave or a grid does:
// each a child of the root made by AddNewChild, with its TransformGroup and a Name ('F0', 'F1', ...),
// and in the second benchmark a ScriptComponent running an empty class too. Timed are the frames in
// which the set-up script makes them and the added scripts start, in the program thread's processor
// time, for N and 4N objects made in one run, in turns: named_large_over_small (10,000 and 40,000)
// and scripted_large_over_small (5,000 and 20,000) are 4 when the cost per object is flat; CTest's
// named_objects_bench_run holds them under 8. Each rename sorting its parent's whole name index again
// made them grow with the square of the count.
// Run from the repository root (enginedata/ and samples/).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchScratch.h"
#include "BenchScriptText.h"
#include "BenchSetUpObject.h"
#include "Component/Container.h"
#include "ThreadCpuTime.h"
#include "app/ToolCenter.h"
#include "app/VistaleafApp.h"

namespace {

using Tovra::Component::Container;
using Tovra::Tool::CVistaleafApp;
using Tovra::Tool::ToolCenter;

// Class Make<objects> in its own file: its OnCreate makes the objects under the root.
std::string MakerScript(const std::string& className, int objects, bool withScripts) {
    return Tovra::Bench::SetUpLoopHead(className, objects) +
           "            EngineContainer.AddNewComponent(child, 'TransformGroup')\n"
           "            ComponentBase(child).SetProperty('Instance', -1, 'Name', 0, 'F%d' % i)\n" +
           (withScripts ? Tovra::Bench::kEmptyScriptRows : "") + "    def Update(self):\n        pass\n";
}

std::string MakerPath(int objects) {
    return "$project/Scripts/Make" + std::to_string(objects) + ".py";
}

// A copy of the sample with a maker script for each count; answers its folder.
std::string WriteProject(int small, int large, bool withScripts) {
    const std::filesystem::path project = Tovra::Bench::CopySampleWithEmptyScript(
        "Named-" + std::to_string(small) + "-" + std::to_string(large));
    for (int objects : {small, large}) {
        const std::string name = "Make" + std::to_string(objects);
        std::ofstream(project / "Scripts" / (name + ".py"), std::ios::binary)
            << MakerScript(name, objects, withScripts);
    }
    return project.string();
}

// The frames in which the maker of that count makes its objects and their scripts start: the program
// thread's processor nanoseconds, or -1 when the objects were not made. What it made is taken away
// afterwards, untimed.
double MakeAndTakeAway(ToolCenter& center, int objects) {
    Container* root = center.GetWorldRenderer(0)->GetRoot();
    const int before = root->GetChildCount();
    if (!Tovra::Bench::AddSetUpObject(root, MakerPath(objects).c_str())) {
        return -1;
    }
    const double start = Tovra::Bench::ThreadCpuNs();
    for (int i = 0; i < 3; ++i) {
        Tovra::Bench::DrawFrame(center);
    }
    const double spent = Tovra::Bench::ThreadCpuNs() - start;
    const bool made = root->GetChildCount() == before + 1 + objects;
    while (root->GetChildCount() > before) {
        root->RemoveChildAt(root->GetChildCount() - 1);
    }
    Container::FlushDeferredDeletes();
    return made ? spent : -1;
}

void MakeSmallAndLarge(benchmark::State& state, bool withScripts, const char* ratioName) {
    const int small = static_cast<int>(state.range(0));
    const int large = static_cast<int>(state.range(1));
    CVistaleafApp app;
    ToolCenter& center = ToolCenter::Instance();
    if (!Tovra::Bench::StartOnProject(app, WriteProject(small, large, withScripts))) {
        state.SkipWithError("the program did not start");
    } else {
        for (int i = 0; i < 3; ++i) {
            Tovra::Bench::DrawFrame(center);
        }
        // Once untimed: both sides then run with the scripts read and from memory the heap holds
        // already (fresh pages cost far more than the objects on some machines).
        bool made = MakeAndTakeAway(center, large) >= 0;
        double smallNs = 0.0, largeNs = 0.0;
        for (auto _ : state) {
            const double smallRun = MakeAndTakeAway(center, small);
            const double largeRun = MakeAndTakeAway(center, large);
            made = made && smallRun >= 0 && largeRun >= 0;
            smallNs += smallRun;
            largeNs += largeRun;
        }
        if (!made) {
            state.SkipWithError("a maker script did not make its objects");
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["cpu_small_ms"] = smallNs / n * 1e-6;
        state.counters["cpu_large_ms"] = largeNs / n * 1e-6;
        state.counters[ratioName] = smallNs > 0 ? largeNs / smallNs : 0;
    }
    app.ExitInstance();
    center.DestroyViews();
}

void BM_NamedObjectsMadeByAScript(benchmark::State& state) {
    MakeSmallAndLarge(state, false, "named_large_over_small");
}
BENCHMARK(BM_NamedObjectsMadeByAScript)->Args({10000, 40000})->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NamedObjectsEachWithAScriptMadeByAScript(benchmark::State& state) {
    MakeSmallAndLarge(state, true, "scripted_large_over_small");
}
BENCHMARK(BM_NamedObjectsEachWithAScriptMadeByAScript)
    ->Args({5000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
