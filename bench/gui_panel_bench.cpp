// Panel batching, the GUI's main per-frame cost: one all-panel update over 100, 1,000 and 5,000
// widgets of 1 to 9 quads in 1 or 10 panels, with the widgets standing still, all moving, or all
// recoloured each frame; and adding 1,000 widgets to one panel one by one (each add sorts). The
// floor fills the same quads straight into plain lists.
#include <benchmark/benchmark.h>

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
#include "Sources/GuiWidget.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;

// Times panel work on a component tree built by PanelScene and, as a contrast, on loose widgets
// with no tree. PanelScene spreads the widgets over the panels and runs two frames before any
// timing. BM_UpdateAllPanels then changes the widgets, advances the GUI frame and updates the
// panels directly, without a world update. The scene resets the GUI globals when it is built and
// when it goes, so two scenes must not be alive at once.
enum Motion { Static = 0, Moving = 1, Recoloured = 2 };

class BenchQuads : public Gui::EGuiWidget {
public:
    void FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                      std::vector<Color>& colors) override {
        // Only appends, so the caller has to empty the lists. Quads are 8 wide and start 10 apart:
        // with quads = 3 they begin at x = 0, 10 and 20, and each list gains 12 entries.
        for (int q = 0; q < quads; ++q) {
            const float x = static_cast<float>(q * 10);
            positions.insert(positions.end(), {Vector3(x, 0, 0), Vector3(x, 8, 0), Vector3(x + 8, 8, 0),
                                               Vector3(x + 8, 0, 0)});
            uvs.insert(uvs.end(), {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
            colors.insert(colors.end(), 4, GetColor());
        }
    }
    int quads = 1;
};

struct PanelScene {
    PanelScene(int widgetCount, int panelCount) {
        Scene::RegisterWorldModule();
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        std::vector<Container*> holders;
        for (int p = 0; p < panelCount; ++p) {
            Container* holder = Child(root.get());
            holder->AddComponent(new Gui::EGuiPanel);
            holders.push_back(holder);
        }
        // Panel, size and depth all follow from the index: with 10 panels, widget 12 goes to panel
        // 2 with 4 quads and depth 5. Depths stay within 0 to 6, so many widgets share one.
        for (int i = 0; i < widgetCount; ++i) {
            Container* holder = Child(holders[i % panelCount]);
            auto* widget = new BenchQuads;
            // Set before AddComponent, so the widget has its final size and depth when it joins
            // the tree.
            widget->quads = i % 9 + 1;
            widget->GetWidgetGroup().depth.value = i % 7;
            holder->AddComponent(widget);
            widgets.push_back(widget);
        }
        Frame();
        Frame();
    }
    ~PanelScene() {
        // The children go while the root and the world still exist; the root itself is destroyed
        // after this body, and so after the reset.
        root->RemoveAllChildren();
        Gui::EGuiGlobals::Reset();
    }
    static Container* Child(Container* parent) { return Bench::AppendGroupChild(parent); }
    void Frame() {
        Gui::EGuiGlobals::AdvanceFrame();
        world->Update();
    }

    std::unique_ptr<Container> root;
    Scene::World* world = nullptr;
    std::vector<BenchQuads*> widgets;
};

void BM_UpdateAllPanels(benchmark::State& state) {
    PanelScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int motion = static_cast<int>(state.range(2));
    int step = 0;
    for (auto _ : state) {
        ++step;
        // These changes are made inside the timed loop, so the moving and recoloured results
        // include the cost of the setters.
        if (motion == Moving) {
            for (BenchQuads* widget : scene.widgets) {
                // The position cycles through 0 to 49, so it differs from that of the frame
                // before, also at the wrap from 49 to 0.
                widget->GetMainGroup()->SetLocalPosition(static_cast<float>(step % 50), 0, 0);
            }
        } else if (motion == Recoloured) {
            // Odd steps give 0.5 and even steps 1.0; a constant colour would change nothing after
            // the first frame.
            const float red = (step % 2) ? 0.5f : 1.0f;
            for (BenchQuads* widget : scene.widgets) {
                widget->SetColor(Color(red, 1, 1, 1), false);
            }
        }
        Gui::EGuiGlobals::AdvanceFrame();
        Gui::EGuiPanel::UpdateAllPanels();
    }
    // Items are widgets, not quads, so the rate is per widget whatever its size.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Registers 3 x 2 x 3 = 18 runs. The order of the values must match state.range(0), (1) and (2) in
// BM_UpdateAllPanels.
void UpdateArguments(benchmark::internal::Benchmark* bench) {
    for (int widgets : {100, 1000, 5000}) {
        for (int panels : {1, 10}) {
            for (int motion : {Static, Moving, Recoloured}) {
                bench->Args({widgets, panels, motion});
            }
        }
    }
    bench->ArgNames({"widgets", "panels", "motion"});
}
BENCHMARK(BM_UpdateAllPanels)->Apply(UpdateArguments)->Unit(benchmark::kMicrosecond);

// The floor: the same quads filled into plain lists, nothing else.
void BM_BareQuadFill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<BenchQuads> widgets(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        widgets[static_cast<size_t>(i)].quads = i % 9 + 1;
    }
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    for (auto _ : state) {
        for (BenchQuads& widget : widgets) {
            // Cleared for each widget, so the lists never hold more than 9 quads, or 36 vertices,
            // and keep their capacity between fills.
            positions.clear();
            uvs.clear();
            colors.clear();
            widget.FillGeometry(positions, uvs, colors);
        }
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareQuadFill)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_AddThousandWidgetsOneByOne(benchmark::State& state) {
    std::vector<BenchQuads> widgets(1000);
    for (size_t i = 0; i < widgets.size(); ++i) {
        // 7919 shares no factor with 1000, so the depths are 0 to 999 once each, out of order: 0,
        // 919, 838 and so on.
        widgets[i].GetWidgetGroup().depth.value = static_cast<int>((i * 7919) % 1000);
    }
    for (auto _ : state) {
        Gui::EGuiPanel panel;
        for (BenchQuads& widget : widgets) {
            panel.AddWidget(&widget);
        }
        benchmark::DoNotOptimize(panel.GetWidgets().data());
        // The widgets outlive this panel and join a new one in the next iteration, so they are
        // taken out before it is destroyed. The removal is timed along with the adding.
        for (BenchQuads& widget : widgets) {
            panel.RemoveWidget(&widget);
        }
    }
}
BENCHMARK(BM_AddThousandWidgetsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
