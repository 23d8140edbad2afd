// A deep branch, each object made under the one before as a script makes it (AddNewChild). Switching
// on the top of a chain of 10,000 levels with a script component on every level must cost within
// three times what switching it off costs (each component asking the whole chain above made it grow
// with the square of the depth); building a chain of 40,000 levels must take within eight times what
// one of 10,000 takes (each object made walked up to the root). Loading a scene file that holds a
// chain of 20,000 levels, a transform group on each, must take within a few times what loading a
// flat scene of as many objects takes (a reader that ran each level's OnLoaded over everything below
// it, or walked up to the root for every object read, grows with the square of the depth). A frame's
// script step over a chain of 4,000 levels with a script component on every level must take within
// eight times the step over one of 1,000 (each script asking the whole chain above whether it was
// removed made it grow with the square of the depth). The ratios are of processor time, measured in
// one run, the two sides taken in turns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Component/ComponentModule.h"
#include "Component/Container.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "ThreadCpuTime.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/EngineNames.h"
#include "script/QXInterfaceApi.h"
#include "script/ScriptComponent.h"

namespace {

using namespace Tovra;
using Component::Container;

// A root with its group and a World, as a scene's root stands.
struct ChainScene {
    ChainScene() {
        Component::RegisterComponentModule();
        Scene::RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        root->CreateComponent(EngineNames::World);
    }
    ~ChainScene() { Dismantle(); }

    // depth objects under the root, each under the one before; the top is answered.
    Container* Build(int depth, bool withScripts) {
        uint64_t node = root->GetId();
        for (int i = 0; i < depth; ++i) {
            node = static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(static_cast<uint32_t>(node),
                                                                        static_cast<uint32_t>(node >> 32)));
        }
        Container* top = root->GetChild(root->GetChildCount() - 1);
        if (withScripts) {
            for (Container* level = top; level != nullptr; level = level->GetChild(0)) {
                level->AddComponent(new Script::ScriptComponent);
            }
        }
        return top;
    }

    // count objects as a script makes them, each with its group: each under the one before, or
    // all side by side under the root.
    void BuildGrouped(int count, bool nested) {
        const uint64_t top = root->GetId();
        uint64_t node = top;
        for (int i = 0; i < count; ++i) {
            const uint64_t parent = nested ? node : top;
            node = static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(static_cast<uint32_t>(parent),
                                                                        static_cast<uint32_t>(parent >> 32)));
            ENG_CAPI_Container_AddNewComponent(static_cast<uint32_t>(node), static_cast<uint32_t>(node >> 32),
                                               u"TransformGroup");
        }
    }

    // Takes every branch apart from its deepest object up, one childless object at a time.
    void Dismantle() {
        while (root->GetChildCount() > 0) {
            Container* deepest = root->GetChild(root->GetChildCount() - 1);
            while (deepest->GetChildCount() > 0) {
                deepest = deepest->GetChild(deepest->GetChildCount() - 1);
            }
            while (deepest != root.get()) {
                Container* parent = deepest->GetParentContainer();
                parent->RemoveChildAt(parent->GetChildCount() - 1);
                deepest = parent;
            }
        }
        Container::FlushDeferredDeletes();
    }

    std::unique_ptr<Container> root;
};

// Each side's processor time per iteration in ms, and the second's over the first's.
void ReportSides(benchmark::State& state, const char* sizeName, int size, const std::string& first,
                 double firstNs, const std::string& second, double secondNs) {
    const double n = static_cast<double>(state.iterations());
    state.counters[sizeName] = size;
    state.counters["cpu_" + first + "_ms"] = firstNs / n * 1e-6;
    state.counters["cpu_" + second + "_ms"] = secondNs / n * 1e-6;
    state.counters["cpu_" + second + "_over_" + first] = firstNs > 0 ? secondNs / firstNs : 0;
}

void BM_SwitchOnADeepChainAgainstOff(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    ChainScene scene;
    Container* top = scene.Build(depth, true);
    double off = 0.0, on = 0.0;
    for (auto _ : state) {
        const double start = Bench::ThreadCpuNs();
        top->SetEnabledValue(false);
        const double between = Bench::ThreadCpuNs();
        top->SetEnabledValue(true);
        const double end = Bench::ThreadCpuNs();
        off += between - start;
        on += end - between;
    }
    ReportSides(state, "levels", depth, "off", off, "on", on);
}
BENCHMARK(BM_SwitchOnADeepChainAgainstOff)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildADeepChainAgainstAQuarterOfIt(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    ChainScene scene;
    // Once untimed: both sides then build from memory the heap already holds.
    scene.Build(depth, false);
    scene.Dismantle();
    double quarter = 0.0, whole = 0.0;
    for (auto _ : state) {
        const double start = Bench::ThreadCpuNs();
        scene.Build(depth / 4, false);
        const double between = Bench::ThreadCpuNs();
        state.PauseTiming();
        scene.Dismantle();
        state.ResumeTiming();
        const double wholeStart = Bench::ThreadCpuNs();
        scene.Build(depth, false);
        const double end = Bench::ThreadCpuNs();
        state.PauseTiming();
        scene.Dismantle();
        state.ResumeTiming();
        quarter += between - start;
        whole += end - wholeStart;
    }
    ReportSides(state, "levels", depth, "quarter", quarter, "whole", whole);
}
BENCHMARK(BM_BuildADeepChainAgainstAQuarterOfIt)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The scene file of count grouped objects, nested or side by side.
std::unique_ptr<Tovra::FileIO::MemFile> SavedScene(int count, bool nested) {
    ChainScene scene;
    scene.BuildGrouped(count, nested);
    auto file = std::make_unique<Tovra::FileIO::MemFile>();
    Tovra::FileIO::Archive writer(file.get());
    scene.root->Save(writer);
    return file;
}

// Processor time of loading the file into a fresh root; the root is taken apart untimed.
double LoadNs(Tovra::FileIO::MemFile& file) {
    ChainScene into;
    file.Rewind();
    Tovra::FileIO::Archive reader(&file);
    const double start = Bench::ThreadCpuNs();
    const bool loaded = into.root->Load(reader);
    const double end = Bench::ThreadCpuNs();
    benchmark::DoNotOptimize(loaded);
    return end - start;
}

void BM_LoadADeepChainAgainstAFlatScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::unique_ptr<Tovra::FileIO::MemFile> deep = SavedScene(count, true);
    const std::unique_ptr<Tovra::FileIO::MemFile> flat = SavedScene(count, false);
    // Once untimed: both sides then load into memory the heap already holds.
    LoadNs(*deep);
    LoadNs(*flat);
    double deepNs = 0.0, flatNs = 0.0;
    for (auto _ : state) {
        flatNs += LoadNs(*flat);
        deepNs += LoadNs(*deep);
    }
    ReportSides(state, "objects", count, "flat", flatNs, "deep", deepNs);
}
BENCHMARK(BM_LoadADeepChainAgainstAFlatScene)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StepTheScriptsOfADeepChainAgainstAQuarterOfIt(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    ChainScene quarterScene;
    ChainScene wholeScene;
    Scene::World* worlds[2] = {};
    int index = 0;
    for (ChainScene* scene : {&quarterScene, &wholeScene}) {
        Container* top = scene->Build(index == 0 ? depth / 4 : depth, true);
        // Switched off and on, every script joins its World's list, as in a chain built while on.
        top->SetEnabledValue(false);
        top->SetEnabledValue(true);
        worlds[index] = static_cast<Scene::World*>(scene->root->GetComponentBySlot(Scene::World::kSlotIndex));
        // The first step starts the scripts.
        worlds[index++]->StepScripts();
    }
    // Several frames a side, so that each side's time is far above the clock's grain.
    constexpr int kFrames = 10;
    double quarter = 0.0, whole = 0.0;
    for (auto _ : state) {
        const double start = Bench::ThreadCpuNs();
        for (int frame = 0; frame < kFrames; ++frame)
            worlds[0]->StepScripts();
        const double between = Bench::ThreadCpuNs();
        for (int frame = 0; frame < kFrames; ++frame)
            worlds[1]->StepScripts();
        const double end = Bench::ThreadCpuNs();
        quarter += between - start;
        whole += end - between;
    }
    // Each side's time is of one frame.
    ReportSides(state, "levels", depth, "quarter", quarter / kFrames, "step_whole", whole / kFrames);
    state.counters["scripts_stepped"] = worlds[1]->scriptMembers.members.GetCount();
}
BENCHMARK(BM_StepTheScriptsOfADeepChainAgainstAQuarterOfIt)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
