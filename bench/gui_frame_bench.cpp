// A whole GUI frame over a scene of 1,000 widgets, as the program runs it: the frame counter, the
// World's update (the GUI camera's input tick, every widget, the all-panel pass, 100 running
// tweens, one scroll view and a grid) and the button roll-over. Beside it the floor: the same
// work in flat form, the pointer's ray against the same colliders' boxes, every widget's move
// test and the tweened widgets' quads written again; the frame reports its ratio to that floor.
// The all-panel pass alone is measured too.
//
// And a frame of 100 labels and 100 buttons as the editor's creators build them, with 10,000
// glyphs of text between them (two lines of 25 characters each), resting or with every text
// changed each frame as a running display does. Beside it the floor of the same case in flat
// form: the pointer's ray against the 200 colliders' boxes, nearest by raycast depth, and every
// widget's move test; the quads kept while the texts rest, every label laid out again (lines
// broken at the label's width and centred) and written into its draw buffer when they change.
// The text frame also reports the engine frame's heap allocations.
// Run from the repository root (the creators' default font and images are read from enginedata/).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchRenderDevice.h"
#include "BenchSceneTree.h"
#include "GuiFlatFloor.h"
#include "HeapAllocationCounter.h"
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

// The pointer moves a little every frame, as under a user's hand.
int PointerX(int step) {
    return 600 + step % 40;
}
int PointerY(int step) {
    return 300 + step % 30;
}

// The whole frame's work in flat form: the pointer's hit, every widget's move test, and the
// tweened widgets' colours and quads written again.
struct FlatWholeFrame {
    explicit FlatWholeFrame(GuiFrameScene& scene) : boxes(scene.root.get()), moves(Widgets(scene.uiRoot)) {
        for (Gui::EGuiWidget* widget : Widgets(scene.uiRoot)) {
            if (Gui::GetComponent<Gui::EGuiTweenColor>(widget->owner) != nullptr) {
                tweened.push_back({widget->GetColor(), {}, {}, {}, {}});
            }
        }
    }
    static std::vector<Gui::EGuiWidget*> Widgets(Container* top) {
        std::vector<Gui::EGuiWidget*> widgets;
        Gui::GetComponentsInChildren(top, widgets);
        return widgets;
    }
    Container* Frame(int step) {
        Container* hit = boxes.Hit(static_cast<float>(PointerX(step)), static_cast<float>(PointerY(step)));
        changed += moves.Check();
        const float t = std::fmod(static_cast<float>(step) / 60.0f, 2.0f) / 2.0f;
        for (Quad& q : tweened) {
            const Color color(q.from.r + (1.0f - q.from.r) * t, q.from.g + (1.0f - q.from.g) * t,
                              q.from.b + (1.0f - q.from.b) * t, 1.0f);
            q.positions.assign({Vector3(0, 0, 0), Vector3(0, 8, 0), Vector3(8, 8, 0), Vector3(8, 0, 0)});
            q.uvs.assign({Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
            q.colors.assign(4, color);
            Bench::WriteDrawBuffer(q.positions, q.uvs, q.colors, q.buffer);
            benchmark::DoNotOptimize(q.buffer.data());
        }
        benchmark::DoNotOptimize(changed);
        return hit;
    }

    struct Quad {
        Color from;
        std::vector<Vector3> positions;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<Bench::FlatVertex> buffer;
    };
    Bench::FlatBoxes boxes;
    Bench::FlatMoveCheck moves;
    std::vector<Quad> tweened;
    int64_t changed = 0;
};

void BM_WholeGuiFrame(benchmark::State& state) {
    GuiFrameScene scene;
    int step = 0;
    const auto engineFrame = [&scene](int at) {
        Gui::EGuiGlobals::SetPointerPosition(PointerX(at), PointerY(at));
        scene.Frame();
        return Bench::EngineHit();
    };
    for (auto _ : state) {
        engineFrame(step++);
    }
    state.SetItemsProcessed(state.iterations() * kFrameBenchWidgets);
    FlatWholeFrame flat(scene);
    state.counters["colliders"] = static_cast<double>(flat.boxes.owners.size());
    Bench::ReportFloorRatio(state, step, engineFrame, [&flat](int at) { return flat.Frame(at); });
}
BENCHMARK(BM_WholeGuiFrame)->Unit(benchmark::kMicrosecond);

// The floor alone, each frame.
void BM_WholeGuiFrameFlatFloor(benchmark::State& state) {
    GuiFrameScene scene;
    FlatWholeFrame flat(scene);
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flat.Frame(step++));
    }
    state.SetItemsProcessed(state.iterations() * kFrameBenchWidgets);
}
BENCHMARK(BM_WholeGuiFrameFlatFloor)->Unit(benchmark::kMicrosecond);

// The all-panel pass alone over the same scene.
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

// Label i's text at a frame while the texts change: seeds one apart differ in every character
// (seeds 1,000 apart, 31 x 1,000 being a multiple of 62, would give the same text).
std::u16string ChangedText(size_t i, int frame) {
    return TextFrameText(static_cast<int>(i) + frame % 2);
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
            labels[i]->SetText(false, ChangedText(i, frame));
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
    std::u16string text;
};

// The floor's quads, written straight into a draw buffer: four corners in root units, texture
// corners and colours each.
struct FlatQuads {
    void Clear() { vertices.clear(); }
    void Add(float l, float b, float r, float t, float u0, float v0, float u1, float v1, const Vector3& at) {
        const size_t first = vertices.size();
        vertices.resize(first + 4);
        // Member by member: a vertex built aside and copied in stalls on the copy.
        Bench::FlatVertex* v = &vertices[first];
        Set(v[0], at.x + l, at.y + b, u0, v1);
        Set(v[1], at.x + l, at.y + t, u0, v0);
        Set(v[2], at.x + r, at.y + t, u1, v0);
        Set(v[3], at.x + r, at.y + b, u1, v1);
    }
    static void Set(Bench::FlatVertex& v, float x, float y, float u, float w) {
        v.position.x = x, v.position.y = y, v.position.z = 0.0f;
        v.uv.x = u, v.uv.y = w;
        v.color.r = v.color.g = v.color.b = v.color.a = 1.0f;
    }
    // Centres the quads from first on in a rect of that width.
    void CentreLine(size_t first, float lineWidth, float width) {
        const float shift = (width - lineWidth) * 0.5f;
        for (size_t i = first; shift > 0 && i < vertices.size(); ++i) {
            vertices[i].position.x += shift;
        }
    }
    int64_t Quads() const { return static_cast<int64_t>(vertices.size() / 4); }
    std::vector<Bench::FlatVertex> vertices;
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
    size_t lineStart = out.vertices.size();
    for (char16_t ch : w.text) {
        if (ch == u'\n' || ch >= 128 || !font.present[ch]) {
            if (ch == u'\n') {
                out.CentreLine(lineStart, x, w.width);
                lineStart = out.vertices.size();
                x = 0, y += font.lineHeight, previous = 0;
            }
            continue;
        }
        const float kern = font.kerning[ch][previous];
        const float advance = font.advance[ch] + kern;
        if (x > 0 && x + advance > w.width) {
            out.CentreLine(lineStart, x, w.width);
            lineStart = out.vertices.size();
            x = 0, y += font.lineHeight;
        }
        out.Add(x + font.left[ch] + kern, font.bottom[ch] - y, x + font.right[ch] + kern, font.top[ch] - y,
                font.u0[ch], font.v0[ch], font.u1[ch], font.v1[ch], origin);
        x += advance;
        previous = ch;
    }
    out.CentreLine(lineStart, x, w.width);
}

// The floor's frame of one case: the pointer's hit and every widget's move test; while the texts
// change, each label takes its new text and is laid out again into its draw buffer. The buttons'
// sprites and resting texts keep their quads.
struct FlatTextFrame {
    explicit FlatTextFrame(GuiTextFrameScene& scene) : boxes(scene.root.get()), moves(SceneWidgets(scene)) {
        ready = table.Read("enginedata/GUI/Font/F1.fnt");
        if (!ready) {
            return;
        }
        font = std::make_unique<FlatFont>(table);
        for (int i = 0; i < kTextFrameWidgets; ++i) {
            for (bool button : {false, true}) {
                labels.push_back({TextFramePlace(i, button), 200, 100, TextFrameText(2 * i + button)});
                if (button) {
                    FlatSprite(labels.back(), sprites);
                }
            }
        }
        texts.resize(labels.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            LayOut(i);
        }
    }
    static std::vector<Gui::EGuiWidget*> SceneWidgets(GuiTextFrameScene& scene) {
        std::vector<Gui::EGuiWidget*> widgets;
        Gui::GetComponentsInChildren(scene.uiRoot, widgets);
        return widgets;
    }
    void LayOut(size_t i) {
        texts[i].Clear();
        FlatText(labels[i], *font, texts[i]);
    }
    Container* Frame(int step, bool changing) {
        Container* hit = boxes.Hit(static_cast<float>(PointerX(step)), static_cast<float>(PointerY(step)));
        changed += moves.Check();
        if (changing) {
            // The texts ChangeTexts gives the labels at this step.
            for (size_t i = 0; i < labels.size(); ++i) {
                labels[i].text = ChangedText(i, step);
                LayOut(i);
            }
        }
        benchmark::DoNotOptimize(texts.data());
        benchmark::DoNotOptimize(changed);
        return hit;
    }
    int64_t Quads() const {
        int64_t quads = sprites.Quads();
        for (const FlatQuads& text : texts) {
            quads += text.Quads();
        }
        return quads;
    }

    Gui::EGuiBMFont table;
    bool ready = false;
    std::unique_ptr<FlatFont> font;
    Bench::FlatBoxes boxes;
    Bench::FlatMoveCheck moves;
    std::vector<FlatWidget> labels;
    FlatQuads sprites;
    std::vector<FlatQuads> texts;
    int64_t changed = 0;
};

void BM_TextGuiFrame(benchmark::State& state) {
    GuiTextFrameScene scene;
    if (scene.labels.empty() || scene.labels[0]->GetFont()->GetGlyphTable()->GetGlyphCount() == 0) {
        state.SkipWithError("the default font is not found: run from the repository root");
        return;
    }
    const bool changing = state.range(0) != 0;
    int step = 0;
    const auto engineFrame = [&scene, changing](int at) {
        Gui::EGuiGlobals::SetPointerPosition(PointerX(at), PointerY(at));
        if (changing) {
            scene.ChangeTexts(at);
        }
        scene.Frame();
        return Bench::EngineHit();
    };
    for (auto _ : state) {
        engineFrame(step++);
    }
    state.counters["quads"] = static_cast<double>(scene.Quads());
    state.SetItemsProcessed(state.iterations() * 2 * kTextFrameWidgets);
    // Heap allocations of the engine's frame, over a few frames outside the timed loop.
    constexpr int kCountedFrames = 10;
    const long allocationsBefore = heapAllocations.load();
    for (int i = 0; i < kCountedFrames; ++i) {
        engineFrame(step++);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(heapAllocations.load() - allocationsBefore) / kCountedFrames;
    FlatTextFrame flat(scene);
    if (!flat.ready) {
        return;
    }
    Bench::ReportFloorRatio(state, step, engineFrame,
                            [&flat, changing](int at) { return flat.Frame(at, changing); });
}
BENCHMARK(BM_TextGuiFrame)->ArgName("textsChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor alone, each frame.
void BM_TextGuiFrameFlatFloor(benchmark::State& state) {
    GuiTextFrameScene scene;
    FlatTextFrame flat(scene);
    if (!flat.ready) {
        state.SkipWithError("the default font is not found: run from the repository root");
        return;
    }
    const bool changing = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flat.Frame(step++, changing));
    }
    state.counters["quads"] = static_cast<double>(flat.Quads());
    state.SetItemsProcessed(state.iterations() * 2 * kTextFrameWidgets);
}
BENCHMARK(BM_TextGuiFrameFlatFloor)->ArgName("textsChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
