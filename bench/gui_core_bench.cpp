// The GUI's per-frame floor: the World update of 10,000 GUI objects (next to 10,000 bare
// animatable components, the dispatch without the GUI lifecycle), and spring smoothing at the
// longest time step, which every spring and scroll view runs once per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Component/Container.h"
#include "Scene/AnimatableComponent.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiSpring.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;

constexpr int kMembers = 10000;

// A GUI object doing the least per frame: counting its updates.
class CountingGuiObject : public Gui::EGuiBaseObject {
public:
    void GuiUpdate() override { ++updates; }
    int updates = 0;
};

// The bare dispatch: an animatable component with the same per-frame work.
class CountingAnimatable : public Scene::AnimatableComponent {
public:
    bool Update() override {
        ++updates;
        return true;
    }
    int updates = 0;
};

// A scene root with a World and `members` containers, each holding one component made by make.
template <class Make>
struct MemberScene {
    MemberScene(int members, Make make) {
        Scene::RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        for (int i = 0; i < members; ++i) {
            Container* c = new Container;
            root->AppendChild(c);
            c->CreateComponent(EngineNames::TransformGroup);
            make(c);
        }
    }
    ~MemberScene() {
        root->RemoveAllChildren();
        Gui::EGuiGlobals::Reset();
    }
    std::unique_ptr<Container> root;
    Scene::World* world = nullptr;
};

void BM_WorldUpdateGuiObjects(benchmark::State& state) {
    auto scene = std::make_unique<MemberScene<void (*)(Container*)>>(
        kMembers, [](Container* c) { c->AddComponent(new CountingGuiObject); });
    for (auto _ : state) {
        scene->world->Update();
    }
    state.SetItemsProcessed(state.iterations() * scene->world->updateMembers.members.GetCount());
}
BENCHMARK(BM_WorldUpdateGuiObjects);

void BM_WorldUpdateBareAnimatables(benchmark::State& state) {
    auto scene = std::make_unique<MemberScene<void (*)(Container*)>>(kMembers, [](Container* c) {
        auto* a = new CountingAnimatable;
        c->AddComponent(a);
        a->SetActive(true);
    });
    for (auto _ : state) {
        scene->world->Update();
    }
    state.SetItemsProcessed(state.iterations() * scene->world->updateMembers.members.GetCount());
}
BENCHMARK(BM_WorldUpdateBareAnimatables);

void BM_SpringLerpOneSecond(benchmark::State& state) {
    float strength = 8.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(strength);
        benchmark::DoNotOptimize(Gui::SpringLerp(strength, 1.0f));
    }
}
BENCHMARK(BM_SpringLerpOneSecond);

// The closed form of the same factor, 1 - (1 - s)^1000: the floor a loop-free spring would reach.
void BM_SpringClosedFormFloor(benchmark::State& state) {
    float strength = 8.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(strength);
        benchmark::DoNotOptimize(1.0f - std::pow(1.0f - strength * 0.001f, 1000.0f));
    }
}
BENCHMARK(BM_SpringClosedFormFloor);

}  // namespace
