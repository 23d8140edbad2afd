// The GUI root: active height and pixel-size adjustment for each scaling style, the scale it
// gives its container, the anchor update that follows a change, Start's layer mask and the list
// of enabled roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Component/Property.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiRectTestSupport.h"
#include "Sources/GuiRoot.h"

using namespace Tovra;
using BasicType::InternString;
using Component::Container;
using Gui::EGuiRoot;
using Math3D::Vector3;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Each test gets a scene with one camera as the main view, 1280 by 720, and GUI globals reset both
// before and after it. Roots read the screen height from that camera, so a test changes the screen
// by writing to the camera's viewport fields.
class GuiRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        Gui::EGuiModuleInit();
        view = scene.AddCamera(scene.Child());
        Globals::SetMainView(view);
        // Writes through view, so it has to come after the camera is made.
        SetScreenHeight(720);
    }
    void TearDown() override {
        // The children go while the fixture's scene is still alive, and before the globals are
        // reset.
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }

    // Puts the width back to 1280 on each call, so a test that wants another width sets it after
    // this one.
    void SetScreenHeight(int height) {
        view->viewportWidth = 1280;
        view->viewportHeight = height;
    }
    EGuiRoot* AddRoot(Container* c) {
        return static_cast<EGuiRoot*>(c->CreateComponent(EngineNames::EGuiRoot));
    }
    // Steps the frame counter, then updates the world, which runs Start on new components and the
    // roots' scaling.
    void Frame() {
        Globals::AdvanceFrame();
        scene.world->Update();
    }

    WorldTest::WorldScene scene;
    Scene::Camera* view = nullptr;
};

bool IsActive(EGuiRoot* root) {
    const std::vector<EGuiRoot*>& roots = EGuiRoot::ActiveRoots();
    // Counts rather than finds: a root listed twice fails just as a missing one does.
    return std::count(roots.begin(), roots.end(), root) == 1;
}

}  // namespace

TEST_F(GuiRootTest, GroupDefaults) {
    EGuiRoot root;
    Gui::EGuiRootPropertyUI& group = root.GetGroup();
    EXPECT_STREQ(group.name.GetText(), "EGuiRoot");
    // keys and values run in parallel and follow the property order, so reordering the group's
    // properties fails here too.
    const char* const keys[] = {"Width", "Height", "MinHeight", "MaxHeight", "ScalingStyle"};
    const int values[] = {0, 1080, 1080, 1080, 0};
    ASSERT_EQ(group.GetPropertyCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(group.GetProperty(i)->name.GetText(), keys[i]);
        EXPECT_EQ(static_cast<Component::TypeInt*>(group.GetProperty(i)->value)->value, values[i]) << keys[i];
    }
    EXPECT_STREQ(root.GetClassName().GetText(), "EGuiRoot");
    EXPECT_TRUE(root.IsKindOf(InternString("EGuiBaseObject")));
    EXPECT_TRUE(EGuiRoot::IsKindOfClass(InternString("RigidMesh")));
    EXPECT_FALSE(EGuiRoot::IsKindOfClass(InternString("EGuiRect")));
}

// Styles 0 and 2 clamp the screen height between minHeight and maxHeight, while style 1 takes
// height as it is. The adjustment is active height over screen height: a 1500 screen with a
// maximum of 1200 gives 1200 / 1500 = 0.8. With the minimum 800 above the maximum 600, a 700
// screen gives 800, so the minimum wins.
TEST_F(GuiRootTest, ActiveHeightScaleAndAdjustmentTable) {
    struct Case {
        const char* name;
        int style, height, minHeight, maxHeight, screen;
        int activeHeight;
        float adjustment;
    };
    const Case cases[] = {
        {"defaults", 0, 1080, 1080, 1080, 720, 1080, 1.5f},
        {"flexible within range", 0, 1080, 600, 1200, 900, 900, 1.0f},
        {"flexible above range", 0, 1080, 600, 1200, 1500, 1200, 0.8f},
        {"on mobiles reads as flexible", 2, 1080, 600, 1200, 900, 900, 1.0f},
        {"on mobiles defaults", 2, 1080, 1080, 1080, 720, 1080, 1.5f},
        {"fixed size", 1, 768, 1080, 1080, 1080, 768, 768.0f / 1080.0f},
        {"min above max", 0, 1080, 800, 600, 700, 800, 800.0f / 700.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holders of earlier cases stay in the scene and are updated along with the new one, so
        // each case looks at its own holder only.
        Container* holder = scene.Child();
        EGuiRoot* root = AddRoot(holder);
        Gui::EGuiRootPropertyUI& group = root->GetGroup();
        group.scalingStyle.value = c.style;
        group.height.value = c.height;
        group.minHeight.value = c.minHeight;
        group.maxHeight.value = c.maxHeight;
        SetScreenHeight(c.screen);
        EXPECT_EQ(root->GetActiveScaling(), c.style == 2 ? 0 : c.style);
        EXPECT_EQ(root->GetActiveHeight(), c.activeHeight);
        EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(), c.adjustment);
        Frame();
        // The active height spans 2 units after scaling. The division matches the root's own to
        // the last bit, which the exact comparison below relies on.
        const float scale = 2.0f / static_cast<float>(c.activeHeight);
        EXPECT_EQ(WorldTest::GroupOf(holder)->transform.scale.value, Vector3(scale, scale, scale));
    }
    EXPECT_FLOAT_EQ(2.0f / 1080.0f, 0.0018518518f);
}

// The default minimum and maximum are both 1080, so the active height is 1080 on any screen: 1080
// / 2 = 540 and 1080 / 2160 = 0.5. With the fixed size it is 768 / 2 = 384.
TEST_F(GuiRootTest, AdjustmentForAGivenHeight) {
    EGuiRoot* root = AddRoot(scene.Child());
    // A height below 2 counts as 2.
    EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(1), 540.0f);
    EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(2), 540.0f);
    EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(2160), 0.5f);
    root->GetGroup().scalingStyle.value = Gui::ScalingFixedSize;
    root->GetGroup().height.value = 768;
    EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(1), 384.0f);
    // Without a main view the adjustment is 1.
    Globals::SetMainView(nullptr);
    EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(), 1.0f);
}

TEST_F(GuiRootTest, AScaleAlreadyInPlaceIsNotWrittenAndUpdatesAnchorsOnlyForANewViewSize) {
    Container* top = scene.Child();
    EGuiRoot* root = AddRoot(top);
    Container* anchorTarget = scene.Child(top);
    auto* rect = new GuiRectTest::FixedRect("rect");
    ASSERT_TRUE(scene.Child(top)->AddComponent(rect));
    // Anchoring on start applies the rectangle once by itself, so any count above 1 comes from the
    // root's ApplyScale.
    rect->GetGroup().updateAnchors.value = Gui::AnchorUpdateOnStart;
    auto& target = rect->GetGroup().anchorTargetObject;
    target.id = anchorTarget->GetId();
    // The id was written straight into the field, so the change callback is invoked by hand.
    ASSERT_TRUE(target.changed.Invoke(&target));
    Frame();
    Frame();
    ASSERT_EQ(rect->applied, 1);

    // Within float epsilon of 2/1080: nothing is written and the anchors stay.
    const float scale = 2.0f / 1080.0f;
    // The offset is below float epsilon (about 1.19e-7) but far above the spacing of floats near
    // 0.00185, so near is a distinct value and the exact comparison after the frame would show a
    // rewrite.
    const float near = scale + 1.0e-7f;
    WorldTest::GroupOf(top)->SetLocalScale(near, near, near);
    Frame();
    EXPECT_EQ(WorldTest::GroupOf(top)->transform.scale.value.x, near);
    EXPECT_EQ(rect->applied, 1);

    // A new screen height changes the scale, and every anchored rectangle is re-applied at once.
    SetScreenHeight(1200);
    // With the maximum still at 1080 the new height would be clamped to 1080 and the scale would
    // not change.
    root->GetGroup().maxHeight.value = 1200;
    root->ApplyScale(true);
    EXPECT_FLOAT_EQ(WorldTest::GroupOf(top)->transform.scale.value.x, 2.0f / 1200.0f);
    EXPECT_EQ(rect->applied, 2);
    // Without the anchor update only the scale changes.
    SetScreenHeight(1100);
    root->ApplyScale(false);
    EXPECT_FLOAT_EQ(WorldTest::GroupOf(top)->transform.scale.value.x, 2.0f / 1100.0f);
    EXPECT_EQ(rect->applied, 2);

    // A wider view of the same height keeps the scale and re-applies the anchors, once.
    view->viewportWidth = 1600;
    // Set directly because SetScreenHeight would put 1280 back.
    root->ApplyScale(true);
    EXPECT_FLOAT_EQ(WorldTest::GroupOf(top)->transform.scale.value.x, 2.0f / 1100.0f);
    EXPECT_EQ(rect->applied, 3);
    // Scale and view size are both as the last call left them, so the count stays at 3.
    root->ApplyScale(true);
    EXPECT_EQ(rect->applied, 3);
}

TEST_F(GuiRootTest, AZeroActiveHeightLeavesTheScale) {
    Container* holder = scene.Child();
    EGuiRoot* root = AddRoot(holder);
    // A minimum of 0 lets the screen height of 0 through the clamp; 2 / 0 would be no usable
    // scale, so the group keeps 1.
    root->GetGroup().minHeight.value = 0;
    SetScreenHeight(0);
    ASSERT_EQ(root->GetActiveHeight(), 0);
    Frame();
    EXPECT_EQ(WorldTest::GroupOf(holder)->transform.scale.value, Vector3(1.0f, 1.0f, 1.0f));
    // The fixed style reaches 0 by its own height, without the clamp or the screen.
    root->GetGroup().scalingStyle.value = Gui::ScalingFixedSize;
    root->GetGroup().height.value = 0;
    Frame();
    EXPECT_EQ(WorldTest::GroupOf(holder)->transform.scale.value, Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(GuiRootTest, StartPutsTheSceneRootOnTheGuiLayers) {
    scene.root->GetInstance().layer.value = 1;
    Container* holder = scene.Child();
    AddRoot(holder);
    Frame();
    // The layer changes on the scene root, not on the holder that carries the GUI root.
    EXPECT_EQ(scene.root->GetInstance().layer.value, 1001);
    EXPECT_FLOAT_EQ(WorldTest::GroupOf(holder)->transform.scale.value.y, 2.0f / 1080.0f);
}

TEST_F(GuiRootTest, ARootWithoutATransformGroupOnlySetsTheMask) {
    scene.root->GetInstance().layer.value = 1;
    Container* bare = new Container;
    scene.root->AppendChild(bare);
    EGuiRoot* root = AddRoot(bare);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetScaledGroup(), nullptr);
    Frame();
    Frame();
    EXPECT_EQ(scene.root->GetInstance().layer.value, 1001);
    // The GUI root is still the only component: it did not create a transform group for itself.
    EXPECT_EQ(bare->GetComponentCount(), 1);
    // Unattached, with no container at all, Awake and the update do nothing either.
    EGuiRoot loose;
    loose.Awake();
    loose.Start();
    loose.GuiUpdate();
    EXPECT_EQ(loose.GetScaledGroup(), nullptr);
}

TEST_F(GuiRootTest, ActiveRootsListEnabledRootsOnce) {
    // The list is shared by the whole process, so sizes are compared with what was there at the
    // start.
    const size_t before = EGuiRoot::ActiveRoots().size();
    Container* holder = scene.Child();
    EGuiRoot* root = AddRoot(holder);
    EXPECT_TRUE(IsActive(root));
    root->SetEnabled(false);
    EXPECT_FALSE(IsActive(root));
    root->SetEnabled(true);
    EXPECT_TRUE(IsActive(root));
    // Disabling the container takes the root off the list as well, though the root's own switch
    // stays on.
    holder->SetEnabledValue(false);
    EXPECT_FALSE(IsActive(root));
    holder->SetEnabledValue(true);
    EXPECT_TRUE(IsActive(root));
    EXPECT_EQ(EGuiRoot::ActiveRoots().size(), before + 1);
    {
        EGuiRoot loose;
        loose.OnEnable();
        loose.OnEnable();
        EXPECT_TRUE(IsActive(&loose));
    }
    // The loose root left the list when it was destroyed, with no OnDisable call from the test.
    EXPECT_EQ(EGuiRoot::ActiveRoots().size(), before + 1);
    ASSERT_TRUE(holder->RemoveComponentAt(holder->GetComponentCount() - 1));
    // Removal defers the delete, so the flush destroys the root before the list is measured.
    Component::Container::FlushDeferredDeletes();
    EXPECT_EQ(EGuiRoot::ActiveRoots().size(), before);
}
