// The panel and position springs stepped on the World clock: the spring factor per frame, the
// arrival jump and self-disabling, the one-second cap, strength 0, the fixed arrival threshold in
// local and world space, and Begin.
#include <gtest/gtest.h>

#include <cmath>

#include "GuiTweenTestSupport.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiSpringMotion.h"

using namespace Tovra;
using namespace GuiTweenTest;
using Component::Container;
using Math3D::Vector3;

namespace {

// Steps the springs with frames of a chosen number of milliseconds and checks where the object
// ends up. Per millisecond a spring covers strength × 0.001 of the distance still left, so a frame
// leaves (1 - strength × 0.001) to the power of its milliseconds. A panel spring also shifts the
// panel's clip offset against the object's movement, while a position spring works on the object
// alone, in local or world space. On arrival a spring puts the object exactly on the target and
// disables itself, so the enabled flag tells the tests whether it is still moving.
Scene::TransformGroup* SpringGroupOf(Container* c) {
    return dynamic_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

float Distance(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class GuiSpringMotionTest : public ::testing::Test {
protected:
    // Runs a frame of zero length before any spring exists, so a test's first real frame is the
    // first one to move anything.
    void SetUp() override { world.Frame(0); }

    Gui::EGuiPanel* AddPanel(Container* c) {
        auto* panel = new Gui::EGuiPanel;
        c->AddComponent(panel);
        return panel;
    }
    Gui::EGuiSpringPanel* AddPanelSpring(Container* c, const Vector3& target, float strength) {
        auto* spring = new Gui::EGuiSpringPanel;
        // The settings go in before the spring joins the object, so it never runs a frame with
        // other values.
        spring->target = target;
        spring->strength = strength;
        c->AddComponent(spring);
        return spring;
    }
    Gui::EGuiSpringPosition* AddPositionSpring(Container* c, const Vector3& target, float strength,
                                               bool worldSpace) {
        auto* spring = new Gui::EGuiSpringPosition;
        spring->target = target;
        spring->strength = strength;
        spring->worldSpace = worldSpace;
        c->AddComponent(spring);
        return spring;
    }

    TweenScene world;
    // A shorthand into world. It has to stay declared after it, since members are initialised in
    // the order of their declaration.
    WorldTest::WorldScene& scene = world.scene;
};

}  // namespace

TEST_F(GuiSpringMotionTest, PanelSpringMovesTheFactorOfOneFrameAndTheClipOffsetOpposite) {
    Container* object = scene.Child();
    Gui::EGuiPanel* panel = AddPanel(object);
    Gui::EGuiSpringPanel* spring = AddPanelSpring(object, Vector3(100, -50, 0), 8.0f);
    world.Frame(16);
    // 1 - 0.992^16 of the way: about 12 %.
    const float factor = 1.0f - std::pow(0.992f, 16.0f);
    ASSERT_NEAR(factor, 0.1206f, 1e-3f);
    const Vector3 at = SpringGroupOf(object)->transform.position.value;
    EXPECT_NEAR(at.x, 100.0f * factor, 1e-3f);
    EXPECT_NEAR(at.y, -50.0f * factor, 1e-3f);
    // Object and offset move by equal and opposite amounts, about 12.06 and -12.06 here, which
    // keeps the clip window in place while the content slides.
    EXPECT_NEAR(panel->clipOffset.x, -100.0f * factor, 1e-3f);
    EXPECT_NEAR(panel->clipOffset.y, 50.0f * factor, 1e-3f);
    EXPECT_TRUE(spring->IsEnabled());
}

TEST_F(GuiSpringMotionTest, PanelSpringCloseToItsTargetJumpsOntoItAndStops) {
    Container* object = scene.Child();
    SpringGroupOf(object)->SetLocalPosition(0.05f, 0, 0);
    Gui::EGuiPanel* panel = AddPanel(object);
    Gui::EGuiSpringPanel* spring = AddPanelSpring(object, Vector3(0, 0, 0), 10.0f);
    // An ordinary step at strength 10 would cover about 15 % and leave roughly 0.043. Reaching
    // exactly 0 shows the jump, and the clip offset takes up the whole 0.05.
    world.Frame(16);
    EXPECT_EQ(SpringGroupOf(object)->transform.position.value.x, 0.0f);
    EXPECT_FALSE(spring->IsEnabled());
    EXPECT_NEAR(panel->clipOffset.x, 0.05f, 1e-6f);
    world.Frame(16);
    EXPECT_NEAR(panel->clipOffset.x, 0.05f, 1e-6f) << "a disabled spring must not move the offset again";
}

TEST_F(GuiSpringMotionTest, AFrameLongerThanOneSecondCountsAsOneSecond) {
    Container* object = scene.Child();
    AddPanel(object);
    AddPanelSpring(object, Vector3(100, 0, 0), 1.0f);
    // Capped at 1000 rounds the object reaches about 63.2. With all 2500 it would be near 91.8,
    // far outside the tolerance.
    world.Frame(2500);
    // 1000 rounds of 0.999, not 2500.
    EXPECT_NEAR(SpringGroupOf(object)->transform.position.value.x, 100.0f * (1.0f - std::pow(0.999f, 1000.0f)),
                0.05f);
}

TEST_F(GuiSpringMotionTest, StrengthZeroNeverMovesAndStaysEnabled) {
    Container* a = scene.Child();
    AddPanel(a);
    Gui::EGuiSpringPanel* panelSpring = AddPanelSpring(a, Vector3(10, 0, 0), 0.0f);
    Container* b = scene.Child();
    Gui::EGuiSpringPosition* positionSpring = AddPositionSpring(b, Vector3(10, 0, 0), 0.0f, false);
    // At strength 0 the part covered per frame is 1 - 1 = 0, however many frames run. The target
    // is 10 units away, so the springs do not count as arrived either and stay enabled.
    for (int i = 0; i < 5; ++i) {
        world.Frame(16);
    }
    EXPECT_EQ(SpringGroupOf(a)->transform.position.value.x, 0.0f);
    EXPECT_EQ(SpringGroupOf(b)->transform.position.value.x, 0.0f);
    EXPECT_TRUE(panelSpring->IsEnabled());
    EXPECT_TRUE(positionSpring->IsEnabled());
}

TEST_F(GuiSpringMotionTest, PanelSpringWithoutAPanelDoesNothing) {
    Container* object = scene.Child();
    // The object has a transform that could be moved, but the panel spring needs a panel too. It
    // waits, still enabled, and does not switch itself off.
    Gui::EGuiSpringPanel* spring = AddPanelSpring(object, Vector3(10, 0, 0), 8.0f);
    world.Frame(16);
    EXPECT_EQ(SpringGroupOf(object)->transform.position.value.x, 0.0f);
    EXPECT_TRUE(spring->IsEnabled());
}

TEST_F(GuiSpringMotionTest, PositionSpringStopsWithinTheThresholdFixedAtItsFirstUpdate) {
    struct Case {
        bool worldSpace;
        float threshold;
    };
    // 100 units away: 10,000 squared × 0.00001 locally, × 0.001 in world space.
    for (const Case& c : {Case{false, 0.1f}, Case{true, 10.0f}}) {
        SCOPED_TRACE(c.worldSpace ? "world space" : "local space");
        Container* parent = scene.Child();
        // Shifts the parent so that local and world positions differ by 5. A spring working in the
        // wrong space would miss its target.
        SpringGroupOf(parent)->SetLocalPosition(5, 0, 0);
        Container* object = scene.Child(parent);
        // Local target (100, 0, 0) is world (105, 0, 0).
        const Vector3 target = c.worldSpace ? Vector3(105, 0, 0) : Vector3(100, 0, 0);
        Gui::EGuiSpringPosition* spring = AddPositionSpring(object, target, 10.0f, c.worldSpace);
        // The share of the distance left after one frame of 16 ms at strength 10: 0.99^16, about
        // 0.851.
        const float keep = 1.0f - (1.0f - std::pow(0.99f, 16.0f));
        float before = 100.0f;
        float fixedThreshold = 0.0f;
        int frames = 0;
        // The frame limit ends the loop for a spring that never arrives. The assertion after it
        // then fails and the test does not hang.
        while (spring->IsEnabled() && frames < 1000) {
            const Vector3 from =
                c.worldSpace ? SpringGroupOf(object)->GetPosition() : SpringGroupOf(object)->transform.position.value;
            // Measured before the step, so after the loop it holds the distance at the start of
            // the arriving frame.
            before = Distance(from, target);
            world.Frame(16);
            ++frames;
            if (frames == 1) {
                fixedThreshold = spring->threshold;
                EXPECT_NEAR(fixedThreshold, c.threshold, c.threshold * 1e-3f);
            }
        }
        ASSERT_FALSE(spring->IsEnabled());
        // It stopped in the first frame whose step ended within the threshold's distance.
        const float limit = std::sqrt(c.threshold);
        // The threshold is a squared distance, so its root is the limit: about 0.316 locally and
        // 3.16 in world space. The last step ended within it, and the frame before had ended
        // outside it, so the spring stopped neither early nor late.
        EXPECT_LE(before * keep, limit * 1.001f);
        EXPECT_GT(before, limit);
        const Vector3 end =
            c.worldSpace ? SpringGroupOf(object)->GetPosition() : SpringGroupOf(object)->transform.position.value;
        EXPECT_NEAR(Distance(end, target), 0.0f, 1e-4f);
        // The threshold stays: a later, nearer target arrives at the first distance's scale.
        spring->target = c.worldSpace ? Vector3(105, 2, 0) : Vector3(100, 0.3f, 0);
        // Arrival disabled the spring, so it has to be switched on again. One step leaves 0.3 ×
        // 0.851 = 0.26 locally, inside 0.316, and 2 × 0.851 = 1.7 in world space, inside 3.16.
        // Limits taken from the new distances would be far smaller.
        spring->SetEnabled(true);
        world.Frame(16);
        EXPECT_EQ(spring->threshold, fixedThreshold) << "the threshold is fixed once";
        EXPECT_FALSE(spring->IsEnabled()) << "a new threshold from this distance would keep it moving";
    }
}

TEST_F(GuiSpringMotionTest, BeginCreatesOrRestartsTheObjectsSpring) {
    Container* object = scene.Child();
    AddPanel(object);
    Gui::EGuiSpringPanel* spring = Gui::EGuiSpringPanel::Begin(object, Vector3(4, 0, 0), 8.0f);
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(Gui::GetComponent<Gui::EGuiSpringPanel>(object), spring);
    EXPECT_TRUE(spring->IsEnabled());
    EXPECT_EQ(spring->strength, 8.0f);
    // Puts the spring in the state after a finished movement, with a callback attached, so the
    // second Begin has something to undo.
    spring->SetEnabled(false);
    bool called = false;
    spring->arrivalCallback = [&called] { called = true; };
    Gui::EGuiSpringPanel* again = Gui::EGuiSpringPanel::Begin(object, Vector3(0, 7, 0), 3.0f);
    // The existing spring is used again with the new target and strength. A second one on the same
    // object would pull against it.
    EXPECT_EQ(again, spring);
    EXPECT_TRUE(spring->IsEnabled());
    EXPECT_EQ(spring->target.y, 7.0f);
    EXPECT_EQ(spring->strength, 3.0f);
    // Restarting drops the previous callback, so a new movement does not report to whoever waited
    // for the old one.
    EXPECT_FALSE(static_cast<bool>(spring->arrivalCallback));
    EXPECT_EQ(Gui::EGuiSpringPanel::Begin(nullptr, Vector3(), 8.0f), nullptr);
}
