// Cameras: their lists in the World, the view, picking and panning.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "WorldTestSupport.h"
#include "Component/ContainerSetList.h"
#include "Scene/CameraSortedArrayRenderOrdered.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using namespace Tovra::Scene;
using namespace WorldTest;

namespace {

// A camera in its own container at the origin, looking along +z.
Camera* CameraAtOrigin(WorldScene& scene) {
    Container* c = scene.Child();
    return scene.AddCamera(c);
}

TEST(CameraListTest, CamerasJoinBothListsAndDeactivationLeavesThem) {
    WorldScene scene;
    Camera* camera = CameraAtOrigin(scene);
    EXPECT_EQ(0, scene.world->cameras.members.IndexOf(camera));
    EXPECT_EQ(0, scene.world->renderOrderedCameras.members.IndexOf(camera));
    EXPECT_EQ(camera, scene.world->GetDefaultCamera());

    camera->SetActive(false);
    EXPECT_EQ(-1, scene.world->renderOrderedCameras.members.IndexOf(camera));
    EXPECT_EQ(-1, scene.world->cameras.members.IndexOf(camera));
    EXPECT_EQ(nullptr, scene.world->GetDefaultCamera());

    // Activation in a disabled container does not bring it back.
    camera->owner->GetInstance().enabled.value = false;
    camera->SetActive(true);
    EXPECT_EQ(-1, scene.world->renderOrderedCameras.members.IndexOf(camera));
    camera->owner->GetInstance().enabled.value = true;
    camera->SetActive(true);
    EXPECT_EQ(0, scene.world->renderOrderedCameras.members.IndexOf(camera));
}

TEST(CameraListTest, RenderOrderedListSortsByRenderOrder) {
    WorldScene scene;
    const float orders[] = {2.0f, -1.0f, 0.0f};
    Camera* cameras[3];
    for (int i = 0; i < 3; ++i) {
        Container* c = scene.Child();
        cameras[i] = static_cast<Camera*>(c->CreateComponentByName(EngineNames::Camera));
        cameras[i]->property.renderOrder.value = orders[i];
        c->AddComponent(cameras[i]);
    }
    CameraSortedArrayRenderOrdered& list = scene.world->renderOrderedCameras.members;
    ASSERT_EQ(3, list.GetCount());
    EXPECT_EQ(cameras[1], list[0]);
    EXPECT_EQ(cameras[2], list[1]);
    EXPECT_EQ(cameras[0], list[2]);
    EXPECT_EQ(cameras[1], scene.world->GetDefaultCamera());
    // A changed order takes effect when the list is sorted again.
    cameras[0]->property.renderOrder.value = -5.0f;
    list.Sort();
    EXPECT_EQ(cameras[0], list[0]);
    EXPECT_EQ(2, list.IndexOf(cameras[2]));
}

// Cameras of equal RenderOrder: the later made is drawn first, the first made last (over them), in
// every layout and whatever is switched off and on, set to another order and back, or sorted.
TEST(CameraListTest, CamerasOfEqualRenderOrderAreDrawnTheLaterMadeFirstWhateverIsSwitched) {
    for (const bool laterBelow : {false, true}) {
        SCOPED_TRACE(laterBelow ? "later made at lower addresses" : "later made at higher addresses");
        WorldScene scene;
        Camera* cameras[4];
        for (int i = 0; i < 4; ++i) {
            // A load's arena lies above the heap's blocks: the first or the last made is put there.
            std::unique_ptr<MadeInArena> arena(i == (laterBelow ? 0 : 3) ? new MadeInArena : nullptr);
            cameras[i] = CameraAtOrigin(scene);
        }
        const bool below = std::less<Camera*>()(cameras[3], cameras[0]);
        ASSERT_EQ(below, laterBelow) << "the address order this layout is for";
        CameraSortedArrayRenderOrdered& list = scene.world->renderOrderedCameras.members;
        const std::vector<Camera*> drawn = {cameras[3], cameras[2], cameras[1], cameras[0]};
        const auto order = [&list] {
            std::vector<Camera*> now;
            for (int i = 0; i < list.GetCount(); ++i)
                now.push_back(list[i]);
            return now;
        };
        EXPECT_EQ(order(), drawn);
        for (Camera* switched : {cameras[0], cameras[3], cameras[1]}) {
            switched->SetActive(false);
            switched->SetActive(true);
            EXPECT_EQ(order(), drawn);
            list.Sort();
            EXPECT_EQ(order(), drawn);
        }
        cameras[0]->property.renderOrder.value = 1.0f;
        list.Sort();
        EXPECT_EQ(order(), (std::vector<Camera*>{cameras[3], cameras[2], cameras[1], cameras[0]}));
        cameras[2]->property.renderOrder.value = -1.0f;
        list.Sort();
        EXPECT_EQ(order(), (std::vector<Camera*>{cameras[2], cameras[3], cameras[1], cameras[0]}));
        cameras[2]->property.renderOrder.value = 0.0f;
        cameras[0]->property.renderOrder.value = 0.0f;
        list.Sort();
        EXPECT_EQ(order(), drawn);
        EXPECT_EQ(cameras[3], scene.world->GetDefaultCamera());
    }
}

// A camera joins the World's list when it is attached, before its record sets its RenderOrder: a
// scene whose cameras load their orders in any order answers the camera of the lowest order as
// its default camera right after the load, before any frame sorted the list, and the same after.
TEST(CameraListTest, LoadedRenderOrdersDecideTheDefaultCameraBeforeTheFirstFrame) {
    std::array<float, 3> orders = {0.5f, 1.0f, 2.0f};
    const char* const names[3] = {"first", "second", "third"};
    do {
        SCOPED_TRACE(testing::Message() << orders[0] << " " << orders[1] << " " << orders[2]);
        FileIO::MemFile memory;
        {
            WorldScene written;
            for (int i = 0; i < 3; ++i) {
                Camera* camera = CameraAtOrigin(written);
                camera->owner->Rename(names[i]);
                camera->property.renderOrder.value = orders[i];
            }
            FileIO::Archive writer(&memory);
            ASSERT_TRUE(written.root->Save(writer));
        }
        const int lowest = static_cast<int>(std::min_element(orders.begin(), orders.end()) - orders.begin());
        memory.Rewind();
        WorldScene loaded;
        FileIO::Archive reader(&memory);
        ASSERT_TRUE(loaded.root->Load(reader));
        auto* world = static_cast<World*>(loaded.root->GetComponentBySlot(World::kSlotIndex));
        ASSERT_NE(world, nullptr);
        ASSERT_EQ(3, world->renderOrderedCameras.members.GetCount());
        Camera* before = world->GetDefaultCamera();
        ASSERT_NE(before, nullptr);
        EXPECT_STREQ(names[lowest], before->owner->GetName().GetText());
        world->renderOrderedCameras.members.Sort();  // as each frame's rendering does
        EXPECT_EQ(before, world->GetDefaultCamera());
    } while (std::next_permutation(orders.begin(), orders.end()));
}

TEST(CameraCreatorTest, CameraCreatorNamesItsContainerAndLooksAlongZ) {
    WorldScene scene;
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    Component::ContainerCreator creator = nullptr;
    for (int g = 0; g < groups->GetCount(); ++g) {
        Component::ContainerSetGroupRecord* group = (*groups)[g];
        if (std::string(group->groupName.GetText()) != "NoGroup")
            continue;
        for (int c = 0; c < group->creators->GetCount(); ++c) {
            if (std::string((*group->creators)[c]->displayName.GetText()) == "Camera")
                creator = (*group->creators)[c]->creator;
        }
    }
    ASSERT_NE(nullptr, creator);
    Container* made = creator(scene.root.get());
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("Camera", made->GetName().GetText());
    ASSERT_NE(nullptr, made->FindComponent(EngineNames::Camera, 0));
    const Vector3 d = GroupOf(made)->GetDirection();
    EXPECT_FLOAT_EQ(1.0f, d.z);
}

TEST(CameraViewTest, SetupViewNeedsAGroupAndKeepsTheViewportSize) {
    WorldScene scene;
    Camera loose;
    EXPECT_FALSE(loose.SetupView(640, 480));
    Camera* camera = CameraAtOrigin(scene);
    EXPECT_TRUE(camera->SetupView(640, 480));
    EXPECT_EQ(640, camera->viewportWidth);
    EXPECT_EQ(480, camera->viewportHeight);
    // A point straight ahead projects to the centre.
    BoundingBox ahead(-0.1f, -0.1f, 9.9f, 0.1f, 0.1f, 10.1f);
    BoundingBox projected;
    EXPECT_TRUE(camera->CullBox(ahead, &projected));
    EXPECT_NEAR(0.0f, (projected.min.x + projected.max.x) * 0.5f, 1e-4);
    BoundingBox behind(-0.1f, -0.1f, -10.1f, 0.1f, 0.1f, -9.9f);
    EXPECT_FALSE(camera->frustum.TestBoundingBox(behind));
}

// AspectRatio widens the view: a point one unit right of the axis lands at x = 1 / (half the
// view width at its depth), the view width being the window's width times the ratio.
TEST(CameraViewTest, AspectRatioWidensTheViewItsNumberOfTimes) {
    const int width = 200, height = 100;
    const float depth = 8.0f;
    struct Case {
        float focalLength;
        float aspectRatio;
    };
    for (const Case& c : {Case{50.0f, 1.0f}, Case{50.0f, 2.0f}, Case{0.0f, 1.0f}, Case{0.0f, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "focal length " << c.focalLength << ", ratio " << c.aspectRatio);
        WorldScene scene;
        Camera* camera = CameraAtOrigin(scene);
        camera->property.focalLength.value = c.focalLength;
        camera->property.aspectRatio.value = c.aspectRatio;
        camera->property.orthographicViewSize.value = 6.0f;
        camera->OnLoaded();
        ASSERT_TRUE(camera->SetupView(width, height));
        // Half the view height at the point's depth: 36 x 24 mm frame, half diagonal 21.6333 mm.
        const float halfHeight = c.focalLength > 0.0f ? depth * 21.6333f / c.focalLength : 6.0f * 0.5f;
        const float halfWidth = halfHeight * width * c.aspectRatio / height;
        Vector3 ndc;
        Math3D::TransformCoord(ndc, Vector3(1.0f, 0.0f, depth), camera->GetViewProjectionMatrix());
        EXPECT_NEAR(1.0f / halfWidth, ndc.x, 1e-5f);
        EXPECT_NEAR(0.0f, ndc.y, 1e-6f);
    }
}

TEST(CameraPickTest, PickRayAtTheWindowEdgeSucceedsOnePixelBeyondFails) {
    WorldScene scene;
    Camera* camera = CameraAtOrigin(scene);
    camera->SetupView(100, 100);
    Vector3 start, direction;
    EXPECT_TRUE(camera->GetPickRay(100, 100, 100, 100, 1.0f, start, direction));
    EXPECT_FALSE(camera->GetPickRay(101, 100, 100, 100, 1.0f, start, direction));
    EXPECT_FALSE(camera->GetPickRay(50, -1, 100, 100, 1.0f, start, direction));
    EXPECT_TRUE(camera->GetPickRay(50, 50, 100, 100, 2.0f, start, direction));
    EXPECT_NEAR(2.0f, direction.z, 1e-5);
    EXPECT_NEAR(0.0f, direction.x, 1e-5);
}

TEST(CameraPickTest, CameraContainerAheadIsPickedAtItsSquaredDistance) {
    WorldScene scene;
    Camera* camera = CameraAtOrigin(scene);
    // Another camera whose box front face lies 10 units ahead.
    Container* target = scene.Child();
    Place(target, 0, 0, 10.5f);
    scene.AddCamera(target);
    camera->SetupView(100, 100);
    scene.rootGroup->UpdateSumBox();
    EXPECT_TRUE(camera->GetPickedObject(nullptr, 50, 50, false, false));
    EXPECT_EQ(target, camera->GetLastPickingObject());
    EXPECT_NEAR(100.0f, camera->GetLastPickingDistance(), 1e-2);
    EXPECT_NEAR(10.0f, camera->GetLastPickingPosition().z, 1e-3);
}

TEST(CameraPickTest, MissLeavesNoObjectAndMinus999AndSkipsTheOwnContainer) {
    WorldScene scene;
    Camera* camera = CameraAtOrigin(scene);
    Container* aside = scene.Child();
    Place(aside, 50, 0, 10);
    scene.AddCamera(aside);
    camera->SetupView(100, 100);
    scene.rootGroup->UpdateSumBox();
    // The ray starts inside the picking camera's own box: still a miss.
    EXPECT_FALSE(camera->GetPickedObject(nullptr, 50, 50, false, false));
    EXPECT_EQ(nullptr, camera->GetLastPickingObject());
    EXPECT_EQ(-999.0f, camera->GetLastPickingDistance());
    // A failed ray leaves the stored values alone.
    camera->lastPickingDistance = 5.0f;
    camera->viewportWidth = 10;
    EXPECT_FALSE(camera->GetPickedObject(nullptr, 50, 50, false, false));
    EXPECT_EQ(5.0f, camera->GetLastPickingDistance());
}

TEST(CameraPickTest, PanMovesParallelToTheViewPlaneUnlessLocked) {
    WorldScene scene;
    Camera* camera = CameraAtOrigin(scene);
    camera->SetupView(100, 100);
    camera->Pan(0.5f, 0.0f);
    const Vector3 moved = GroupOf(camera->owner)->GetPosition();
    EXPECT_LT(moved.x, 0.0f);
    EXPECT_NEAR(0.0f, moved.y, 1e-4);
    EXPECT_NEAR(0.0f, moved.z, 1e-3);
    camera->owner->SetLocked(true);
    camera->SetupView(100, 100);
    camera->Pan(0.5f, 0.0f);
    EXPECT_EQ(moved.x, GroupOf(camera->owner)->GetPosition().x);
}

TEST(CameraRecordTest, NewerRecordFailsNamingItsSource) {
    Camera camera;
    FileIO::MemFile memory;
    const uint8_t record[] = {2, 0};
    memory.Write(record, 2);
    memory.Rewind();
    FileIO::Archive ar(&memory);
    EXPECT_FALSE(camera.Load(ar));
    EXPECT_NE(std::string::npos, std::string(ar.GetErrorText().GetText()).find("Scene\\Camera"));
}

TEST(CameraRecordTest, LoadedFocalLengthSnaps) {
    WorldScene scene;
    Camera* camera = CameraAtOrigin(scene);
    camera->property.focalLength.value = 9.99f;
    camera->OnLoaded();
    EXPECT_EQ(0.0f, camera->property.focalLength.value);
}

}  // namespace

namespace {

// Saves one component, loads it into a fresh one and checks the whole record was read back.
template <class Component>
void ExpectRecordRoundTrips(Component& saved) {
    FileIO::MemFile memory;
    {
        FileIO::Archive writer(&memory);
        ASSERT_TRUE(saved.Save(writer));
    }
    const int64_t length = memory.Tell();
    memory.Rewind();
    Component loaded;
    FileIO::Archive reader(&memory);
    EXPECT_TRUE(loaded.Load(reader));
    EXPECT_EQ(length, memory.Tell());
}

}  // namespace

TEST(SceneRecordTest, CameraAndLightRecordsRoundTrip) {
    Camera camera;
    camera.property.focalLength.value = 35.0f;
    ExpectRecordRoundTrips(camera);
    Light light;
    ExpectRecordRoundTrips(light);
}
