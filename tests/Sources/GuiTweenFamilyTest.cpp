// The twelve tweens: registration and initial values, what each writes into its target, the
// colour tween's Begin on the World clock, and targets destroyed while a tween still runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiRectTestSupport.h"
#include "GuiTweenTestSupport.h"
#include "GuiWidgetTestSupport.h"
#include "Scene/Camera.h"
#include "Scene/PropertyCamera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiTweens.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"

using namespace Tovra;
using namespace GuiTweenTest;
using Component::Container;
using GuiRectTest::FixedRect;
using GuiWidgetTest::QuadWidget;
using Math3D::Color;
using Math3D::Vector3;

namespace {

// Both colours are opaque and have no green, so a blend between them moves red down and blue up by
// the same share and leaves the rest alone.
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Relies on the transform group being component 0 of a container. The cast gives null for anything
// else, and the callers use the result unchecked.
Scene::TransformGroup* GroupOf(Container* c) {
    return dynamic_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

// The default tolerance suits values set or blended directly; the checks on values driven by the
// World clock pass a wider one, as elapsed time adds rounding of its own.
void ExpectColor(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Holds a ticking World with its scene. Tests either advance it with Frame, in milliseconds, to
// run a tween through its timing, or call ApplySample to check what one blend factor writes
// without any clock.
class GuiTweenFamilyTest : public ::testing::Test {
protected:
    // Makes the tween directly and hands it to the container, bypassing the creation by class name
    // that the first test covers. The pointer returned is for access; the tests do not delete it.
    template <class Tween>
    Tween* AddTween(Container* c) {
        auto* tween = new Tween;
        c->AddComponent(tween);
        return tween;
    }
    // The size is written before the widget joins the container, so it already has it when it is
    // first looked up or updated.
    QuadWidget* AddWidget(Container* c, int width = 100, int height = 100) {
        auto* widget = new QuadWidget;
        widget->GetWidgetGroup().width.value = width;
        widget->GetWidgetGroup().height.value = height;
        c->AddComponent(widget);
        return widget;
    }
    FixedRect* AddRect(Container* c) {
        auto* rect = new FixedRect;
        c->AddComponent(rect);
        return rect;
    }

    TweenScene world;
    // A shorthand for world.scene. It must stay declared after world, since members are
    // initialised in the order of their declaration.
    WorldTest::WorldScene& scene = world.scene;
};

}  // namespace

TEST_F(GuiTweenFamilyTest, EveryTweenIsMadeByItsClassNameInTheGuiGroup) {
    const char* names[] = {"EGuiTweenAlpha",  "EGuiTweenColor",     "EGuiTweenFill",     "EGuiTweenFOV",
                           "EGuiTweenHeight", "EGuiTweenOrthoSize", "EGuiTweenPosition", "EGuiTweenRotation",
                           "EGuiTweenScale",  "EGuiTweenTransform", "EGuiTweenVolume",   "EGuiTweenWidth"};
    Container* holder = scene.Child();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* made = dynamic_cast<Gui::EGuiTweener*>(holder->CreateComponent(BasicType::InternString(name)));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassName(), BasicType::InternString(name));
        EXPECT_TRUE(made->IsKindOf(BasicType::InternString(name)));
        EXPECT_TRUE(made->IsKindOf(EngineNames::EGuiBaseObject));
        EXPECT_TRUE(made->IsKindOf(EngineNames::RigidMesh));
        // The chain of class names skips the abstract base: the cast to it above succeeds, but
        // asking by its name says no. Code that looks for tweens by kind cannot use that name.
        EXPECT_FALSE(made->IsKindOf(BasicType::InternString("EGuiTweener")));
        EXPECT_EQ(made->style, Gui::TweenPingPong);
        EXPECT_EQ(made->rate, 1000.0f);
    }
    EXPECT_EQ(RuntimeClass::RuntimeContext::Instance()->GetTable()->Find("EGuiTweener"), nullptr)
        << "the abstract base is not registered";
}

// The tweens stand on the stack without a container, so their constructors must not need an owner,
// a widget or a camera.
TEST_F(GuiTweenFamilyTest, InitialStartAndEndValues) {
    Gui::EGuiTweenAlpha alpha;
    Gui::EGuiTweenColor color;
    Gui::EGuiTweenFill fill;
    Gui::EGuiTweenFOV fov;
    Gui::EGuiTweenHeight height;
    Gui::EGuiTweenWidth width;
    Gui::EGuiTweenOrthoSize ortho;
    Gui::EGuiTweenPosition position;
    Gui::EGuiTweenRotation rotation;
    Gui::EGuiTweenScale scale;
    Gui::EGuiTweenTransform transform;
    Gui::EGuiTweenVolume volume;
    EXPECT_EQ(alpha.from, 1.0f);
    EXPECT_EQ(alpha.to, 1.0f);
    ExpectColor(color.from, Color(1, 1, 1, 1));
    ExpectColor(color.to, Color(1, 1, 1, 1));
    EXPECT_EQ(fill.from, 1.0f);
    EXPECT_EQ(fov.from, 45.0f);
    EXPECT_EQ(fov.to, 45.0f);
    EXPECT_EQ(height.from, 100);
    EXPECT_EQ(width.to, 100);
    EXPECT_FALSE(height.tableStep.relayoutTable);
    EXPECT_EQ(ortho.from, 1.0f);
    ExpectVector(position.to, Vector3());
    EXPECT_FALSE(position.worldSpace);
    ExpectVector(rotation.from, Vector3());
    ExpectVector(scale.from, Vector3(1, 1, 1));
    ExpectVector(scale.to, Vector3(1, 1, 1));
    // The scale tween has two pairs of ends: the plain members it blends, which start at one, and
    // the properties in scaleGroup, which start at zero. Neither is a copy of the other.
    ExpectVector(scale.scaleGroup.from.value, Vector3());
    EXPECT_EQ(transform.GetTo(), nullptr);
    EXPECT_FALSE(transform.adoptOnFinish);
    EXPECT_EQ(volume.to, 1.0f);
}

TEST_F(GuiTweenFamilyTest, ColorBeginTurnsARedWidgetBlueOverHalfASecondThenStops) {
    Container* holder = scene.Child();
    QuadWidget* widget = AddWidget(holder);
    widget->SetColor(kRed, true);
    // The widget's first frame makes the default GUI; objects that join the World's update list
    // during an update may be updated twice in it, so the tween starts in a settled World.
    world.Frame(0);
    world.Frame(0);
    // Begin takes the start from the widget's present colour, sets the given end, switches the
    // style from the initial ping-pong to once and enables the tween. The widget must therefore
    // have its colour before this call.
    Gui::EGuiTweenColor* tween = Gui::EGuiTweenColor::Begin(holder, kBlue, 0.5f);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(Gui::GetComponent<Gui::EGuiTweenColor>(holder), tween);
    ExpectColor(tween->from, kRed);
    ExpectColor(tween->to, kBlue);
    EXPECT_EQ(tween->style, Gui::TweenOnce);
    EXPECT_TRUE(tween->IsEnabled());

    world.Frame(100);  // fixes the start, then moves by 0.1 s: a fifth of the way
    ExpectColor(widget->GetColor(), Color(0.8f, 0.0f, 0.2f, 1.0f), 1e-4f);
    // 0.3 s of 0.5 s have passed, a share of 0.6: red is 1 - 0.6 = 0.4 and blue is 0.6.
    world.Frame(200);
    ExpectColor(widget->GetColor(), Color(0.4f, 0.0f, 0.6f, 1.0f), 1e-4f);
    EXPECT_TRUE(tween->IsEnabled());
    world.Frame(200);  // half a second after the start
    ExpectColor(widget->GetColor(), kBlue);
    // The end colour is reached in the frame before; whether the tween is off by then is left
    // open, and it is checked after this further frame, which must not move the colour either.
    world.Frame(100);
    ExpectColor(widget->GetColor(), kBlue);
    EXPECT_FALSE(tween->IsEnabled());
    // A second Begin reuses the object's tween and starts from the widget's colour of the moment.
    EXPECT_EQ(Gui::EGuiTweenColor::Begin(holder, kRed, 1.0f), tween);
    ExpectColor(tween->from, kBlue);
    EXPECT_EQ(Gui::GetComponents<Gui::EGuiTweenColor>(holder).size(), 1u);
}

TEST_F(GuiTweenFamilyTest, ColorBeginWithoutDurationAppliesAtOnce) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        Container* holder = scene.Child();
        QuadWidget* widget = AddWidget(holder);
        widget->SetColor(kRed, true);
        // With zero or a negative duration there is no time to divide by: the end colour is
        // written within the call, no frame is needed, and the tween is left disabled with its
        // rate at the initial 1000.
        Gui::EGuiTweenColor* tween = Gui::EGuiTweenColor::Begin(holder, kBlue, duration);
        ASSERT_NE(tween, nullptr);
        ExpectColor(widget->GetColor(), kBlue);
        EXPECT_FALSE(tween->IsEnabled());
        EXPECT_EQ(tween->rate, 1000.0f);
    }
}

TEST_F(GuiTweenFamilyTest, ColorTweenWithoutAWidgetStartsFromOpaqueBlackAndChangesNothing) {
    Container* holder = scene.Child();
    QuadWidget* below = AddWidget(scene.Child(holder));
    below->SetColor(kRed, true);
    // The zero duration applies a sample at once, so this call already looks for the widget, finds
    // none on the holder itself and remembers that.
    Gui::EGuiTweenColor* tween = Gui::EGuiTweenColor::Begin(holder, kBlue, 0.0f);
    ASSERT_NE(tween, nullptr);
    ExpectColor(tween->from, Color(0, 0, 0, 1));
    EXPECT_EQ(tween->GetWidget(), nullptr);
    ExpectColor(below->GetColor(), kRed);  // a widget below the object is not the tween's
    // The lookup ran once: a widget added later is never found.
    QuadWidget* late = AddWidget(holder);
    late->SetColor(kRed, true);
    // Even a finishing sample at the end value does not look again. The size tweens behave
    // differently: they repeat the search for as long as they have no widget.
    tween->ApplySample(1.0f, true);
    ExpectColor(late->GetColor(), kRed);
}

TEST_F(GuiTweenFamilyTest, WidgetSizesRoundOnceAtTheEnd) {
    struct Case {
        bool height;
        int from, to;
        float v;
        int expected;
    };
    // The blend is done in floating point and rounded as a whole: 100 to 101 at 0.01 is 100.01, so
    // 100; 300 to 100 at 0.75 is 150; 10 to 30 at 0.25 is 15.
    const Case cases[] = {
        {true, 100, 101, 0.5f, 101},  // 100.5 rounds away from zero
        {true, 100, 101, 0.01f, 100},  {false, 100, 101, 0.5f, 101},
        {false, 300, 100, 0.75f, 150}, {true, 10, 30, 0.25f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.height ? "height " : "width ") << c.from << "->" << c.to << " at " << c.v);
        Container* holder = scene.Child();
        QuadWidget* widget = AddWidget(holder, 50, 50);
        // The two branches have unrelated pointer types, so one is cast to the shared base to give
        // the conditional a common type.
        Gui::GuiTweenWidgetSize* tween =
            c.height ? static_cast<Gui::GuiTweenWidgetSize*>(AddTween<Gui::EGuiTweenHeight>(holder))
                     : AddTween<Gui::EGuiTweenWidth>(holder);
        tween->from = c.from;
        tween->to = c.to;
        tween->tableStep.relayoutTable = true;
        tween->ApplySample(c.v, false);
        EXPECT_EQ(c.height ? widget->GetHeight() : widget->GetWidth(), c.expected);
        // The other dimension starts at 50 and must stay there, which would catch a height tween
        // that writes the width or the reverse.
        EXPECT_EQ(c.height ? widget->GetWidth() : widget->GetHeight(), 50);
        EXPECT_FALSE(tween->tableStep.relayoutTable) << "no table above: the switch turns off";
    }
}

TEST_F(GuiTweenFamilyTest, WidgetSizeTweenWithoutAWidgetKeepsItsValues) {
    Container* holder = scene.Child();
    auto* tween = AddTween<Gui::EGuiTweenHeight>(holder);
    tween->from = 3;
    // Capturing has nothing to read without a widget and so leaves both ends alone: 3 as set here,
    // and the initial 100.
    tween->CaptureStartValue();
    tween->CaptureEndValue();
    EXPECT_EQ(tween->from, 3);
    EXPECT_EQ(tween->to, 100);
    tween->tableStep.relayoutTable = true;
    tween->ApplySample(0.5f, false);
    EXPECT_TRUE(tween->tableStep.relayoutTable) << "nothing was applied, so no table step ran";
    // Searched again while none is found: a widget added later is taken.
    QuadWidget* widget = AddWidget(holder, 40, 40);
    tween->CaptureEndValue();
    EXPECT_EQ(tween->to, 40);
    // A sample at 1 writes the end value, which was just captured as 40. Had the earlier 100
    // survived, the height would show it.
    tween->ApplySample(1.0f, false);
    EXPECT_EQ(widget->GetHeight(), 40);
}

TEST_F(GuiTweenFamilyTest, FillKeepsItsValueWithinTheBarsRange) {
    struct Case {
        float from, to, v, stored;
    };
    // The stored fill is held between 0.01 and 1. A blend of 0.001 is raised to 0.01, 2 * 0.75 =
    // 1.5 is cut to 1, and a tween that ends at 0 stops at 0.01, so the fill never gets to exactly
    // zero here.
    const Case cases[] = {
        {0.0f, 1.0f, 0.001f, 0.01f},
        {0.0f, 1.0f, 0.5f, 0.5f},
        {0.0f, 2.0f, 0.75f, 1.0f},
        {1.0f, 0.0f, 1.0f, 0.01f},
    };
    Container* holder = scene.Child();
    auto* tween = AddTween<Gui::EGuiTweenFill>(holder);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << "->" << c.to << " at " << c.v);
        tween->from = c.from;
        tween->to = c.to;
        tween->ApplySample(c.v, false);
        EXPECT_FLOAT_EQ(tween->fillAmount, c.stored);
    }
    // The tween's own fillAmount is 0.01 after the last case, so reading 0 shows that the capture
    // asks the sprite and not the stored value.
    tween->CaptureStartValue();
    EXPECT_EQ(tween->from, 0.0f) << "without a sprite the current fill reads 0";
}

TEST_F(GuiTweenFamilyTest, FillDrivesTheFirstSpritesFillAmountWithoutItsChangeList) {
    Container* holder = scene.Child();
    auto* sprite = new Gui::EGuiTexture;
    holder->AddComponent(sprite);
    sprite->GetSpriteGroup().fillAmount.value = 0.25f;
    auto* tween = AddTween<Gui::EGuiTweenFill>(holder);
    tween->CaptureStartValue();
    EXPECT_FLOAT_EQ(tween->from, 0.25f) << "the start is the sprite's own fill";
    // The ends are set after the capture, which has just overwritten the start with 0.25.
    tween->to = 1.0f;
    tween->from = 0.0f;
    // Cleared by hand so that the check below can tell that the sample itself set it. The fill
    // amount is written straight into the property, so the flag is what makes the sprite rebuild
    // its geometry.
    sprite->dirty = false;
    tween->ApplySample(0.001f, false);
    EXPECT_FLOAT_EQ(sprite->GetSpriteGroup().fillAmount.value, 0.01f);
    EXPECT_TRUE(sprite->dirty) << "the sprite must fill again";
    tween->ApplySample(0.6f, false);
    EXPECT_FLOAT_EQ(sprite->GetSpriteGroup().fillAmount.value, 0.6f);
    tween->CaptureEndValue();
    EXPECT_FLOAT_EQ(tween->to, 0.6f);
}

TEST_F(GuiTweenFamilyTest, TransformWithoutATargetChangesAndCapturesNothing) {
    Container* object = scene.Child();
    GroupOf(object)->SetLocalPosition(1, 2, 3);
    auto* tween = AddTween<Gui::EGuiTweenTransform>(object);
    // The strictest case: adoption is asked for and a finishing sample follows, yet without a
    // target the tween must neither move the object, nor look up its group, nor record the start.
    // The start stays zero although the object is at (1, 2, 3).
    tween->adoptOnFinish = true;
    tween->ApplySample(0.5f, false);
    tween->ApplySample(1.0f, true);
    ExpectVector(GroupOf(object)->transform.position.value, Vector3(1, 2, 3));
    EXPECT_EQ(tween->GetGroup(), nullptr);
    ExpectVector(tween->startPosition, Vector3());
    EXPECT_EQ(object->GetParentContainer(), scene.root.get());
}

TEST_F(GuiTweenFamilyTest, TransformMovesTowardsItsTargetAndAdoptsOnlyOnTheFinishingSample) {
    world.Frame(0);
    Container* object = scene.Child();
    Container* target = scene.Child();
    GroupOf(target)->SetLocalPosition(4, 0, 0);
    GroupOf(target)->SetLocalScale(3, 3, 3);
    auto* tween = AddTween<Gui::EGuiTweenTransform>(object);
    tween->SetTo(GroupOf(target));
    tween->adoptOnFinish = true;
    // One second from the object's initial state, position 0 and scale 1. Half way the position is
    // half of 4 and the scale is halfway from 1 to 3, so both come to 2.
    tween->Restart(1.0f);
    world.Frame(500);
    ExpectVector(GroupOf(object)->GetPosition(), Vector3(2, 0, 0));
    ExpectVector(GroupOf(object)->transform.scale.value, Vector3(2, 2, 2));
    EXPECT_EQ(object->GetParentContainer(), scene.root.get());
    // The blend factor is 1 but the finish flag is false. Adoption, which makes the object a child
    // of the target, hangs on the flag and not on the value.
    tween->ApplySample(1.0f, false);
    EXPECT_EQ(object->GetParentContainer(), scene.root.get()) << "the end value alone does not adopt";
    // Brings the time to 1.1 s, past the end, so the tween itself sends the finishing sample,
    // adopts and switches off.
    world.Frame(600);
    EXPECT_FALSE(tween->IsEnabled());
    EXPECT_EQ(object->GetParentContainer(), target);
    // The start state was captured once: a restart begins where the object first was.
    ExpectVector(tween->startPosition, Vector3());
}

TEST_F(GuiTweenFamilyTest, LoopingTransformNeverAdopts) {
    world.Frame(0);
    Container* object = scene.Child();
    Container* target = scene.Child();
    auto* tween = AddTween<Gui::EGuiTweenTransform>(object);
    tween->SetTo(GroupOf(target));
    tween->adoptOnFinish = true;
    // A looping tween has no finishing sample, so the adoption asked for above never comes due:
    // after 2 s of frames it is still enabled and the object keeps its parent.
    tween->style = Gui::TweenLoop;
    for (int i = 0; i < 5; ++i) {
        world.Frame(400);
    }
    EXPECT_TRUE(tween->IsEnabled());
    EXPECT_EQ(object->GetParentContainer(), scene.root.get());
}

// The nested rect lies one level deeper than the second child's, but it is in the first child's
// branch, so a depth-first search meets it first. A search level by level would pick the other
// one, whose alpha must stay 1.
TEST_F(GuiTweenFamilyTest, AlphaWithoutAnOwnRectDrivesTheFirstRectFoundDepthFirst) {
    Container* object = scene.Child();
    Container* first = scene.Child(object);
    Container* nested = scene.Child(first);
    Container* second = scene.Child(object);
    FixedRect* nestedRect = AddRect(nested);
    FixedRect* secondRect = AddRect(second);
    auto* tween = AddTween<Gui::EGuiTweenAlpha>(object);
    tween->from = 1.0f;
    tween->to = 0.0f;
    tween->ApplySample(0.5f, false);
    EXPECT_EQ(tween->GetRect(), nestedRect);
    EXPECT_FLOAT_EQ(nestedRect->alpha, 0.5f);
    EXPECT_FLOAT_EQ(secondRect->alpha, 1.0f);
    // Set behind the tween's back, so the capture has to read the rect rather than reuse the last
    // sample's 0.5.
    nestedRect->alpha = 0.25f;
    tween->CaptureStartValue();
    EXPECT_FLOAT_EQ(tween->from, 0.25f);

    Container* own = scene.Child();
    FixedRect* ownRect = AddRect(own);
    AddRect(scene.Child(own));
    auto* ownTween = AddTween<Gui::EGuiTweenAlpha>(own);
    EXPECT_EQ(ownTween->GetRect(), ownRect) << "the object's own rect comes first";
}

// The blend half way between the ends is (12, 2, 2) in either space. The same sample is applied
// locked and then unlocked, which shows that the lock is what held the object at (1, 1, 1).
TEST_F(GuiTweenFamilyTest, PositionOnALockedContainerMovesNothing) {
    for (bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        Container* parent = scene.Child();
        GroupOf(parent)->SetLocalPosition(10, 0, 0);
        Container* object = scene.Child(parent);
        GroupOf(object)->SetLocalPosition(1, 1, 1);
        auto* tween = AddTween<Gui::EGuiTweenPosition>(object);
        tween->worldSpace = worldSpace;
        tween->from = Vector3(10, 0, 0);
        tween->to = Vector3(14, 4, 4);
        object->GetInstance().locked.value = true;
        tween->ApplySample(0.5f, false);
        ExpectVector(GroupOf(object)->transform.position.value, Vector3(1, 1, 1));
        object->GetInstance().locked.value = false;
        tween->ApplySample(0.5f, false);
        // (12, 2, 2) is a world position 2 units right of the parent, else a local one.
        ExpectVector(GroupOf(object)->transform.position.value,
                     worldSpace ? Vector3(2, 2, 2) : Vector3(12, 2, 2));
        // Reads the position back in the space the tween works in, so both cases give (12, 2, 2)
        // although the local positions differ.
        tween->CaptureEndValue();
        ExpectVector(tween->to, Vector3(12, 2, 2));
    }
}

TEST_F(GuiTweenFamilyTest, ScaleSetsTheLocalScaleAndKeepsItsStartWhenDisabled) {
    Container* object = scene.Child();
    auto* tween = AddTween<Gui::EGuiTweenScale>(object);
    tween->from = Vector3(1, 1, 1);
    tween->to = Vector3(3, 3, 3);
    tween->ApplySample(0.5f, false);
    ExpectVector(GroupOf(object)->transform.scale.value, Vector3(2, 2, 2));
    // Set by hand because no frame has run. Disabling must keep the mark on the scale tween, while
    // the colour tween below loses it, so the two differ in what they remember when enabled again.
    tween->started = true;
    tween->SetEnabled(false);
    EXPECT_TRUE(tween->started);
    auto* color = AddTween<Gui::EGuiTweenColor>(object);
    color->started = true;
    color->SetEnabled(false);
    EXPECT_FALSE(color->started);
    // "From" and "To" are properties of their own; they do not seed the tween.
    tween->scaleGroup.from.value = Vector3(5, 5, 5);
    // Assigning the value directly raises no event, so the event is raised here; a handler that
    // copied the property into the tween would be caught by the next check.
    tween->scaleGroup.from.changed.Invoke(&tween->scaleGroup.from);
    ExpectVector(tween->from, Vector3(1, 1, 1));
    ExpectVector(tween->scaleGroup.from.value, Vector3(5, 5, 5));
}

TEST_F(GuiTweenFamilyTest, OrthographicSizeIsWrittenIntoTheCamera) {
    Container* object = scene.Child();
    Scene::Camera* camera = scene.AddCamera(object);
    auto* tween = AddTween<Gui::EGuiTweenOrthoSize>(object);
    tween->from = 1.0f;
    tween->to = 3.0f;
    tween->ApplySample(0.5f, false);
    EXPECT_FLOAT_EQ(camera->GetProperty().orthographicViewSize.value, 2.0f);
    // Capturing reads the camera, which the sample has just set to 1 + (3 - 1) * 0.5 = 2.
    tween->CaptureStartValue();
    EXPECT_FLOAT_EQ(tween->from, 2.0f);
}

TEST_F(GuiTweenFamilyTest, FieldOfViewRotationAndVolumeApplyNothing) {
    Container* object = scene.Child();
    Scene::Camera* camera = scene.AddCamera(object);
    // Identity, with w = 1. A rotation half way to 90 degrees about x would bring w down to about
    // 0.92, so an applied sample could not go unnoticed.
    GroupOf(object)->SetLocalRotation(0, 0, 0, 1);
    const float focal = camera->GetProperty().focalLength.value;
    auto* fov = AddTween<Gui::EGuiTweenFOV>(object);
    auto* rotation = AddTween<Gui::EGuiTweenRotation>(object);
    auto* volume = AddTween<Gui::EGuiTweenVolume>(object);
    fov->to = 90.0f;
    rotation->to = Vector3(90, 0, 0);
    for (float v : {0.5f, 1.0f}) {
        fov->ApplySample(v, v == 1.0f);
        rotation->ApplySample(v, v == 1.0f);
        volume->ApplySample(v, v == 1.0f);
    }
    // The camera is found, so the unchanged focal length is not merely the result of a failed
    // lookup.
    EXPECT_EQ(fov->GetCamera(), camera);
    EXPECT_EQ(camera->GetProperty().focalLength.value, focal);
    EXPECT_EQ(GroupOf(object)->GetLocalRotation().w, 1.0f);
    // These captures do write: the current value reads as 0 for both, replacing the initial 45 and
    // 1.
    fov->CaptureStartValue();
    volume->CaptureEndValue();
    EXPECT_EQ(fov->from, 0.0f);
    EXPECT_EQ(volume->to, 0.0f);
}

// Tweens keep pointers to objects they do not own. All four first run a frame so that they hold
// their targets; then the targets are destroyed and the World goes on, which would use freed
// memory if a pointer were kept.
TEST_F(GuiTweenFamilyTest, DestroyedTargetsAreNotUsedByRunningTweens) {
    world.Frame(0);
    Container* holder = scene.Child();
    QuadWidget* widget = AddWidget(holder);
    widget->SetColor(kRed, true);
    Gui::EGuiTweenColor* color = Gui::EGuiTweenColor::Begin(holder, kBlue, 1.0f);
    auto* height = AddTween<Gui::EGuiTweenHeight>(holder);
    height->style = Gui::TweenLoop;
    height->to = 200;
    Container* target = scene.Child();
    auto* transform = AddTween<Gui::EGuiTweenTransform>(holder);
    transform->SetTo(GroupOf(target));
    transform->style = Gui::TweenLoop;
    auto* alpha = AddTween<Gui::EGuiTweenAlpha>(holder);
    alpha->style = Gui::TweenLoop;
    alpha->to = 0.0f;
    world.Frame(100);
    ASSERT_EQ(color->GetWidget(), widget);
    ASSERT_EQ(height->GetWidget(), widget);
    // A widget is also a rect, so three tweens point to the same object, and its removal must
    // clear all three references.
    ASSERT_EQ(alpha->GetRect(), widget);

    // The widget and the transform's target go while the tweens run.
    int widgetIndex = -1;
    // Components are removed by index, so the widget's place is searched for. The index stays -1
    // if it is not there.
    for (int i = 0; i < holder->GetComponentCount(); ++i) {
        widgetIndex = holder->GetComponent(i) == widget ? i : widgetIndex;
    }
    ASSERT_TRUE(holder->RemoveComponentAt(widgetIndex));
    scene.root->RemoveChildAt(scene.root->FindChildIndex(target));
    // The time reaches 0.5 s of the colour tween's 1 s, so it is still running while its widget is
    // gone and does meet the missing target.
    for (int i = 0; i < 4; ++i) {
        world.Frame(100);
    }
    EXPECT_EQ(color->GetWidget(), nullptr);
    EXPECT_EQ(alpha->GetRect(), nullptr);
    EXPECT_EQ(transform->GetTo(), nullptr);
    EXPECT_EQ(height->GetWidget(), nullptr);
    EXPECT_TRUE(height->IsEnabled());
    // The height tween searches again and takes a new widget.
    QuadWidget* replacement = AddWidget(holder, 100, 100);
    // The one frame covers both steps: the tween finds the new widget and writes a blend from 100
    // towards 200, so the height has left its initial 100.
    world.Frame(100);
    EXPECT_EQ(height->GetWidget(), replacement);
    EXPECT_NE(replacement->GetHeight(), 100);
}

// Not on the fixture, because the World that saves has to be gone before the loading starts; the
// bytes, declared outside the block, are all that passes between the two.
TEST(GuiTweenRecordTest, SceneRoundTripKeepsTheTweensAndTheScaleTweensProperties) {
    std::vector<uint8_t> bytes;
    {
        TweenScene world;
        Container* holder = world.scene.Child();
        holder->Rename("Tweened");
        auto* scale =
            dynamic_cast<Gui::EGuiTweenScale*>(holder->CreateComponent(EngineNames::EGuiTweenScale));
        ASSERT_NE(scale, nullptr);
        scale->scaleGroup.from.value = Vector3(1, 2, 3);
        scale->scaleGroup.to.value = Vector3(4, 5, 6);
        scale->to = Vector3(9, 9, 9);  // a plain member: not stored
        ASSERT_NE(holder->CreateComponent(EngineNames::EGuiTweenColor), nullptr);
        FileIO::MemFile memory;
        FileIO::Archive ar(&memory);
        ASSERT_TRUE(world.scene.root->Save(ar));
        bytes.resize(static_cast<size_t>(memory.GetSize()));
        // Saving leaves the position at the end, so without rewinding there would be nothing to
        // read. The buffer was sized just before, since read writes into existing elements.
        memory.Rewind();
        memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Clears the GUI's global state left by the first World, so the loaded scene does not meet
    // anything from it.
    Gui::EGuiGlobals::Reset();
    Container fresh;
    fresh.SetRootContainer(&fresh);
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    ASSERT_TRUE(fresh.Load(ar));
    ASSERT_EQ(fresh.GetChildCount(), 1);
    Container* holder = fresh.GetChild(0);
    auto* scale = Gui::GetComponent<Gui::EGuiTweenScale>(holder);
    ASSERT_NE(scale, nullptr);
    ExpectVector(scale->scaleGroup.from.value, Vector3(1, 2, 3));
    ExpectVector(scale->scaleGroup.to.value, Vector3(4, 5, 6));
    // Back at the constructor's value rather than the 9 set before saving, while both properties
    // keep theirs.
    ExpectVector(scale->to, Vector3(1, 1, 1));
    EXPECT_NE(Gui::GetComponent<Gui::EGuiTweenColor>(holder), nullptr);
    // The loaded components go first and the global state is reset after them, so that it is not
    // left holding anything they registered.
    fresh.RemoveAllChildren();
    Gui::EGuiGlobals::Reset();
}
