// A whole GUI frame over a scene of 1,000 widgets, as the program runs it: the frame counter, the
// World's update (the GUI camera's input tick, every widget, the all-panel pass, 100 running
// tweens, one scroll view and a grid) and the button roll-over. Beside it the floor: the
// all-panel pass alone over the same widgets.
//
// And a frame of 100 labels and 100 buttons as the editor's creators build them, with 10,000
// glyphs of text between them (two lines of 25 characters each), resting or with every text
// changed each frame as a running display does; beside it the floor: the same work in flat form,
// the pointer tested against 200 rectangles and every quad (the buttons' sprites and every
// glyph, its lines broken at the label's width and centred) written into plain arrays; the frame
// reports its ratio to that floor.
// Run from the repository root (the creators' default font and images are read from enginedata/).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchRenderDevice.h"
#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiBMFont.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiFont.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiGrid.h"
#include "Sources/GuiLabel.h"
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

// A World holding the default GUI (its root, GUI camera, whose update is the input tick, and
// panel) on a 1280 x 720 main view.
struct DefaultGuiWorld {
    DefaultGuiWorld() {
        Scene::RegisterWorldModule();
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        Gui::EGuiGlobals::SetWorld(world);
        Gui::EGuiPanel* panel = Gui::CreateDefaultGui(nullptr);
        uiRoot = panel->owner;
        view = Gui::GetComponent<Scene::Camera>(uiRoot->GetChild(0));
        if (view != nullptr) {
            view->viewportWidth = 1280;
            view->viewportHeight = 720;
            Gui::EGuiGlobals::SetMainView(view);
        }
    }
    ~DefaultGuiWorld() {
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
    Container* uiRoot = nullptr;
};

struct GuiFrameScene : DefaultGuiWorld {
    GuiFrameScene() {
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

constexpr int kTextFrameWidgets = 100;  // labels, and as many buttons
constexpr int kTextFrameLineLength = 25;

// Two lines of 25 letters and digits, no blanks, so every character is one glyph; varied by seed.
std::u16string TextFrameText(int seed) {
    static const char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::u16string text;
    for (int i = 0; i < 2 * kTextFrameLineLength; ++i) {
        if (i == kTextFrameLineLength) {
            text += u'\n';
        }
        text += static_cast<char16_t>(kCharacters[(seed * 31 + i * 7) % 62]);
    }
    return text;
}

// Where widget i goes under the root: labels on a 10 x 10 grid over the 1,920 x 1,080 units of the
// root, buttons on the same grid half a cell off.
Vector3 TextFramePlace(int i, bool button) {
    const float x = -864.0f + static_cast<float>(i % 10) * 192.0f + (button ? 96.0f : 0.0f);
    const float y = 486.0f - static_cast<float>(i / 10) * 108.0f - (button ? 54.0f : 0.0f);
    return Vector3(x, y, 0.0f);
}

// The render device first, so that the buttons' and the fonts' images load (the buttons' sprites
// need their texel sizes) and are released before it.
struct GuiTextFrameScene : Bench::RenderDevice, DefaultGuiWorld {
    GuiTextFrameScene() {
        for (int i = 0; i < kTextFrameWidgets; ++i) {
            for (bool button : {false, true}) {
                Container* c = button ? Gui::EGuiButton::CreateButtonContainer(uiRoot)
                                      : Gui::EGuiLabel::CreateLabelContainer(uiRoot);
                const Vector3 at = TextFramePlace(i, button);
                Gui::GetComponent<Scene::TransformGroup>(c)->SetLocalPosition(at.x, at.y, at.z);
                // A button's caption is the label of its first child.
                auto* label = Gui::GetComponent<Gui::EGuiLabel>(button ? c->GetChild(0) : c);
                label->SetText(false, TextFrameText(2 * i + button));
                labels.push_back(label);
            }
        }
        Frame();
        Frame();
    }
    // Every label shows another text of the same length.
    void ChangeTexts(int frame) {
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i]->SetText(false, TextFrameText(static_cast<int>(i) + frame % 2 * 1000));
        }
    }
    int64_t Quads() {
        int64_t quads = 0;
        std::vector<Gui::EGuiWidget*> widgets;
        Gui::GetComponentsInChildren(uiRoot, widgets);
        for (Gui::EGuiWidget* widget : widgets) {
            quads += static_cast<int64_t>(widget->GetGeometry().vertices.size() / 4);
        }
        return quads;
    }

    std::vector<Gui::EGuiLabel*> labels;
};

// The default font's glyphs over the first 128 codes, scaled to the labels' size 16, in arrays.
struct FlatFont {
    explicit FlatFont(const Gui::EGuiBMFont& table) {
        scale = 16.0f / static_cast<float>(table.lineHeight);
        lineHeight = static_cast<float>(table.lineHeight) * scale;
        for (int c = 0; c < 128; ++c) {
            const Gui::EGuiBMGlyph* g = const_cast<Gui::EGuiBMFont&>(table).GetGlyph(c, false);
            if (g == nullptr) {
                continue;
            }
            present[c] = true;
            advance[c] = static_cast<float>(g->xadvance) * scale;
            left[c] = static_cast<float>(g->xoffset) * scale;
            right[c] = static_cast<float>(g->xoffset + g->width) * scale;
            top[c] = static_cast<float>(-g->yoffset) * scale;
            bottom[c] = static_cast<float>(-g->yoffset - g->height) * scale;
            u0[c] = static_cast<float>(g->x) / static_cast<float>(table.textureWidth);
            u1[c] = static_cast<float>(g->x + g->width) / static_cast<float>(table.textureWidth);
            v0[c] = static_cast<float>(g->y) / static_cast<float>(table.textureHeight);
            v1[c] = static_cast<float>(g->y + g->height) / static_cast<float>(table.textureHeight);
            for (const auto& pair : g->kerning) {
                if (pair.first > 0 && pair.first < 128) {
                    kerning[c][pair.first] = static_cast<float>(pair.second) * scale;
                }
            }
        }
    }

    bool present[128] = {};
    float advance[128] = {}, left[128] = {}, right[128] = {}, top[128] = {}, bottom[128] = {};
    float u0[128] = {}, u1[128] = {}, v0[128] = {}, v1[128] = {};
    float kerning[128][128] = {};
    float scale = 1.0f, lineHeight = 16.0f;
};

struct FlatWidget {
    Vector3 at;
    float width, height;
    int depth;
    bool button;
    std::u16string text;
};

// The floor's frame output: every quad's four corners in root units, texture corners, colours.
struct FlatQuads {
    void Clear() { positions.clear(), uvs.clear(), colors.clear(); }
    void Add(float l, float b, float r, float t, float u0, float v0, float u1, float v1, const Vector3& at) {
        positions.insert(positions.end(), {Vector3(at.x + l, at.y + b, 0), Vector3(at.x + l, at.y + t, 0),
                                           Vector3(at.x + r, at.y + t, 0), Vector3(at.x + r, at.y + b, 0)});
        uvs.insert(uvs.end(), {Vector2(u0, v1), Vector2(u0, v0), Vector2(u1, v0), Vector2(u1, v1)});
        colors.insert(colors.end(), 4, Color(1, 1, 1, 1));
    }
    // Centres the quads from first on in a rect of that width.
    void CentreLine(size_t first, float lineWidth, float width) {
        const float shift = (width - lineWidth) * 0.5f;
        for (size_t i = first; shift > 0 && i < positions.size(); ++i) {
            positions[i].x += shift;
        }
    }
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
};

// The button's image over its whole rectangle (the creator's sprite is a simple one).
void FlatSprite(const FlatWidget& w, FlatQuads& out) {
    out.Add(-w.width / 2, -w.height / 2, w.width / 2, w.height / 2, 0, 0, 1, 1, w.at);
}

// Lines broken at the newlines and wherever a glyph would pass the width, each centred.
void FlatText(const FlatWidget& w, const FlatFont& font, FlatQuads& out) {
    const Vector3 origin(w.at.x - w.width / 2, w.at.y + font.lineHeight, 0);
    float x = 0, y = 0;
    int previous = 0;
    size_t lineStart = out.positions.size();
    for (char16_t ch : w.text) {
        if (ch == u'\n' || ch >= 128 || !font.present[ch]) {
            if (ch == u'\n') {
                out.CentreLine(lineStart, x, w.width);
                lineStart = out.positions.size();
                x = 0, y += font.lineHeight, previous = 0;
            }
            continue;
        }
        const float kern = font.kerning[ch][previous];
        const float advance = font.advance[ch] + kern;
        if (x > 0 && x + advance > w.width) {
            out.CentreLine(lineStart, x, w.width);
            lineStart = out.positions.size();
            x = 0, y += font.lineHeight;
        }
        out.Add(x + font.left[ch] + kern, font.bottom[ch] - y, x + font.right[ch] + kern, font.top[ch] - y,
                font.u0[ch], font.v0[ch], font.u1[ch], font.v1[ch], origin);
        x += advance;
        previous = ch;
    }
    out.CentreLine(lineStart, x, w.width);
}

// The floor's frame: the pointer tested against every widget's rectangle (the topmost kept) and
// every quad of the same texts written.
struct FlatTextFrame {
    FlatTextFrame() {
        ready = table.Read("enginedata/GUI/Font/F1.fnt");
        if (!ready) {
            return;
        }
        font = std::make_unique<FlatFont>(table);
        for (int i = 0; i < kTextFrameWidgets; ++i) {
            for (bool button : {false, true}) {
                widgets.push_back({TextFramePlace(i, button), 200, 100, button ? 2 : 0, button,
                                   TextFrameText(2 * i + button)});
            }
        }
    }
    void Frame(int step) {
        // Window pixels to root units: 1,080 units over the 720-pixel height.
        const float px = (static_cast<float>(600 + step % 40) - 640.0f) * 1.5f;
        const float py = (360.0f - static_cast<float>(300 + step % 30)) * 1.5f;
        int hit = -1;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const FlatWidget& w = widgets[i];
            if (std::abs(px - w.at.x) <= w.width / 2 && std::abs(py - w.at.y) <= w.height / 2 &&
                (hit < 0 || w.depth >= widgets[static_cast<size_t>(hit)].depth)) {
                hit = static_cast<int>(i);
            }
        }
        hits += hit >= 0 ? 1 : 0;
        quads.Clear();
        for (const FlatWidget& w : widgets) {
            if (w.button) {
                FlatSprite(w, quads);
            }
            FlatText(w, *font, quads);
        }
        benchmark::DoNotOptimize(quads.positions.data());
        benchmark::DoNotOptimize(hits);
    }

    Gui::EGuiBMFont table;
    bool ready = false;
    std::unique_ptr<FlatFont> font;
    std::vector<FlatWidget> widgets;
    FlatQuads quads;
    int64_t hits = 0;
};

void BM_TextGuiFrame(benchmark::State& state) {
    GuiTextFrameScene scene;
    if (scene.labels.empty() || scene.labels[0]->GetFont()->GetGlyphTable()->GetGlyphCount() == 0) {
        state.SkipWithError("the default font is not found: run from the repository root");
        return;
    }
    const bool changing = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        Gui::EGuiGlobals::SetPointerPosition(600 + step % 40, 300 + step % 30);
        if (changing) {
            scene.ChangeTexts(step);
        }
        ++step;
        scene.Frame();
    }
    state.counters["quads"] = static_cast<double>(scene.Quads());
    state.SetItemsProcessed(state.iterations() * 2 * kTextFrameWidgets);
    // Against the floor's frame, the two interleaved in rounds outside the timed loop.
    FlatTextFrame flat;
    if (!flat.ready) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, floor{};
    for (int round = 0; round < 20; ++round) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 10; ++i, ++step) {
            Gui::EGuiGlobals::SetPointerPosition(600 + step % 40, 300 + step % 30);
            if (changing) {
                scene.ChangeTexts(step);
            }
            scene.Frame();
        }
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < 10; ++i) {
            flat.Frame(step - 10 + i);
        }
        engine += middle - start;
        floor += Clock::now() - middle;
    }
    state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floor).count() / 200.0;
    state.counters["ratio"] = std::chrono::duration<double>(engine) / std::chrono::duration<double>(floor);
}
BENCHMARK(BM_TextGuiFrame)->ArgName("textsChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor alone, each frame.
void BM_TextGuiFrameFlatFloor(benchmark::State& state) {
    FlatTextFrame flat;
    if (!flat.ready) {
        state.SkipWithError("the default font is not found: run from the repository root");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        flat.Frame(step++);
    }
    state.counters["quads"] = static_cast<double>(flat.quads.positions.size() / 4);
    state.SetItemsProcessed(state.iterations() * 2 * kTextFrameWidgets);
}
BENCHMARK(BM_TextGuiFrameFlatFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
