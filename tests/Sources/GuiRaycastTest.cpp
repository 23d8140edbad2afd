// The GUI ray cast through an orthographic GUI camera: raycast depth across panels, clipping,
// hidden and disabled colliders, the single-hit shortcut, event types and the edges of the view.
#include <gtest/gtest.h>

#include <functional>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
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

// The viewport in pixels. PixelOf scales by the same two constants, so the camera setup and the
// pixel conversion must stay in step.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

class GuiRaycastTest : public ::testing::Test {
protected:
    // A focal length of 0 makes the view orthographic. The camera sits at z = -10 and the widgets
    // at z = 0, a distance of 10 that lies between the near plane at 0.1 and the far plane at 100.
    // The world matrix is updated before SetupView so that the view starts from the moved
    // position.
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
        // Only the local position is set here. The world matrix, and with it the collider's place,
        // is brought up to date by the frame that HitAt runs before it casts.
        group->SetLocalPosition(x, y, 0.0f);
        widget->owner->CreateComponent(EngineNames::EGuiCollider);
        return widget;
    }
    // The pixel of a world point (y downwards).
    Vector2 PixelOf(const Vector3& world) {
        const Vector3 ndc = Gui::WorldToNdc(view, world);
        // Normalized coordinates run from -1 to 1 with y upwards, pixels from 0 with y downwards,
        // hence the flip. The centre (0, 0) becomes pixel (100, 50).
        return Vector2((ndc.x + 1.0f) * 0.5f * kWidth, (1.0f - (ndc.y + 1.0f) * 0.5f) * kHeight);
    }
    // What the ray cast finds at the world point; null when nothing is accepted.
    Container* HitAt(const Vector3& world) {
        // The frame runs before each cast, so changes a test made since the last call are taken
        // up. The hit object is read only after a successful cast, so a leftover from an earlier
        // one is never returned.
        gui.Frame();
        return EGuiCamera::RaycastPointer(PixelOf(world)) ? Gui::EventState().rayHitObject : nullptr;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    Scene::Camera* view = nullptr;
    EGuiCamera* camera = nullptr;
};

}  // namespace

// The higher panel gives its widget 1 * 1000 + 0 = 1000. The second widget sits in a panel of
// depth 0, so its own depth is its whole score: 999 loses, 1001 wins, and at a tie of 1000 the
// first one is hit.
TEST_F(GuiRaycastTest, PanelDepthTimesThousandPlusDepthDecides) {
    Gui::EGuiPanel* high = gui.AddPanel();
    Gui::EGuiPanel* low = gui.AddPanel();
    high->GetPanelGroup().panelDepth.value = 1;
    QuadWidget* first = Widget(high->owner, 0, 0, 0);
    QuadWidget* second = Widget(low->owner, 5, 0, 999);
    // The widgets are 40 wide, so the first covers x -20..20 and the second -15..25. x = 2 lies in
    // both, 23 only in the second and 80 in neither.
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
    // Panel depth 2 puts the clipped widget far above the open one, so whenever the lower widget
    // is hit, it is because the upper one was rejected and not because it was outranked.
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
    // The clip type is still None from the last round of the loop, so nothing is clipped any more
    // and the low alpha alone must hide the widget.
    clip->GetPanelGroup().panelAlpha.value = 0.0005f;
    EXPECT_EQ(HitAt(Vector3(5, 0, 0)), below->owner);
}

TEST_F(GuiRaycastTest, DisabledAndInactiveCollidersAreNeverHit) {
    QuadWidget* widget = Widget(nullptr, 0, 0);
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), widget->owner);
    // Only the collider is switched off; the widget stays enabled and drawn, yet it can no longer
    // be hit.
    Gui::GetComponent<Gui::EGuiCollider>(widget->owner)->SetEnabled(false);
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), nullptr);
    Gui::GetComponent<Gui::EGuiCollider>(widget->owner)->SetEnabled(true);

    // The second half disables a container above the widget, while the widget and its collider
    // stay enabled themselves. At x = 60 the first widget, which covers -20..20, cannot be hit
    // instead.
    Container* parent = gui.scene.Child(gui.AddPanel()->owner);
    QuadWidget* nested = Widget(parent, 60, 0);
    EXPECT_EQ(HitAt(Vector3(60, 0, 0)), nested->owner);
    parent->GetInstance().enabled.value = false;
    EXPECT_EQ(HitAt(Vector3(60, 0, 0)), nullptr);
}

// Depth is only compared when there are several candidates. The holder has no raycast depth, since
// its only widget is disabled, but alone under the pointer it is still returned. Once a second
// collider overlaps it at x = 5, the depths are compared and the holder drops out.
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
        // Clearing the event camera in each round proves that this very cast set it, even though
        // the cast itself reports no hit.
        Gui::EventState().eventCamera = nullptr;
        EXPECT_EQ(HitAt(Vector3(0, 0, 0)), nullptr) << type;
        EXPECT_EQ(Gui::EventState().eventCamera, view) << type;
    }
    camera->GetGroup().eventType.value = Gui::EventUI3D;
    EXPECT_EQ(HitAt(Vector3(0, 0, 0)), widget->owner);
}

TEST_F(GuiRaycastTest, TheFarCornerPixelIsInsideOneFurtherIsOutside) {
    // The widget is far larger than the view, so each pixel in view hits it and a failed cast can
    // only come from the bounds test. The bounds include both ends: (0, 0) and (200, 100) are
    // inside, while 201, 101 and -1 are outside.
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
    // The record is held by reference, so the position written here is the one RaycastCurrentTouch
    // uses, and its results can be read back from the same record.
    left.position = PixelOf(Vector3(0, 0, 0));
    EGuiCamera::RaycastCurrentTouch();
    EXPECT_EQ(left.currentObject, widget->owner);
    // x = 90 is past the widget's edge at 20. The cast first moves the old current object to
    // lastObject and then stores the fall-through object as the current one, so the event state
    // never keeps the widget that was hit before.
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
    // Components are removed by index, so the collider's index is searched for first. The function
    // returns right after the removal, because the indices behind it have shifted.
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
    // probeX is chosen so that each change turns the answer round. The widget covers -20..20 at
    // first; shrunk to 10 it covers -5..5 and loses x = 15, grown to 100 it covers -50..50 and
    // gains x = 45.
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
        // The panel is fetched before the change, because one case takes the widget's container
        // out of it and the way up from the widget can't be relied on afterwards.
        Container* panel = widget->owner->GetParentContainer();
        ASSERT_EQ(HitAt(Vector3(0, 0, 0)), widget->owner) << c.name;
        // Casting at the probe point before the change makes sure there is an earlier answer that
        // could wrongly be kept. Of the probe points only 0 and 15 lie in the original -20..20.
        EXPECT_EQ(HitAt(Vector3(c.probeX, 0, 0)) != nullptr, c.probeX == 0 || c.probeX == 15) << c.name;
        c.change(widget);
        Container* found = HitAt(Vector3(c.probeX, 0, 0));
        EXPECT_EQ(found != nullptr, c.hit) << c.name;
        // The widget is only touched again when a hit is expected; in the case that removes its
        // container it may no longer exist.
        if (c.hit) {
            EXPECT_EQ(found, widget->owner) << c.name;
        }
        // Out of the way of the next case.
        panel->GetInstance().enabled.value = false;
    }
}

// Two widgets of one depth over each other, a before b below one panel: the first in tree order
// is hit. A tree change between frames reorders, re-parents, adds or hides them; the next ray cast
// answers for the tree as it is now, never from a list or box kept from an earlier frame.
TEST_F(GuiRaycastTest, TreeChangesReachTheNextRaycast) {
    struct Pair {
        Container* panel;
        QuadWidget* a;
        QuadWidget* b;
        Container* added;
    };
    const auto group = [](Container* c) { return static_cast<Scene::TransformGroup*>(c->GetComponent(0)); };
    const auto removeCollider = [](Container* c) {
        for (int i = 0; i < c->GetComponentCount(); ++i) {
            if (Gui::KindCast<Gui::EGuiCollider>(c->GetComponent(i)) != nullptr) {
                c->RemoveComponentAt(i);
                return;
            }
        }
    };
    // The values index the array of expected containers in the loop below, so both must keep the
    // same order, with kNone at the null entry.
    enum Expected { kNone, kA, kB, kAdded };
    struct Case {
        const char* name;
        std::function<void(Pair&)> change;
        float probeX;
        Expected expected;
    } cases[] = {
        {"a moved after b", [](Pair& p) { Gui::Reparent(p.a->owner, p.panel); }, 0, kB},
        {"b moved before a",
         [](Pair& p) {
             // The container is detached first, because it is still a child of the panel and
             // InsertChildAt is to give it a new place, not a second one.
             Gui::Reparent(p.b->owner, nullptr);
             p.panel->InsertChildAt(0, p.b->owner);
         },
         0, kB},
        {"a below a disabled container",
         [&](Pair& p) {
             Container* off = gui.scene.Child(p.panel);
             off->GetInstance().enabled.value = false;
             Gui::Reparent(p.a->owner, off);
         },
         0, kB},
        {"a below a moved container",
         [&](Pair& p) {
             // The container stands at x = 70 and a keeps its local offset of 0 below it, so a now
             // covers 50..90. b stays at 0 and can't answer for the probe at 70.
             Container* away = gui.scene.Child(p.panel);
             group(away)->SetLocalPosition(70.0f, 0.0f, 0.0f);
             Gui::Reparent(p.a->owner, away);
             group(p.a->owner)->UpdateWorldMatrix();
         },
         70, kA},
        {"panel moved", [&](Pair& p) { group(p.panel)->SetLocalPosition(70.0f, 0.0f, 0.0f); }, 70, kA},
        {"panel moved away", [&](Pair& p) { group(p.panel)->SetLocalPosition(70.0f, 0.0f, 0.0f); }, 0, kNone},
        {"a disabled and enabled again",
         [](Pair& p) {
             p.a->owner->GetInstance().enabled.value = false;
             p.a->owner->GetInstance().enabled.value = true;
         },
         0, kA},
        {"a's collider removed", [&](Pair& p) { removeCollider(p.a->owner); }, 0, kB},
        {"a's collider removed and made again",
         [&](Pair& p) {
             // The new collider is younger than b's, and a is still hit: among equal depths the
             // place in the tree decides, not the order in which colliders were made.
             removeCollider(p.a->owner);
             p.a->owner->CreateComponent(EngineNames::EGuiCollider);
         },
         0, kA},
        {"a hittable widget put first",
         [&](Pair& p) {
             // Widget adds the new container as the last child, where it would lose to a and b. It
             // is detached and put back at index 0, and noted in added so that the loop can expect
             // it.
             QuadWidget* first = Widget(p.panel, 0, 0);
             Gui::Reparent(first->owner, nullptr);
             p.panel->InsertChildAt(0, first->owner);
             p.added = first->owner;
         },
         0, kAdded},
        {"a anchored to a rectangle elsewhere",
         [&](Pair& p) {
             // The target gets no collider, so a hit at x = 70 can only come from a having
             // followed its anchors there.
             QuadWidget* target = gui.AddWidget(p.panel, 40, 40);
             group(target->owner)->SetLocalPosition(70.0f, 0.0f, 0.0f);
             p.a->SetAnchorTarget(target->GetMainGroup());
         },
         70, kA},
    };
    for (const Case& c : cases) {
        Pair pair{gui.AddPanel()->owner, nullptr, nullptr, nullptr};
        pair.a = Widget(pair.panel, 0, 0);
        pair.b = Widget(pair.panel, 0, 0);
        ASSERT_EQ(HitAt(Vector3(0, 0, 0)), pair.a->owner) << c.name;
        c.change(pair);
        // The array is filled after the change, because added is only set by the change itself.
        Container* const expected[] = {nullptr, pair.a->owner, pair.b->owner, pair.added};
        EXPECT_EQ(HitAt(Vector3(c.probeX, 0, 0)), expected[c.expected]) << c.name;
        // Out of the way of the next case.
        pair.panel->GetInstance().enabled.value = false;
    }
}

// A collider on a container without a rectangle of its own: its box covers the enabled
// rectangles below it, two widgets at x -50 and 50 (40 wide), so x 30 lies inside. Each change
// to those rectangles reaches the next ray cast.
TEST_F(GuiRaycastTest, ABoxFollowsTheRectanglesBelowItsCollider) {
    struct Holder {
        Container* panel;
        Container* holder;
        QuadWidget* right;
    };
    const auto group = [](Container* c) { return static_cast<Scene::TransformGroup*>(c->GetComponent(0)); };
    // The left widget covers -70..-30 and the right one 30..70, so the box reaches from -70 to 70.
    // Without the right one it ends at -30 and x = 30 is missed. Moved to 150 the right one
    // reaches 170, grown to 100 it reaches 100, and shrunk to 10 it ends at 55, so x = 60 is
    // missed.
    struct Case {
        const char* name;
        std::function<void(Holder&)> change;
        float probeX;
        bool hit;
    } cases[] = {
        {"unchanged", [](Holder&) {}, 30, true},
        {"right disabled", [](Holder& h) { h.right->owner->GetInstance().enabled.value = false; }, 30, false},
        {"right disabled and enabled again",
         [](Holder& h) {
             h.right->owner->GetInstance().enabled.value = false;
             h.right->owner->GetInstance().enabled.value = true;
         },
         30, true},
        {"right taken out", [](Holder& h) { Gui::Reparent(h.right->owner, h.panel); }, 30, false},
        {"right removed", [](Holder& h) { h.holder->RemoveChildAt(h.holder->IndexOfChild(h.right->owner)); },
         30, false},
        {"right moved", [&](Holder& h) { group(h.right->owner)->SetLocalPosition(150.0f, 0.0f, 0.0f); }, 160,
         true},
        {"right grown", [](Holder& h) { h.right->SetSize(100, 100); }, 95, true},
        {"right shrunk", [](Holder& h) { h.right->SetSize(10, 10); }, 60, false},
        {"a third added",
         [&](Holder& h) {
             QuadWidget* third = gui.AddWidget(h.holder, 40, 40);
             group(third->owner)->SetLocalPosition(150.0f, 0.0f, 0.0f);
         },
         160, true},
    };
    for (const Case& c : cases) {
        Holder h{gui.AddPanel()->owner, nullptr, nullptr};
        h.holder = gui.scene.Child(h.panel);
        // The collider is made before there is any rectangle below it, so its box has to pick up
        // both widgets that are added afterwards.
        h.holder->CreateComponent(EngineNames::EGuiCollider);
        QuadWidget* left = gui.AddWidget(h.holder, 40, 40);
        group(left->owner)->SetLocalPosition(-50.0f, 0.0f, 0.0f);
        h.right = gui.AddWidget(h.holder, 40, 40);
        group(h.right->owner)->SetLocalPosition(50.0f, 0.0f, 0.0f);
        ASSERT_EQ(HitAt(Vector3(30, 0, 0)), h.holder) << c.name;
        c.change(h);
        // The widgets have no colliders of their own, so a hit always names the holder, even where
        // the pointer is right over one of them.
        EXPECT_EQ(HitAt(Vector3(c.probeX, 0, 0)), c.hit ? h.holder : nullptr) << c.name;
        h.panel->GetInstance().enabled.value = false;
    }
}
