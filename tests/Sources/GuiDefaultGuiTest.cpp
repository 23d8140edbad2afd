// The default GUI: built once in a scene without GUI and then found again, a perspective root
// never reused, a root without a panel completed, and a registered GUI-layer panel handed out.
#include <gtest/gtest.h>

#include <string>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRoot.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiPanel;
using Gui::EGuiRoot;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Each test runs in a fresh scene with one main view of 1280 x 720. The tests call
// CreateDefaultGui with different starting containers and then check which root, camera and panel
// exist.
class GuiDefaultGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals belong to a namespace and not to the fixture, so they outlive a test. They
        // are reset here and again in TearDown, so that no world or view carries over from one
        // test to the next.
        Globals::Reset();
        Gui::EGuiModuleInit();
        Globals::SetWorld(scene.world);
        view = scene.AddCamera(scene.Child());
        view->viewportWidth = 1280;
        view->viewportHeight = 720;
        Globals::SetMainView(view);
    }
    void TearDown() override {
        // The containers go while the globals still hold their world and view; the scene member
        // itself is destroyed only after TearDown.
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }
    // Counts by name and only among the direct children of the scene root. A GUI root built by
    // hand under another name adds nothing, so 0 means that no default root was built.
    int RootCount() {
        int count = 0;
        for (int i = 0; i < scene.root->GetChildCount(); ++i) {
            count += std::string(scene.root->GetChild(i)->GetName().GetText()) == "UI Root";
        }
        return count;
    }

    WorldTest::WorldScene scene;
    Scene::Camera* view = nullptr;
};

}  // namespace

TEST_F(GuiDefaultGuiTest, BuildsUiRootWithCameraAndPanelOnceThenFindsIt) {
    Container* top = scene.Child();
    EGuiPanel* panel = Gui::CreateDefaultGui(top);
    ASSERT_NE(panel, nullptr);
    Container* uiRoot = panel->owner;
    EXPECT_STREQ(uiRoot->GetName().GetText(), "UI Root");
    EXPECT_EQ(uiRoot->GetParentContainer(), scene.root.get());
    // The camera's layerFilter below is expected to be the same 8, so the two values have to
    // change together.
    EXPECT_EQ(uiRoot->GetInstance().layer.value, 8);
    auto* root = Gui::GetComponent<EGuiRoot>(uiRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetGroup().scalingStyle.value, Gui::ScalingFlexible);
    ASSERT_EQ(uiRoot->GetChildCount(), 1);
    Container* cameraHolder = uiRoot->GetChild(0);
    EXPECT_STREQ(cameraHolder->GetName().GetText(), "Camera");
    auto* camera = Gui::GetComponent<Scene::Camera>(cameraHolder);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(Gui::GetComponent<Gui::EGuiCamera>(cameraHolder), nullptr);
    // A focal length of 0 makes the camera orthographic, and the root can be reused only because
    // of it: the next test sets 35 and the root is passed over.
    EXPECT_EQ(camera->property.focalLength.value, 0.0f);
    EXPECT_EQ(camera->property.orthographicViewSize.value, 2.0f);
    EXPECT_EQ(camera->property.nearViewPlane.value, -10.0f);
    EXPECT_EQ(camera->property.farViewPlane.value, 10.0f);
    EXPECT_EQ(camera->property.layerFilter.value, 8);
    EXPECT_EQ(camera->property.renderOrder.value, 1.0f);
    EXPECT_EQ(camera->property.backgroundType.value, 0);

    // A second widget elsewhere finds the root through the enabled roots and gets the same panel.
    EXPECT_EQ(Gui::CreateDefaultGui(scene.Child()), panel);
    // Null is a valid start. There is no container to climb from, so the root has to come from the
    // enabled roots.
    EXPECT_EQ(Gui::CreateDefaultGui(nullptr), panel);
    EXPECT_EQ(RootCount(), 1);
}

// Each call finds only roots whose camera has focal length 35 and has to build another, so the
// count goes from 1 to 2 to 3.
TEST_F(GuiDefaultGuiTest, APerspectiveRootIsNeverReused) {
    EGuiPanel* first = Gui::CreateDefaultGui(nullptr);
    ASSERT_NE(first, nullptr);
    Gui::GetComponent<Scene::Camera>(first->owner->GetChild(0))->property.focalLength.value = 35.0f;
    EGuiPanel* second = Gui::CreateDefaultGui(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(RootCount(), 2);
    // The first root is still perspective, so after this line neither root can be reused.
    Gui::GetComponent<Scene::Camera>(second->owner->GetChild(0))->property.focalLength.value = 35.0f;
    EXPECT_NE(Gui::CreateDefaultGui(nullptr), second);
    EXPECT_EQ(RootCount(), 3);
}

// The root already has a child with a camera and an EGuiCamera, and lacks only the panel. The call
// still adds a camera child of its own, so the children go from 2 to 3.
TEST_F(GuiDefaultGuiTest, ARootWithoutPanelGetsACameraAndPanelEvenWithACamera) {
    Container* top = scene.Child();
    top->CreateComponent(EngineNames::EGuiRoot);
    Container* existing = scene.Child(top);
    scene.AddCamera(existing)->property.focalLength.value = 0.0f;  // orthographic: the root is used
    existing->CreateComponent(EngineNames::EGuiCamera);
    Container* widgetHolder = scene.Child(top);
    EGuiPanel* panel = Gui::CreateDefaultGui(widgetHolder);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->owner, top);
    ASSERT_EQ(top->GetChildCount(), 3);
    Container* added = nullptr;
    // The new child is found by ruling out the two known ones, so the test does not depend on
    // where it was inserted.
    for (int i = 0; i < 3; ++i) {
        Container* child = top->GetChild(i);
        if (child != existing && child != widgetHolder) {
            added = child;
        }
    }
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->GetName().GetText(), "Camera");
    EXPECT_NE(Gui::GetComponent<Gui::EGuiCamera>(added), nullptr);
    // Completed: the next call returns the same panel and builds nothing.
    EXPECT_EQ(Gui::CreateDefaultGui(widgetHolder), panel);
    EXPECT_EQ(top->GetChildCount(), 3);
    EXPECT_EQ(RootCount(), 0);
}

// No EGuiRoot exists here, so the call falls back to the registered panel instead of building a
// root.
TEST_F(GuiDefaultGuiTest, WithoutARootARegisteredGuiLayerPanelIsReturned) {
    Container* panelHolder = scene.Child();
    auto* panel = static_cast<EGuiPanel*>(panelHolder->CreateComponent(EngineNames::EGuiPanel));
    // The fallback needs a registered panel. A frame is run first, and the assertion stops the
    // test if that did not register it.
    Globals::AdvanceFrame();
    scene.world->Update();
    ASSERT_TRUE(panel->IsRegistered());
    Container* top = scene.Child();
    auto* group = static_cast<Scene::TransformGroup*>(top->GetComponent(0));
    // No axis starts at 1 and all three differ, so the checks below show that the call resets each
    // axis of the starting container's scale.
    group->SetLocalScale(3.0f, 4.0f, 5.0f);
    EXPECT_EQ(Gui::CreateDefaultGui(top), panel);
    EXPECT_EQ(group->transform.scale.value.x, 1.0f);
    EXPECT_EQ(group->transform.scale.value.y, 1.0f);
    EXPECT_EQ(group->transform.scale.value.z, 1.0f);
    EXPECT_EQ(RootCount(), 0);
}
