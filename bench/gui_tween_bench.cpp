// 1,000 running GUI tweens of mixed kinds stepped by the World's update, next to the floor: the
// same World update of 1,000 GUI objects that do nothing per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiTweens.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;

// Times World::Update over a flat scene: one root holding a transform group and the World, one
// target child, and 1,000 children that each carry one component. The flag given to the scene
// decides whether those components are tweens or objects with an empty class body, so the two
// benchmarks run on trees of the same shape. The scene runs one update while it is being built, so
// the timed loops begin after that first pass. Both report 1,000 items per iteration, which makes
// their rates directly comparable.
constexpr int kTweens = 1000;

class IdleGuiObject : public Gui::EGuiBaseObject {};

struct TweenBenchScene {
    explicit TweenBenchScene(bool tweens) {
        Scene::RegisterWorldModule();
        Gui::EGuiModuleInit();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        Container* target = Child();
        // Index 0 is cast without a check, so this relies on AppendGroupChild giving the child its
        // TransformGroup as the first component.
        auto* targetGroup = static_cast<Scene::TransformGroup*>(target->GetComponent(0));
        targetGroup->SetLocalPosition(5, 0, 0);
        for (int i = 0; i < kTweens; ++i) {
            Container* c = Child();
            if (!tweens) {
                c->AddComponent(new IdleGuiObject);
                continue;
            }
            Gui::EGuiTweener* tween = nullptr;
            // Five kinds share the 1,000 children evenly, 200 each.
            switch (i % 5) {
                case 0: {
                    auto* position = new Gui::EGuiTweenPosition;
                    position->to = Math3D::Vector3(1, 2, 3);
                    tween = position;
                    break;
                }
                case 1: {
                    auto* scale = new Gui::EGuiTweenScale;
                    scale->to = Math3D::Vector3(2, 2, 2);
                    tween = scale;
                    break;
                }
                case 2: {
                    auto* transform = new Gui::EGuiTweenTransform;
                    transform->SetTo(targetGroup);
                    tween = transform;
                    break;
                }
                case 3:
                    tween = new Gui::EGuiTweenColor;
                    break;
                default:
                    tween = new Gui::EGuiTweenFill;
                    break;
            }
            // Since 5 and 6 have no common factor, each kind meets all six methods within 30
            // children. The lengths run from 0.5 to 1.499, so the tweens do not finish their
            // cycles together. For example, i = 7 gives a transform tween with method 1, ping-pong
            // and 0.507.
            tween->method = static_cast<int16_t>(i % 6);
            tween->style = (i % 2) == 0 ? Gui::TweenLoop : Gui::TweenPingPong;
            tween->duration = 0.5f + 0.001f * static_cast<float>(i);
            c->AddComponent(tween);
        }
        world->Update();  // every object's Start
    }
    ~TweenBenchScene() {
        // The children go while the root and the World still exist. The root itself is freed only
        // after this body, when the member is destroyed.
        root->RemoveAllChildren();
        Gui::EGuiGlobals::Reset();
    }
    Container* Child() { return Bench::AppendGroupChild(root.get()); }
    std::unique_ptr<Container> root;
    Scene::World* world = nullptr;
};

void BM_WorldUpdateRunningTweens(benchmark::State& state) {
    TweenBenchScene scene(true);
    for (auto _ : state) {
        scene.world->Update();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_WorldUpdateRunningTweens);

void BM_WorldUpdateIdleGuiObjects(benchmark::State& state) {
    TweenBenchScene scene(false);
    for (auto _ : state) {
        scene.world->Update();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_WorldUpdateIdleGuiObjects);

}  // namespace
