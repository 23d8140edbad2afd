// Scroll views: the content bounds over 1,000 and 5,000 widgets (measured on every press and bar
// refresh with a recalculation), beside a floor that takes the min and max of the same corners
// from a plain list; and the coasting LateUpdate of 100 scroll views per frame, beside a floor
// that only damps 100 momenta.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiSpring.h"
#include "Sources/GuiWidget.h"
#include "foundation/EngineNames.h"
#include "foundation/SystemTime.h"

namespace {

using namespace Tovra;
using Component::Container;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

class BenchQuad : public Gui::EGuiWidget {
public:
    void FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                      std::vector<Color>& colors) override {
        positions.insert(positions.end(),
                         {Vector3(0, 0, 0), Vector3(0, 8, 0), Vector3(8, 8, 0), Vector3(8, 0, 0)});
        uvs.insert(uvs.end(), {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
        colors.insert(colors.end(), 4, GetColor());
    }
};

// A clock that moves 16 ms per GUI frame, so the coasting step is that of a 60 Hz frame.
class FrameClock : public Time::SystemCounter {
public:
    FrameClock() { Time::SystemTime::SetCounter(this); }
    ~FrameClock() override { Time::SystemTime::SetCounter(nullptr); }
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    int64_t counter = 10000;
};

struct ScrollScene {
    ScrollScene() {
        Scene::RegisterWorldModule();
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
    }
    ~ScrollScene() {
        root->RemoveAllChildren();
        Gui::EGuiGlobals::Reset();
    }
    // A scroll view over a 100 x 100 clip rectangle with the given number of 20-unit widgets in
    // rows of 10 below it.
    Gui::EGuiScrollView* AddView(int widgets) {
        Container* object = Bench::AppendGroupChild(root.get());
        auto* panel = new Gui::EGuiPanel;
        panel->GetPanelGroup().clipType.value = Gui::ClipConstrainButDontClip;
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        object->AddComponent(panel);
        auto* view = new Gui::EGuiScrollView;
        object->AddComponent(view);
        for (int i = 0; i < widgets; ++i) {
            Container* holder = Bench::AppendGroupChild(object);
            static_cast<Scene::TransformGroup*>(holder->GetComponent(0))
                ->SetLocalPosition(static_cast<float>(i % 10 * 20), static_cast<float>(-(i / 10) * 20), 0);
            auto* widget = new BenchQuad;
            widget->GetWidgetGroup().width.value = 20;
            widget->GetWidgetGroup().height.value = 20;
            holder->AddComponent(widget);
        }
        return view;
    }
    void Frame() {
        clock.counter += 16;
        Gui::EGuiGlobals::AdvanceFrame();
        world->Update();
    }

    // Before the World, so its timer reads this clock.
    FrameClock clock;
    std::unique_ptr<Container> root;
    Scene::World* world = nullptr;
};

Scene::TransformGroup* GroupOf(Container* c) {
    return static_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

void BM_ContentBounds(benchmark::State& state) {
    ScrollScene scene;
    Gui::EGuiScrollView* view = scene.AddView(static_cast<int>(state.range(0)));
    scene.Frame();
    scene.Frame();
    Scene::TransformGroup* group = GroupOf(view->owner);
    for (auto _ : state) {
        Geometry::BoundingBox b = Gui::CalculateRelativeBounds(group, group);
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContentBounds)->Arg(1000)->Arg(5000)->ArgName("widgets")->Unit(benchmark::kMicrosecond);

// Floor: four corners per widget through one matrix into a min and max.
void BM_ContentBoundsFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Vector3> corners;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 10 * 20) - 10.0f;
        const float y = static_cast<float>(-(i / 10) * 20) - 10.0f;
        corners.insert(corners.end(), {Vector3(x, y, 0), Vector3(x, y + 20, 0), Vector3(x + 20, y + 20, 0),
                                       Vector3(x + 20, y, 0)});
    }
    const Math3D::Matrix m;  // identity
    for (auto _ : state) {
        Vector3 lo(1e30f, 1e30f, 1e30f);
        Vector3 hi(-1e30f, -1e30f, -1e30f);
        for (const Vector3& c : corners) {
            Vector3 p;
            Math3D::TransformCoord(p, c, m);
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContentBoundsFloor)->Arg(1000)->Arg(5000)->ArgName("widgets")->Unit(benchmark::kMicrosecond);

constexpr int kCoastingViews = 100;

// Every view is kept coasting inside its content: the momentum is set back before each frame.
void BM_CoastingLateUpdate(benchmark::State& state) {
    ScrollScene scene;
    std::vector<Gui::EGuiScrollView*> views;
    for (int i = 0; i < kCoastingViews; ++i) {
        views.push_back(scene.AddView(20));
    }
    scene.Frame();
    scene.Frame();
    int step = 0;
    for (auto _ : state) {
        const float push = (++step % 2) ? 0.5f : -0.5f;
        for (Gui::EGuiScrollView* view : views) {
            view->moving = true;
            view->momentum = Vector3(push, 0, 0);
            view->LateUpdate();
        }
    }
    state.SetItemsProcessed(state.iterations() * kCoastingViews);
}
BENCHMARK(BM_CoastingLateUpdate)->Unit(benchmark::kMicrosecond);

// Floor: the damping of 100 momenta alone over a 16 ms step.
void BM_CoastingFloor(benchmark::State& state) {
    std::vector<Vector3> momenta(kCoastingViews);
    Vector3 moved;
    int step = 0;
    for (auto _ : state) {
        const float push = (++step % 2) ? 0.5f : -0.5f;
        for (Vector3& m : momenta) {
            m = Vector3(push, 0, 0);
            const Vector3 d = Gui::SpringDampen(m, 9.0f, 0.016f);
            moved = Vector3(moved.x + d.x, moved.y + d.y, moved.z + d.z);
        }
        benchmark::DoNotOptimize(moved);
    }
    state.SetItemsProcessed(state.iterations() * kCoastingViews);
}
BENCHMARK(BM_CoastingFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
