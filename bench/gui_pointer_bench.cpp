// One pointer input tick (collecting the colliders, the segment-box tests, the depth sort and the
// events) over 100, 1,000 and 5,000 colliders, all stacked under the pointer so that every one is
// hit and sorted, with the pointer moving (a cast every tick) or resting (the cast waits for the
// GUI clock). The floor runs the same segment-box tests over a plain list of boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiWidget.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;

// Times input ticks on a scene with one camera and one panel whose widgets each carry a collider.
// PointerScene sets up the view first, then the colliders, and runs two frames so that the tree
// has been updated before the first tick. BM_InputTick then only sets the pointer position and
// processes the camera's input, with no frame or world update in the loop. BM_SegmentBoxFloor
// needs no scene: it repeats the layout as bare boxes and the view's depth range as one segment.
class BenchWidget : public Gui::EGuiWidget {
public:
    // Adds no vertices, since only the colliders matter to these runs.
    void FillGeometry(std::vector<Vector3>&, std::vector<Vector2>&, std::vector<Color>&) override {}
};

struct PointerScene {
    explicit PointerScene(int colliders) {
        Scene::RegisterWorldModule();
        Scene::RegisterWorldCreators();
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        Container* holder = Child(root.get());
        auto* view = static_cast<Scene::Camera*>(holder->CreateComponent(EngineNames::Camera));
        view->OnLoaded();
        // The view is orthographic, from 0.1 to 100 in front of the camera. With the camera at z =
        // -10 that covers z = -9.9 to 90, the same ends as the floor's segment, and the colliders
        // at z = 0 lie between them.
        view->property.focalLength.value = 0.0f;
        view->property.orthographicViewSize.value = 50.0f;
        view->property.nearViewPlane.value = 0.1f;
        view->property.farViewPlane.value = 100.0f;
        view->viewportWidth = 200;
        view->viewportHeight = 100;
        // Component 0 of a holder made by Child is its transform group; this cast and the one for
        // the colliders rely on that. The world matrix is brought up to date here, before
        // SetupView runs.
        static_cast<Scene::TransformGroup*>(holder->GetComponent(0))->SetLocalPosition(0, 0, -10);
        static_cast<Scene::TransformGroup*>(holder->GetComponent(0))->UpdateWorldMatrix();
        camera = static_cast<Gui::EGuiCamera*>(holder->CreateComponent(EngineNames::EGuiCamera));
        Gui::EGuiGlobals::SetMainView(view);
        view->SetupView(200, 100);
        Container* panel = Child(root.get());
        panel->AddComponent(new Gui::EGuiPanel);
        for (int i = 0; i < colliders; ++i) {
            Container* c = Child(panel);
            auto* widget = new BenchWidget;
            // The 40 x 40 size is far larger than the offsets below, at most 6 across and 4 up, so
            // the widgets all overlap around the origin.
            widget->GetWidgetGroup().width.value = 40;
            widget->GetWidgetGroup().height.value = 40;
            // Depths run from 0 to 96 and then repeat: with 100 colliders, numbers 97, 98 and 99
            // share depths 0, 1 and 2 with the first three, so the sort also meets ties.
            widget->GetWidgetGroup().depth.value = i % 97;
            c->AddComponent(widget);
            static_cast<Scene::TransformGroup*>(c->GetComponent(0))->SetLocalPosition(i % 7, i % 5, 0);
            c->CreateComponent(EngineNames::EGuiCollider);
        }
        Gui::EGuiGlobals::AdvanceFrame();
        world->Update();
        Gui::EGuiGlobals::AdvanceFrame();
        world->Update();
    }
    ~PointerScene() {
        // Empties the tree before the GUI globals are reset, while the world and the root are
        // still there.
        root->RemoveAllChildren();
        Gui::EGuiGlobals::Reset();
    }
    static Container* Child(Container* parent) { return Bench::AppendGroupChild(parent); }

    std::unique_ptr<Container> root;
    Scene::World* world = nullptr;
    Gui::EGuiCamera* camera = nullptr;
};

void BM_InputTick(benchmark::State& state) {
    PointerScene scene(static_cast<int>(state.range(0)));
    const bool moving = state.range(1) != 0;
    // The first tick casts either way; at rest the following ones wait for the GUI clock.
    Gui::EGuiGlobals::SetPointerPosition(100, 50);
    Gui::EGuiCamera::ProcessInputTick(scene.camera->GetInput());
    int step = 0;
    for (auto _ : state) {
        ++step;
        // (100, 50) is the middle of the 200 x 100 viewport. When moving, odd steps use x = 101
        // and even steps 100, so each timed tick sees a new position, the first one included, as
        // the untimed tick used 100.
        Gui::EGuiGlobals::SetPointerPosition(moving ? 100 + step % 2 : 100, 50);
        Gui::EGuiCamera::ProcessInputTick(scene.camera->GetInput());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(moving ? "moving" : "resting");
}
// The first list is the collider count, the second the moving flag, which gives six runs.
BENCHMARK(BM_InputTick)->ArgsProduct({{100, 1000, 5000}, {1, 0}});

// The floor: the segment-box tests alone over boxes in a plain list.
void BM_SegmentBoxFloor(benchmark::State& state) {
    std::vector<Geometry::BoundingBox> boxes(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const float x = static_cast<float>(i % 7), y = static_cast<float>(i % 5);
        // Same offsets and size as the scene's widgets, one unit thick. Box 13 has x = 6 and y =
        // 3, so it spans -14 to 26 and -17 to 23 and still holds the line x = y = 0.
        boxes[i] = Geometry::BoundingBox(x - 20, y - 20, -0.5f, x + 20, y + 20, 0.5f);
    }
    const Vector3 from(0, 0, -9.9f), to(0, 0, 90);
    for (auto _ : state) {
        int hits = 0;
        for (const Geometry::BoundingBox& box : boxes) {
            Vector3 point;
            float distance = 0.0f;
            // Summing the results makes the final count depend on every test, so none can be
            // dropped as unused. The segment crosses all boxes, so the count equals their number.
            hits += box.IntersectSegment(from, to, point, distance) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SegmentBoxFloor)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
