// A whole GUI frame over a scene of 1,000 widgets, as the program runs it: the frame counter, the
// World's update (the GUI camera's input tick, every widget, the all-panel pass, 100 running
// tweens, one scroll view and a grid) and the button roll-over. Beside it the floor: the
// all-panel pass alone over the same widgets.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiGrid.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiTweens.h"
#include "Sources/GuiWidget.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;

constexpr int kFrameBenchWidgets = 1000;

class FrameBenchQuad : public Gui::EGuiWidget {
public:
    void FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                      std::vector<Color>& colors) override {
        positions.insert(positions.end(),
                         {Vector3(0, 0, 0), Vector3(0, 8, 0), Vector3(8, 8, 0), Vector3(8, 0, 0)});
        uvs.insert(uvs.end(), {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
        colors.insert(colors.end(), 4, GetColor());
    }
};

struct GuiFrameScene {
    GuiFrameScene() {
        Scene::RegisterWorldModule();
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        Gui::EGuiGlobals::SetWorld(world);
        // The default GUI: its root, GUI camera (whose update is the input tick) and panel.
        Gui::EGuiPanel* panel = Gui::CreateDefaultGui(nullptr);
        Container* uiRoot = panel->owner;
        view = Gui::GetComponent<Scene::Camera>(uiRoot->GetChild(0));
        if (view != nullptr) {
            view->viewportWidth = 1280;
            view->viewportHeight = 720;
            Gui::EGuiGlobals::SetMainView(view);
        }
        // A clipping panel with a scroll view holding a grid of a tenth of the widgets.
        Container* scrolled = Bench::AppendGroupChild(uiRoot);
        auto* clip = new Gui::EGuiPanel;
        clip->GetPanelGroup().clipType.value = Gui::ClipSoft;
        clip->GetPanelGroup().clipRange.value = Math3D::Vector4(0, 0, 400, 300);
        scrolled->AddComponent(clip);
        scrolled->AddComponent(new Gui::EGuiScrollView);
        Container* gridHolder = Bench::AppendGroupChild(scrolled);
        auto* grid = new Gui::EGuiGrid;
        grid->GetGridGroup().maxPerLine.value = 10;
        grid->GetGridGroup().cellWidth.value = 20;
        grid->GetGridGroup().cellHeight.value = 20;
        gridHolder->AddComponent(grid);
        for (int i = 0; i < kFrameBenchWidgets; ++i) {
            Container* holder = Bench::AppendGroupChild(i % 10 == 0 ? gridHolder : uiRoot);
            static_cast<Scene::TransformGroup*>(holder->GetComponent(0))
                ->SetLocalPosition(static_cast<float>(i % 40 * 10), static_cast<float>(i / 40 * 10), 0);
            auto* widget = new FrameBenchQuad;
            widget->GetWidgetGroup().depth.value = i % 7;
            holder->AddComponent(widget);
            if (i % 10 == 5) {
                auto* tween = new Gui::EGuiTweenColor;
                tween->duration = 2.0f;
                holder->AddComponent(tween);
            }
        }
        Frame();
        Frame();
    }
    ~GuiFrameScene() {
        root->RemoveAllChildren();
        Gui::EGuiGlobals::Reset();
    }
    void Frame() {
        Gui::EGuiGlobals::AdvanceFrame();
        world->Update();
        Gui::EGuiGlobals::AdvanceMouseButtonStates();
    }

    std::unique_ptr<Container> root;
    Scene::World* world = nullptr;
    Scene::Camera* view = nullptr;
};

void BM_WholeGuiFrame(benchmark::State& state) {
    GuiFrameScene scene;
    int step = 0;
    for (auto _ : state) {
        // The pointer moves a little every frame, as under a user's hand.
        Gui::EGuiGlobals::SetPointerPosition(600 + step % 40, 300 + step % 30);
        ++step;
        scene.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kFrameBenchWidgets);
}
BENCHMARK(BM_WholeGuiFrame)->Unit(benchmark::kMicrosecond);

// The floor: only the all-panel pass over the same scene.
void BM_PanelPassOfTheSameScene(benchmark::State& state) {
    GuiFrameScene scene;
    for (auto _ : state) {
        Gui::EGuiGlobals::AdvanceFrame();
        Gui::EGuiPanel::UpdateAllPanels();
    }
    state.SetItemsProcessed(state.iterations() * kFrameBenchWidgets);
}
BENCHMARK(BM_PanelPassOfTheSameScene)->Unit(benchmark::kMicrosecond);

}  // namespace
