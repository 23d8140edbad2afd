// The GUI root's anchor pass: gathering the rectangles of its tree and refreshing each anchored
// one, over 1,000 rectangles anchored as a chain (each to the one before) and as a flat list
// anchored to one target. A bare gather of the same tree is the floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiRect.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;
using Math3D::Vector3;

constexpr int kRects = 1000;

// The least a rectangle can do when its anchors apply: count.
class CountingRect : public Gui::EGuiRect {
public:
    float GetAlpha() override { return 1.0f; }
    void SetAlpha(float, bool) override {}
    float ComputeFinalAlpha(int) override { return finalAlpha; }
    void AttachToPanel() override {}
    void ApplyAnchors() override { ++applied; }
    std::vector<Vector3> GetLocalCorners() override { return std::vector<Vector3>(4); }
    std::vector<Vector3> GetWorldCorners() override { return std::vector<Vector3>(4); }
    void SetRect(float, float, float, float) override {}
    int applied = 0;
};

struct AnchorScene {
    explicit AnchorScene(bool chain) {
        Scene::RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        root->CreateComponent(EngineNames::World);
        top = Child(root.get());
        Container* target = Child(top);
        Container* previous = target;
        for (int i = 0; i < kRects; ++i) {
            Container* holder = Child(top);
            auto* rect = new CountingRect;
            holder->AddComponent(rect);
            auto& value = rect->GetGroup().anchorTargetObject;
            value.id = (chain ? previous : target)->GetId();
            value.changed.Invoke(&value);
            rect->ResolveAnchors();
            previous = holder;
        }
    }
    ~AnchorScene() { root->RemoveAllChildren(); }

    static Container* Child(Container* parent) { return Bench::AppendGroupChild(parent); }

    std::unique_ptr<Container> root;
    Container* top = nullptr;
};

void AnchorPass(benchmark::State& state, bool chain) {
    Gui::EGuiGlobals::Reset();
    AnchorScene scene(chain);
    for (auto _ : state) {
        Gui::EGuiGlobals::AdvanceFrame();
        const int frame = Gui::EGuiGlobals::GetFrame();
        Gui::ForEachRectInChildren<Gui::EGuiRect>(scene.top, [frame](Gui::EGuiRect* rect) {
            if (rect->IsAnchored()) {
                rect->lastAnchorFrame = -1;
                rect->anchorsPending = true;
                rect->RefreshAnchors(frame);
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kRects);
    Gui::EGuiGlobals::Reset();
}

void BM_RootAnchorPassChain(benchmark::State& state) {
    AnchorPass(state, true);
}
BENCHMARK(BM_RootAnchorPassChain);

void BM_RootAnchorPassFlat(benchmark::State& state) {
    AnchorPass(state, false);
}
BENCHMARK(BM_RootAnchorPassFlat);

// The floor: the same tree gathered without refreshing anything.
void BM_RootRectGatherOnly(benchmark::State& state) {
    AnchorScene scene(false);
    for (auto _ : state) {
        int count = 0;
        Gui::ForEachRectInChildren<Gui::EGuiRect>(scene.top, [&count](Gui::EGuiRect*) { ++count; });
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_RootRectGatherOnly);

}  // namespace
