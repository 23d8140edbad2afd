// One script call that adds many objects, each a child with a transform group and a sound, as a
// set-up script that builds a grid does: the time per object, the set-up at the call's end
// included, must stay about flat from 1,000 to 8,000 objects (what grows is the allocator's share),
// where a search of the waiting components made it grow with their number. Beside it, one command
// row on an unrelated sound while that many added components wait for their set-up: the same time
// however many wait.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Component/Container.h"
#include "Object/Sound/Sound.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"
#include "foundation/InternString.h"
#include "foundation/RuntimeContext.h"
#include "script/QXInterfaceApi.h"

namespace {

using namespace Tovra;

uint32_t Low(uint64_t id) {
    return static_cast<uint32_t>(id);
}
uint32_t High(uint64_t id) {
    return static_cast<uint32_t>(id >> 32);
}

// A root with its group and a World, and one sound set up as a loaded one.
struct AddScene {
    AddScene() {
        Scene::RegisterWorldModule();
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            BasicType::InternString("Sound"), &Scene::Sound::Create, &Scene::Sound::IsKindOfClass,
            BasicType::InternString("SoundDevice"));
        root = std::make_unique<Component::Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        root->CreateComponent(EngineNames::World);
        auto* holder = new Component::Container;
        root->AppendChild(holder);
        holder->CreateComponent(EngineNames::TransformGroup);
        sound = new Scene::Sound;
        holder->AddComponent(sound);
        sound->OnLoaded();
    }
    ~AddScene() { Clear(); }
    // Every added object but the first child, which holds the sound.
    void Clear() {
        while (root->GetChildCount() > 1)
            root->RemoveChildAt(root->GetChildCount() - 1);
        Component::Container::FlushDeferredDeletes();
    }
    // The script's rows for one object.
    void AddObject() {
        const uint64_t rootId = root->GetId();
        const uint64_t child =
            static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(Low(rootId), High(rootId)));
        ENG_CAPI_Container_AddNewComponent(Low(child), High(child), u"TransformGroup");
        benchmark::DoNotOptimize(ENG_CAPI_Container_AddNewComponent(Low(child), High(child), u"Sound"));
    }

    std::unique_ptr<Component::Container> root;
    Scene::Sound* sound = nullptr;
};

void BM_AddObjectsInOneScriptCall(benchmark::State& state) {
    const int64_t objects = state.range(0);
    AddScene scene;
    for (auto _ : state) {
        {
            Scene::ScriptCallScope call;
            for (int64_t i = 0; i < objects; ++i)
                scene.AddObject();
        }
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    // Time per object, its set-up included: flat when adding is linear.
    state.counters["time_per_object"] =
        benchmark::Counter(static_cast<double>(objects),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddObjectsInOneScriptCall)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A command row (the sound's IsPlaying) on the loaded sound while the call's added objects wait.
void BM_CommandRowWhileAddedObjectsWait(benchmark::State& state) {
    constexpr int kRows = 1000;
    const int64_t objects = state.range(0);
    AddScene scene;
    const uint64_t sound = scene.sound->GetId();
    {
        Scene::ScriptCallScope call;
        for (int64_t i = 0; i < objects; ++i)
            scene.AddObject();
        for (auto _ : state) {
            for (int i = 0; i < kRows; ++i)
                benchmark::DoNotOptimize(ENG_CAPI_Sound_IsPlaying(Low(sound), High(sound)));
        }
    }
    state.counters["waiting"] = static_cast<double>(objects);
    state.counters["time_per_row"] = benchmark::Counter(
        kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommandRowWhileAddedObjectsWait)->Arg(0)->Arg(1000)->Arg(8000)->Arg(16000);

}  // namespace
