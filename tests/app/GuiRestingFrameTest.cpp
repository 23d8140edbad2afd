// A GUI that rested for some frames keeps what it worked out (hit boxes, places in the panels,
// anchor targets) only while nothing they are made of changes: after each kind of change the
// very next frame's pointer hit, taken through the window's mouse messages, and the quads the
// widget's draw sends follow it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiDrawCall.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiWidget.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/EngineNames.h"
#include "platform/win/InputInjection.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using Component::Container;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;
using Tool::ToolCenter;

// Named for this file: the folder's files compile together in batches.
namespace GuiRestingFrameParts {

// One quad over the widget's drawing rectangle (so it follows size and pivot).
class RestingQuad : public Gui::EGuiWidget {
public:
    void FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                      std::vector<Math3D::Color>& colors) override {
        const Vector4 r = GetDrawingRect();  // left, bottom, right, top
        positions.insert(positions.end(), {Vector3(r.x, r.y, 0), Vector3(r.x, r.w, 0), Vector3(r.z, r.w, 0),
                                           Vector3(r.z, r.y, 0)});
        uvs.insert(uvs.end(), {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
        colors.insert(colors.end(), 4, GetColor());
    }
};

// A rectangle in the GUI root's units: left, bottom, right, top.
struct Rect {
    float l, b, r, t;
};

bool Near(const Rect& a, const Rect& b) {
    return std::fabs(a.l - b.l) < 0.01f && std::fabs(a.b - b.b) < 0.01f && std::fabs(a.r - b.r) < 0.01f &&
           std::fabs(a.t - b.t) < 0.01f;
}

std::string Text(const std::optional<Rect>& r) {
    if (!r) {
        return "nothing drawn";
    }
    return std::to_string(r->l) + "," + std::to_string(r->b) + " .. " + std::to_string(r->r) + "," +
           std::to_string(r->t);
}

// The quads the widget's next draw sends (as many as its index list names).
int DrawnQuads(Gui::EGuiWidget* widget) {
    Gui::EGuiDrawCall* call = widget->GetDrawCall();
    if (!widget->IsVisible() || call == nullptr || call->GetFormatted() == nullptr ||
        call->triangleCount == 0) {
        return 0;
    }
    return call->GetFormatted()->buffer.GetImpl()->indexCount / 6;
}

// The rectangle of what the widget's next draw sends, in the units of the space given: the vertex
// buffer's positions placed by the world matrix the draw sets; nothing when the draw would draw
// nothing.
std::optional<Rect> DrawnRect(Gui::EGuiWidget* widget, Scene::TransformGroup* space) {
    Gui::EGuiDrawCall* call = widget->GetDrawCall();
    if (!widget->IsVisible() || call == nullptr || call->GetFormatted() == nullptr ||
        call->triangleCount == 0) {
        return std::nullopt;
    }
    const Renderer::VertexBufferImpl& impl = *call->GetFormatted()->buffer.GetImpl();
    const BasicType::InternString position("Position");
    Rect out{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < impl.vertexCount; ++i) {
        const float* p = impl.AttributeAddress(i, position);
        if (p == nullptr) {
            break;
        }
        Vector3 v(p[0], p[1], p[2]);
        v.TransformCoord(widget->GetMainGroup()->worldMatrix);
        v.TransformCoord(space->inverseWorldMatrix);
        out = {std::min(out.l, v.x), std::min(out.b, v.y), std::max(out.r, v.x), std::max(out.t, v.y)};
    }
    return out;
}

Scene::TransformGroup* GroupOf(Container* c) {
    return static_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

Container* Holder(Container* parent, float x, float y) {
    Container* c = parent->CreateChild(BasicType::InternString("Container"));
    c->CreateComponent(EngineNames::TransformGroup);
    GroupOf(c)->SetLocalPosition(x, y, 0.0f);
    return c;
}

// Where the pieces of one case sit: a parent group at the origin holding the widget's container
// (a 100 x 60 quad with a collider, centred at the origin), an unhit 300 x 40 quad below it that
// anchors may target, and an empty group 150 units to the right.
struct Piece {
    Container* parent;
    Container* holder;
    RestingQuad* widget;
    RestingQuad* target;
    Container* aside;
};

// What the pointer at the probe hits after the change.
enum class Hit { Widget, Aside, Nothing };

struct Case {
    const char* what;
    std::function<void(Piece&)> change;
    Vector3 probe;  // where the pointer goes after the change, in the root's units
    Hit hit;
    std::optional<Rect> drawn;      // the widget's drawn rectangle; none when it draws nothing
    bool probeMissedBefore = true;  // the probe lay outside the widget before the change
    bool removesWidget = false;
    // Anchors are applied in the rectangles' own update, which the same frame's ray cast and
    // panel pass may precede (the World's order): they are seen in the frame after.
    int frames = 1;
};

class GuiRestingFrame {
public:
    bool Start() {
        if (!run.Start({})) {
            return false;
        }
        view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        // The default GUI of the empty scene, whose root makes one unit one pixel of its height.
        Gui::EGuiPanel* panel = Gui::CreateDefaultGui(nullptr);
        root = panel != nullptr ? panel->owner : nullptr;
        return view != nullptr && root != nullptr;
    }

    Piece Build() {
        Piece p;
        p.parent = Holder(root, 0, 0);
        p.holder = Holder(p.parent, 0, 0);
        p.widget = new RestingQuad;
        p.widget->GetWidgetGroup().width.value = 100;
        p.widget->GetWidgetGroup().height.value = 60;
        p.holder->AddComponent(p.widget);
        p.holder->CreateComponent(EngineNames::EGuiCollider);
        Container* under = Holder(p.parent, 0, -100);
        p.target = new RestingQuad;
        p.target->GetWidgetGroup().width.value = 300;
        p.target->GetWidgetGroup().height.value = 40;
        under->AddComponent(p.target);
        p.aside = Holder(root, 150, 0);
        return p;
    }

    static void Remove(Container* c) {
        if (Container* parent = c->GetParentContainer()) {
            parent->RemoveChildAt(parent->IndexOfChild(c));
        }
    }

    // The window pixel of a point of the GUI root, through the GUI camera as it is now.
    Vector2 PixelOf(const Vector3& point) {
        Vector3 world = point;
        world.TransformCoord(GroupOf(root)->worldMatrix);
        Scene::Camera* camera = Gui::EGuiCamera::FirstActive()->GetSceneCamera();
        Scene::Camera* screen = Gui::EGuiGlobals::GetMainView();
        const Vector3 ndc = Gui::WorldToNdc(camera, world);
        return Vector2((ndc.x + 1.0f) * 0.5f * screen->viewportWidth,
                       (1.0f - (ndc.y + 1.0f) * 0.5f) * screen->viewportHeight);
    }

    // The pointer moved to the point of the GUI root by the window's mouse message, then one frame.
    Container* PointAt(const Vector3& point) {
        const Vector2 pixel = PixelOf(point);
        EXPECT_TRUE(Win::InjectMouseMove(view->Win::Window::GetHandle(),
                                         static_cast<int>(std::lround(pixel.x)),
                                         static_cast<int>(std::lround(pixel.y))));
        AppTest::PumpMessages();
        run.Tick();
        const Gui::EGuiEventState& state = Gui::EventState();
        return state.rayHitObject != state.fallThroughObject ? state.rayHitObject : nullptr;
    }

    AppTest::ProgramRun run;
    Tool::ToolRenderWindow* view = nullptr;
    Container* root = nullptr;
};

}  // namespace GuiRestingFrameParts

using namespace GuiRestingFrameParts;

TEST(GuiRestingFrameTest, TheFrameAfterEachChangeHitsAndDrawsWhatChanged) {
    GuiRestingFrame gui;
    ASSERT_TRUE(gui.Start());
    const Rect resting{-50, -30, 50, 30};
    const Case cases[] = {
        {"nothing", [](Piece&) {}, Vector3(40, 20, 0), Hit::Widget, resting, false},
        {"size by setter", [](Piece& p) { p.widget->SetSize(200, 60); }, Vector3(80, 0, 0), Hit::Widget,
         Rect{-100, -30, 100, 30}},
        {"size by property",
         [](Piece& p) {
             p.widget->GetWidgetGroup().height.value = 100;
             p.widget->GetWidgetGroup().height.changed.Invoke(&p.widget->GetWidgetGroup().height);
         },
         Vector3(0, 40, 0), Hit::Widget, Rect{-50, -50, 50, 50}},
        {"pivot", [](Piece& p) { p.widget->SetPivot(Gui::PivotBottomLeft); }, Vector3(80, 20, 0), Hit::Widget,
         Rect{0, 0, 100, 60}},
        {"anchors",
         [](Piece& p) {
             Gui::EGuiRectPropertyUI& anchors = p.widget->GetGroup();
             anchors.leftAnchorAbsolute.value = anchors.rightAnchorAbsolute.value = 0;
             anchors.downAnchorAbsolute.value = anchors.upAnchorAbsolute.value = 0;
             p.widget->SetAnchorTarget(p.target);
             p.widget->anchorsResolved = false;
         },
         Vector3(120, -100, 0), Hit::Widget, Rect{-150, -120, 150, -80}, true, false, 2},
        {"parent moved", [](Piece& p) { GroupOf(p.parent)->SetLocalPosition(150, 0, 0); }, Vector3(180, 0, 0),
         Hit::Widget, Rect{100, -30, 200, 30}},
        {"parent turned",
         [](Piece& p) {
             const float half = std::sqrt(0.5f);
             GroupOf(p.parent)->SetLocalRotation(0, 0, half, half);
         },
         Vector3(0, 45, 0), Hit::Widget, Rect{-30, -50, 30, 50}},
        {"parent scaled", [](Piece& p) { GroupOf(p.parent)->SetLocalScale(2, 2, 1); }, Vector3(80, 0, 0),
         Hit::Widget, Rect{-100, -60, 100, 60}},
        {"re-parented",
         [](Piece& p) {
             p.parent->DetachChildAt(p.parent->IndexOfChild(p.holder));
             p.aside->AppendChild(p.holder);
             GroupOf(p.holder)->UpdateWorldMatrix();
         },
         Vector3(180, 0, 0), Hit::Widget, Rect{100, -30, 200, 30}},
        {"hidden", [](Piece& p) { p.widget->SetAlpha(0.0f, false); }, Vector3(0, 0, 0), Hit::Nothing,
         std::nullopt, false},
        {"container disabled", [](Piece& p) { p.holder->SetEnabledValue(false); }, Vector3(0, 0, 0),
         Hit::Nothing, std::nullopt, false},
        {"parent disabled by its value", [](Piece& p) { p.parent->GetInstance().enabled.value = false; },
         Vector3(0, 0, 0), Hit::Nothing, resting, false},
        {"collider disabled",
         [](Piece& p) { Gui::GetComponent<Gui::EGuiCollider>(p.holder)->SetEnabled(false); },
         Vector3(0, 0, 0), Hit::Nothing, resting, false},
        {"widget added",
         [](Piece& p) {
             auto* added = new RestingQuad;
             added->GetWidgetGroup().width.value = 40;
             added->GetWidgetGroup().height.value = 40;
             p.aside->AddComponent(added);
             p.aside->CreateComponent(EngineNames::EGuiCollider);
         },
         Vector3(150, 0, 0), Hit::Aside, resting},
        {"widget removed", [](Piece& p) { p.parent->RemoveChildAt(p.parent->IndexOfChild(p.holder)); },
         Vector3(0, 0, 0), Hit::Nothing, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Piece piece = gui.Build();
        Container* holder = piece.holder;
        RestingQuad* widget = piece.widget;
        // Resting frames (the first builds the default GUI), the pointer still on the widget.
        gui.run.Tick();
        gui.PointAt(Vector3(10, 10, 0));
        for (int i = 0; i < 3; ++i) {
            gui.run.Tick();
        }
        ASSERT_EQ(gui.PointAt(Vector3(10, 10, 0)), holder);
        EXPECT_TRUE(Near(*DrawnRect(widget, GroupOf(gui.root)), resting))
            << Text(DrawnRect(widget, GroupOf(gui.root)));
        if (c.probeMissedBefore) {
            EXPECT_NE(gui.PointAt(c.probe), holder) << "the probe must lie outside the unchanged widget";
            gui.PointAt(Vector3(10, 10, 0));
            gui.run.Tick();
        }
        c.change(piece);
        for (int i = 1; i < c.frames; ++i) {
            gui.run.Tick();
        }
        Container* hit = gui.PointAt(c.probe);
        switch (c.hit) {
            case Hit::Widget: {
                EXPECT_EQ(hit, holder) << "probe " << c.probe.x << "," << c.probe.y;
                // The box the frame's ray cast kept covers what is drawn, no more.
                const Geometry::BoundingBox& box = Gui::GetComponent<Gui::EGuiCollider>(holder)->GetBox();
                Vector3 low = box.min, high = box.max;
                low.TransformCoord(GroupOf(gui.root)->inverseWorldMatrix);
                high.TransformCoord(GroupOf(gui.root)->inverseWorldMatrix);
                EXPECT_TRUE(Near(Rect{low.x, low.y, high.x, high.y}, *c.drawn))
                    << "kept box " << Text(Rect{low.x, low.y, high.x, high.y});
                break;
            }
            case Hit::Aside:
                EXPECT_EQ(hit, piece.aside);
                break;
            case Hit::Nothing:
                EXPECT_EQ(hit, nullptr);
                break;
        }
        if (!c.removesWidget) {
            const std::optional<Rect> drawn = DrawnRect(widget, GroupOf(gui.root));
            EXPECT_EQ(drawn.has_value(), c.drawn.has_value()) << Text(drawn);
            if (drawn && c.drawn) {
                EXPECT_TRUE(Near(*drawn, *c.drawn)) << Text(drawn) << " expected " << Text(c.drawn);
            }
        }
        gui.Remove(piece.parent);
        gui.Remove(piece.aside);
        gui.run.Tick();
    }
}

TEST(GuiRestingFrameTest, ALabelRestingForFramesDrawsItsNewTextTheFrameAfter) {
    GuiRestingFrame gui;
    ASSERT_TRUE(gui.Start());
    Container* c = Gui::EGuiLabel::CreateLabelContainer(gui.root);
    auto* label = Gui::GetComponent<Gui::EGuiLabel>(c);
    ASSERT_NE(label, nullptr);
    label->SetText(false, u"ab");
    for (int i = 0; i < 4; ++i) {
        gui.run.Tick();
    }
    EXPECT_EQ(DrawnQuads(label), 2);
    // One glyph a letter: the quads follow each text in the frame after it.
    for (const std::u16string text : {u"abcdefgh", u"xyz", u"abcdefgh"}) {
        label->SetText(false, text);
        gui.run.Tick();
        EXPECT_EQ(DrawnQuads(label), static_cast<int>(text.size()));
        gui.run.Tick();
    }
}

// The collider's kept box covers the enabled rectangles below its container: a child's own
// enabled flag written straight into its value (which notifies nobody) shrinks and grows the
// box, and so the next frame's hit, both ways.
TEST(GuiRestingFrameTest, AChildDisabledByItsValueLeavesTheKeptBoxTheFrameAfter) {
    GuiRestingFrame gui;
    ASSERT_TRUE(gui.Start());
    Piece piece = gui.Build();
    // A 40 x 40 quad right of the widget, reaching out to x = 120.
    Container* child = Holder(piece.holder, 100, 0);
    auto* quad = new RestingQuad;
    quad->GetWidgetGroup().width.value = 40;
    quad->GetWidgetGroup().height.value = 40;
    child->AddComponent(quad);
    gui.run.Tick();
    gui.PointAt(Vector3(10, 10, 0));
    for (int i = 0; i < 3; ++i) {
        gui.run.Tick();
    }
    ASSERT_EQ(gui.PointAt(Vector3(110, 0, 0)), piece.holder) << "the box covers the child";
    struct Step {
        bool enabled;
        Container* hit;
    };
    // The pointer goes back and forth: the input tick casts only when it moved.
    for (const Step& step : {Step{false, nullptr}, Step{true, piece.holder}, Step{false, nullptr}}) {
        SCOPED_TRACE(step.enabled ? "enabled again" : "disabled");
        EXPECT_EQ(gui.PointAt(Vector3(10, 10, 0)), piece.holder);
        child->GetInstance().enabled.value = step.enabled;
        EXPECT_EQ(gui.PointAt(Vector3(110, 0, 0)), step.hit);
        // Frames resting after it keep the answer.
        EXPECT_EQ(gui.PointAt(Vector3(10, 10, 0)), piece.holder);
        EXPECT_EQ(gui.PointAt(Vector3(110, 0, 0)), step.hit);
    }
}
