// The GUI ray cast through an orthographic GUI camera: raycast depth across panels, clipping,
// hidden and disabled colliders, the single-hit shortcut, event types and the edges of the view.
#include <gtest/gtest.h>

#include <functional>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiRaycast.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiCamera;
using GuiWidgetTest::QuadWidget;
using Math3D::Vector2;
using Math3D::Vector3;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class GuiRaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        Container* holder = gui.scene.Child();
        view = gui.scene.AddCamera(holder);
        view->property.focalLength.value = 0.0f;
        view->property.orthographicViewSize.value = 400.0f;
        view->property.nearViewPlane.value = 0.1f;
        view->property.farViewPlane.value = 100.0f;
        view->viewportWidth = kWidth;
        view->viewportHeight = kHeight;
        auto* group = static_cast<Scene::TransformGroup*>(holder->GetComponent(0));
        group->SetLocalPosition(0.0f, 0.0f, -10.0f);
        group->UpdateWorldMatrix();
        camera = static_cast<EGuiCamera*>(holder->CreateComponent(EngineNames::EGuiCamera));
        Gui::EGuiGlobals::SetMainView(view);
        view->SetupView(kWidth, kHeight);
    }

    // A widget with a collider on its own container below parent (else below a panel of its own,
    // so that no default GUI is built), centred at (x, y).
    QuadWidget* Widget(Container* parent, float x, float y, int depth = 0, int size = 40) {
        if (parent == nullptr) {
            parent = gui.AddPanel()->owner;
        }
        QuadWidget* widget = gui.AddWidget(parent, size, size);
        widget->GetWidgetGroup().depth.value = depth;
        auto* group = static_cast<Scene::TransformGroup*>(widget->owner->GetComponent(0));
        group->SetLocalPosition(x, y, 0.0f);
        widget->owner->CreateComponent(EngineNames::EGuiCollider);
        return widget;
    }
    // The pixel of a world point (y downwards).
    Vector2 PixelOf(const Vector3& world) {
        const Vector3 ndc = Gui::WorldToNdc(view, world);
        return Vector2((ndc.x + 1.0f) * 0.5f * kWidth, (1.0f - (ndc.y + 1.0f) * 0.5f) * kHeight);
    }
    // What the ray cast finds at the world point; null when nothing is accepted.
    Container* HitAt(const Vector3& world) {
        gui.Frame();
        return EGuiCamera::RaycastPointer(PixelOf(world)) ? Gui::EventState().rayHitObject : nullptr;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    Scene::Camera* view = nullptr;
    EGuiCamera* camera = nullptr;
};

}  // namespace

TEST_F(GuiRaycastTest, PanelDepthTimesThousandPlusDepthDecides) {
    Gui::EGuiPanel* high = gui.AddPanel();
    Gui::EGuiPanel* low = gui.AddPanel();
    high->GetPanelGroup().panelDepth.value = 1;
    QuadWidget* first = Widget(high->owner, 0, 0, 0);
    QuadWidget* second = Widget(low->owner, 5, 0, 999);
    const Vector3 overlap(2, 0, 0);
    struct Case {
        int secondDepth;
        QuadWidget* expected;
    } cases[] = {{999, first}, {1000, first}, {1001, second}, {0, first}};
    for (const Case& c : cases) {
        second->GetWidgetGroup().depth.value = c.secondDepth;
        EXPECT_EQ(HitAt(overlap), c.expected->owner) << c.secondDepth;
    }
    EXPECT_EQ(Gui::CalculateRaycastDepth(first->owner), 1000);
    // Only the second lies here: a single hit.
    EXPECT_EQ(HitAt(Vector3(23, 0, 0)), second->owner);
    EXPECT_EQ(HitAt(Vector3(80, 0, 0)), nullptr);
}

TEST_F(GuiRaycastTest, AClippedTopWidgetYieldsTheNext) {
    Gui::EGuiPanel* clip = gui.AddPanel(nullptr, Gui::ClipSoft);
    clip->GetPanelGroup().panelDepth.value = 2;
    clip->GetPanelGroup().clipRange.value = Math3D::Vector4(-20, 0, 10, 40);  // x -25 .. -15
    Gui::EGuiPanel* open = gui.AddPanel();
    QuadWidget* top = Widget(clip->owner, 0, 0);
    QuadWidget* below = Widget(open->owner, 0, 0);
    EXPECT_EQ(HitAt(Vector3(-18, 0, 0)), top->owner);
    EXPECT_EQ(HitAt(Vector3(5, 0, 0)), below->owner);
    // ConstrainButDontClip and None never hide; an all but transparent panel hides its widgets.
    for (int clipType : {Gui::ClipConstrainButDontClip, Gui::ClipNone}) {
        clip->GetPanelGroup().clipType.value = clipType;
        EXPECT_EQ(HitAt(Vector3(5, 0, 0)), top->owner) << clipType;
    }
    clip->GetPanelGroup().panelAlpha.value = 0.0005f;
    EXPECT_EQ(HitAt(Vector3(5, 0, 0)), below->owner);
}

TEST_F(GuiRaycastTest, DisabledAndInactiveCollidersAreNeverHit) {
    QuadWidget* widget = Widget(nullptr, 0, 0);
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), widget->owner);
    Gui::GetComponent<Gui::EGuiCollider>(widget->owner)->SetEnabled(false);
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), nullptr);
    Gui::GetComponent<Gui::EGuiCollider>(widget->owner)->SetEnabled(true);

    Container* parent = gui.scene.Child(gui.AddPanel()->owner);
    QuadWidget* nested = Widget(parent, 60, 0);
    EXPECT_EQ(HitAt(Vector3(60, 0, 0)), nested->owner);
    parent->GetInstance().enabled.value = false;
    EXPECT_EQ(HitAt(Vector3(60, 0, 0)), nullptr);
}

TEST_F(GuiRaycastTest, ASingleHitSkipsTheDepthTestTwoDropADisabledOne) {
    // A bare collider over a container whose only widget is disabled.
    Container* holder = gui.scene.Child(gui.AddPanel()->owner);
    QuadWidget* inner = gui.AddWidget(holder, 40, 40);
    holder->CreateComponent(EngineNames::EGuiCollider);
    inner->SetEnabled(false);
    gui.Frame();
    EXPECT_EQ(Gui::CalculateRaycastDepth(holder), Gui::kNoRaycastDepth);
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), holder);
    QuadWidget* other = Widget(nullptr, 10, 0);
    EXPECT_EQ(HitAt(Vector3(5, 0, 0)), other->owner);
}

TEST_F(GuiRaycastTest, OnlyUi3dCamerasHitButEveryCameraBecomesTheEventCamera) {
    QuadWidget* widget = Widget(nullptr, 0, 0);
    for (int type : {Gui::EventWorld3D, Gui::EventWorld2D, Gui::EventUI2D}) {
        camera->GetGroup().eventType.value = type;
        Gui::EventState().eventCamera = nullptr;
        EXPECT_EQ(HitAt(Vector3(0, 0, 0)), nullptr) << type;
        EXPECT_EQ(Gui::EventState().eventCamera, view) << type;
    }
    camera->GetGroup().eventType.value = Gui::EventUI3D;
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), widget->owner);
}

TEST_F(GuiRaycastTest, TheFarCornerPixelIsInsideOneFurtherIsOutside) {
    QuadWidget* cover = Widget(nullptr, 0, 0, 0, 2000);
    gui.Frame();
    EXPECT_TRUE(EGuiCamera::RaycastPointer(Vector2(kWidth, kHeight)));
    EXPECT_EQ(Gui::EventState().rayHitObject, cover->owner);
    EXPECT_TRUE(EGuiCamera::RaycastPointer(Vector2(0, 0)));
    EXPECT_FALSE(EGuiCamera::RaycastPointer(Vector2(kWidth + 1, kHeight)));
    EXPECT_FALSE(EGuiCamera::RaycastPointer(Vector2(kWidth, kHeight + 1)));
    EXPECT_FALSE(EGuiCamera::RaycastPointer(Vector2(-1, 0)));
}

TEST_F(GuiRaycastTest, CurrentTouchFallsThroughWhenNothingIsHit) {
    QuadWidget* widget = Widget(nullptr, 0, 0);
    gui.Frame();
    Gui::EGuiMouseOrTouch& left = Gui::MouseRecord(0);
    left.position = PixelOf(Vector3(0, 0, 0));
    EGuiCamera::RaycastCurrentTouch();
    EXPECT_EQ(left.currentObject, widget->owner);
    left.position = PixelOf(Vector3(90, 0, 0));
    EGuiCamera::RaycastCurrentTouch();
    EXPECT_EQ(left.lastObject, widget->owner);
    EXPECT_EQ(left.currentObject, Gui::EventState().fallThroughObject);
    EXPECT_EQ(Gui::EventState().rayHitObject, left.currentObject);
    EXPECT_EQ(Gui::EventState().pointerPosition.x, left.position.x);
}

// A collider hit once, then removed, disabled, hidden, moved or resized: the next ray cast answers
// for the scene as it is now, never from what an earlier frame found.
TEST_F(GuiRaycastTest, AChangedColliderIsSeenByTheNextRaycast) {
    const auto removeCollider = [](QuadWidget* w) {
        auto* collider = Gui::GetComponent<Gui::EGuiCollider>(w->owner);
        for (int i = 0; i < w->owner->GetComponentCount(); ++i) {
            if (w->owner->GetComponent(i) == collider) {
                w->owner->RemoveComponentAt(i);
                return;
            }
        }
    };
    const auto moveTo = [](QuadWidget* w, float x) {
        static_cast<Scene::TransformGroup*>(w->owner->GetComponent(0))->SetLocalPosition(x, 0.0f, 0.0f);
    };
    struct Case {
        const char* name;
        std::function<void(QuadWidget*)> change;
        float probeX;
        bool hit;
    } cases[] = {
        {"collider removed", removeCollider, 0, false},
        {"container removed", [](QuadWidget* w) { w->owner->GetParentContainer()->RemoveChildAt(0); }, 0,
         false},
        {"collider disabled",
         [](QuadWidget* w) { Gui::GetComponent<Gui::EGuiCollider>(w->owner)->SetEnabled(false); }, 0, false},
        {"container disabled", [](QuadWidget* w) { w->owner->GetInstance().enabled.value = false; }, 0,
         false},
        {"parent disabled",
         [](QuadWidget* w) { w->owner->GetParentContainer()->GetInstance().enabled.value = false; }, 0,
         false},
        {"hidden", [](QuadWidget* w) { w->SetAlpha(0.0f, true); }, 0, false},
        {"moved away", [&](QuadWidget* w) { moveTo(w, 70); }, 0, false},
        {"moved here", [&](QuadWidget* w) { moveTo(w, 70); }, 70, true},
        {"shrunk", [](QuadWidget* w) { w->SetSize(10, 10); }, 15, false},
        {"grown", [](QuadWidget* w) { w->SetSize(100, 100); }, 45, true},
    };
    for (const Case& c : cases) {
        QuadWidget* widget = Widget(nullptr, 0, 0);
        Container* panel = widget->owner->GetParentContainer();
        ASSERT_EQ(HitAt(Vector3(0, 0, 0)), widget->owner) << c.name;
        EXPECT_EQ(HitAt(Vector3(c.probeX, 0, 0)) != nullptr, c.probeX == 0 || c.probeX == 15) << c.name;
        c.change(widget);
        Container* found = HitAt(Vector3(c.probeX, 0, 0));
        EXPECT_EQ(found != nullptr, c.hit) << c.name;
        if (c.hit) {
            EXPECT_EQ(found, widget->owner) << c.name;
        }
        // Out of the way of the next case.
        panel->GetInstance().enabled.value = false;
    }
}
