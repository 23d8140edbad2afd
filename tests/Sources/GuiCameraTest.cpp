// The GUI camera: its group, what it does to its scene camera, the list of enabled cameras, the
// fall-through object, the shared mouse records and its record (the scene camera stored inside).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiRecordTestSupport.h"
#include "Component/Property.h"
#include "Scene/Camera.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiRoot.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using BasicType::InternString;
using Component::Container;
using Gui::EGuiCamera;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Builds GUI cameras in a small scene and checks what creating, enabling, disabling, destroying,
// saving and loading them does to the objects around them. Much of what is compared is shared by
// the whole program: the active list, the event state, the mouse records and the globals. The
// fixture therefore resets the globals before and after each test, and the order in which cameras
// are added matters within one. The record tests save to bytes in memory and load those bytes, at
// times altered, into fresh objects.
class GuiCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        Gui::EGuiModuleInit();
    }
    void TearDown() override {
        // Destroying a camera takes it off the active list and clears shared event state, so the
        // tree is emptied before the globals are reset.
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }
    // A container with a scene camera and then a GUI camera, as a user builds one.
    EGuiCamera* AddGuiCamera(Container* parent = nullptr) {
        Container* holder = scene.Child(parent);
        // The scene camera has to be there first: the GUI camera looks for one on its own
        // container when it awakes, and sets it up as a GUI view then.
        scene.AddCamera(holder);
        // The container holds the new component, so the returned pointer is good only until that
        // container is removed from the tree.
        return static_cast<EGuiCamera*>(holder->CreateComponent(EngineNames::EGuiCamera));
    }

    WorldTest::WorldScene scene;
};

}  // namespace

TEST_F(GuiCameraTest, GroupDefaultsAndClass) {
    // This camera has no container, so the values below are those of construction alone, before
    // any awake.
    EGuiCamera camera;
    Gui::EGUICameraPropertyUI& group = camera.GetGroup();
    EXPECT_STREQ(group.name.GetText(), "EGuiCamera_main");
    ASSERT_EQ(group.GetPropertyCount(), 2);
    EXPECT_STREQ(group.GetProperty(0)->name.GetText(), "eventType");
    EXPECT_STREQ(group.GetProperty(1)->name.GetText(), "processEventsIn");
    EXPECT_EQ(group.eventType.value, 1);
    EXPECT_EQ(group.processEventsIn.value, 0);
    EXPECT_EQ(camera.mouseDragThreshold, 4.0f);
    EXPECT_EQ(camera.mouseClickThreshold, 10.0f);
    EXPECT_STREQ(camera.GetClassName().GetText(), "EGuiCamera");
    EXPECT_TRUE(EGuiCamera::IsKindOfClass(InternString("EGuiBaseObject")));
    EXPECT_TRUE(camera.IsKindOf(InternString("RigidMesh")));
    EXPECT_FALSE(EGuiCamera::IsKindOfClass(InternString("EGuiRoot")));
}

TEST_F(GuiCameraTest, AwakeMakesTheSceneCameraAGuiView) {
    EGuiCamera* camera = AddGuiCamera();
    Scene::Camera* view = camera->GetSceneCamera();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->owner, camera->owner);
    // Awake writes this filter and the order below; the round-trip test stores other values to
    // tell the two sources apart.
    EXPECT_EQ(view->property.layerFilter.value, 8);
    EXPECT_EQ(view->property.renderOrder.value, 1.0f);
    EXPECT_NE(camera->GetInput(), nullptr);
}

TEST_F(GuiCameraTest, CameraWithoutSceneCameraAwakesAndSavesAReadableRecord) {
    Container* holder = scene.Child();
    auto* camera = static_cast<EGuiCamera*>(holder->CreateComponent(EngineNames::EGuiCamera));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetSceneCamera(), nullptr);
    EXPECT_NE(camera->GetInput(), nullptr);
    // With no scene camera to store, the record must still be one that the loader reads to its end
    // without an error.
    const std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(*camera);
    EGuiCamera fresh;
    bool loaded = false;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    EXPECT_TRUE(loaded);
}

TEST_F(GuiCameraTest, ActiveListFirstActiveAndHandOver) {
    EGuiCamera* first = AddGuiCamera();
    EGuiCamera* second = AddGuiCamera();
    ASSERT_EQ(EGuiCamera::ActiveCameras().size(), 2u);
    EXPECT_EQ(EGuiCamera::ActiveCameras()[0], first);
    EXPECT_EQ(EGuiCamera::FirstActive(), first);

    // An inactive container is skipped although the camera stays listed.
    first->owner->GetInstance().enabled.value = false;
    EXPECT_EQ(EGuiCamera::FirstActive(), second);
    EXPECT_EQ(EGuiCamera::ActiveCameras().size(), 2u);
    first->owner->GetInstance().enabled.value = true;

    // Unlike switching off the container, disabling the component takes it off the list, so the
    // count falls from 2 to 1.
    first->SetEnabled(false);
    EXPECT_EQ(EGuiCamera::ActiveCameras().size(), 1u);
    EXPECT_EQ(EGuiCamera::FirstActive(), second);
    first->SetEnabled(false);  // not in the list: nothing more leaves
    EXPECT_EQ(EGuiCamera::ActiveCameras().size(), 1u);
    first->SetEnabled(true);
    // Enabling again appends at the end instead of restoring the old place, so the second camera
    // stays the first active one.
    EXPECT_EQ(EGuiCamera::ActiveCameras().back(), first);
    EXPECT_EQ(EGuiCamera::FirstActive(), second);

    scene.root->RemoveAllChildren();
    EXPECT_TRUE(EGuiCamera::ActiveCameras().empty());
    EXPECT_EQ(EGuiCamera::FirstActive(), nullptr);
}

TEST_F(GuiCameraTest, FallThroughObjectIsTheNearestRootElseTheOwnContainer) {
    Container* top = scene.Child();
    top->CreateComponent(EngineNames::EGuiRoot);
    Container* middle = scene.Child(top);
    // The camera's container lies two levels below the root component's, so the search has to
    // climb past the middle container, which has none.
    EGuiCamera* camera = AddGuiCamera(middle);
    EXPECT_EQ(Gui::EventState().fallThroughObject, top);
    // Chosen once: a later camera does not move it.
    AddGuiCamera();
    EXPECT_EQ(Gui::EventState().fallThroughObject, top);
    // Destroying a GUI camera clears it; the next enabled camera chooses again.
    middle->RemoveAllChildren();
    // The camera added outside this branch is still enabled, yet it does not take over: the choice
    // is made when a camera is enabled, not when the object is cleared.
    EXPECT_EQ(Gui::EventState().fallThroughObject, nullptr);
    (void)camera;
    EGuiCamera* lone = AddGuiCamera();
    // No root component lies above this camera, so its own container is chosen.
    EXPECT_EQ(Gui::EventState().fallThroughObject, lone->owner);
}

TEST_F(GuiCameraTest, DisableClearsHoverSelectionAndEventCamera) {
    EGuiCamera* camera = AddGuiCamera();
    Gui::EGuiEventState& state = Gui::EventState();
    // All three entries point at this camera's own container or scene camera; state that belongs
    // to another camera is not covered here.
    state.hoveredObject = camera->owner;
    state.selectedObject = camera->owner;
    state.eventCamera = camera->GetSceneCamera();
    camera->SetEnabled(false);
    EXPECT_EQ(state.hoveredObject, nullptr);
    EXPECT_EQ(state.selectedObject, nullptr);
    EXPECT_EQ(state.eventCamera, nullptr);
}

TEST_F(GuiCameraTest, InputResetsTheMouseRecordsButKeepsAPressInProgress) {
    // The pointer is placed before any camera exists, because the reset copies its position into
    // the records: 30 and 40 are expected in them below.
    Globals::SetPointerPosition(30, 40);
    // These references are read again after cameras have been added, so the records must be reset
    // in place and not replaced.
    Gui::EGuiMouseOrTouch& left = Gui::MouseRecord(0);
    Gui::EGuiMouseOrTouch& right = Gui::MouseRecord(1);
    Container* stale = scene.Child();
    left.pressedObject = stale;
    // 0 differs from the reset value 1, so the check below can tell a reset record from an
    // untouched one.
    left.clickMode = 0;
    right.currentObject = stale;
    right.clickMode = 0;
    // The first camera starts from reset records.
    EGuiCamera* first = AddGuiCamera();
    EXPECT_EQ(left.pressedObject, nullptr);
    EXPECT_EQ(left.clickMode, 1);
    EXPECT_EQ(left.position.x, 30.0f);
    EXPECT_EQ(Gui::MouseRecord(2).position.y, 40.0f);

    // A second camera awakened while the left button is held keeps that press.
    left.pressedObject = stale;
    left.dragStarted = true;
    right.currentObject = stale;
    AddGuiCamera();
    EXPECT_EQ(left.pressedObject, stale);
    EXPECT_TRUE(left.dragStarted);
    EXPECT_EQ(right.currentObject, nullptr);
    (void)first;
}

TEST_F(GuiCameraTest, SceneRoundTripKeepsTheStoredCameraValues) {
    std::vector<uint8_t> bytes;
    {
        EGuiCamera* camera = AddGuiCamera();
        camera->owner->Rename("Camera");
        camera->GetGroup().processEventsIn.value = 1;
        Scene::Camera* view = camera->GetSceneCamera();
        // 24 and 3.5 differ from the 8 and 1 that awake writes, so finding them after loading
        // shows that the stored values were applied last.
        view->property.layerFilter.value = 24;
        view->property.renderOrder.value = 3.5f;
        bytes = GuiRecordTest::SavedBytes(*scene.root);
        scene.root->RemoveAllChildren();
    }
    // The saved scene is gone and the globals are cleared, so the world found at the end can only
    // have come from the loaded tree.
    Globals::Reset();
    Container fresh;
    // The tree being loaded needs a root, and this container serves as its own.
    fresh.SetRootContainer(&fresh);
    bool loaded = false;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(fresh.GetChildCount(), 1);
    Container* holder = fresh.GetChild(0);
    auto* camera = Gui::GetComponent<EGuiCamera>(holder);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGroup().processEventsIn.value, 1);
    Scene::Camera* view = camera->GetSceneCamera();
    ASSERT_NE(view, nullptr);
    // Awake made it a GUI view at attach; the stored values come back after it.
    EXPECT_EQ(view->property.layerFilter.value, 24);
    EXPECT_EQ(view->property.renderOrder.value, 3.5f);
    EXPECT_EQ(Globals::GetWorld(), dynamic_cast<Scene::World*>(fresh.GetComponent(1)));
    // The loaded camera leaves the shared list here, while its root container still exists.
    fresh.RemoveAllChildren();
}

TEST_F(GuiCameraTest, RecordEndsWithVersionOneAndTheSceneCameraRecord) {
    EGuiCamera* camera = AddGuiCamera();
    const std::vector<uint8_t> whole = GuiRecordTest::SavedBytes(*camera);
    const std::vector<uint8_t> sceneCamera = GuiRecordTest::SavedBytes(*camera->GetSceneCamera());
    // The sizes are unsigned, so this check must stop the test before the subtraction below could
    // wrap round to a huge index.
    ASSERT_GT(whole.size(), sceneCamera.size() + 2);
    // The tail is a two-byte version, low byte first, and then the scene camera's whole record. If
    // that record took 100 bytes of 150, the version would lie at 48 and 49 and the camera from 50
    // on.
    const size_t tail = whole.size() - sceneCamera.size() - 2;
    EXPECT_EQ(whole[0], 2);  // the rigid mesh's record first
    EXPECT_EQ(whole[tail], 1);
    EXPECT_EQ(whole[tail + 1], 0);
    EXPECT_TRUE(std::equal(sceneCamera.begin(), sceneCamera.end(), whole.begin() + tail + 2));

    std::vector<uint8_t> newer = whole;
    // Changing the low byte alone turns version 1 into 2, one above the newest the loader accepts.
    newer[tail] = 2;
    EGuiCamera fresh;
    // Starts as true, so the false expected below has to be written by the failed load.
    bool loaded = true;
    const std::string error = GuiRecordTest::LoadBytes(fresh, newer, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("Read Object Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Program Sources\\EGuiCamera_main Line 515"), std::string::npos) << error;
}
