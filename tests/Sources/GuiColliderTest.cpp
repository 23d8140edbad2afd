// The GUI collider's box: the first rectangle of each active container at and below its own, a
// flat box made one unit deep, nothing without rectangles; and the records of the collider and of
// the rectangle with their version checks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GuiRecordTestSupport.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiRectTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using BasicType::InternString;
using Component::Container;
using Geometry::BoundingBox;
using Gui::EGuiCollider;
using GuiRectTest::FixedRect;
using Math3D::Vector3;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Places fixed rectangles on containers and compares the box the collider builds from them, both
// by its corners and by whether a segment meets it. A fresh request works the box out from the
// tree as it stands, while the collider also keeps a stored box that changes only when it is told
// to resize. The later tests save a collider or a rectangle to bytes, alter the version or cut the
// tail, and load the result into fresh objects.
bool Meets(const BoundingBox& box, const Vector3& start, const Vector3& end) {
    Vector3 hit;
    float distance = 0.0f;
    return box.IntersectSegment(start, end, hit, distance);
}

class GuiColliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        Gui::EGuiModuleInit();
        holder = scene.Child();
        collider = static_cast<EGuiCollider*>(holder->CreateComponent(EngineNames::EGuiCollider));
        // A fatal failure during set-up makes the test framework skip the test body, so the tests
        // can use the collider without checking it.
        ASSERT_NE(collider, nullptr);
    }
    void TearDown() override {
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }

    FixedRect* AddRect(Container* c) {
        auto* rect = new FixedRect;
        // The fatal form of this check works only in functions that return nothing, so a failure
        // is recorded here and the rectangle is returned all the same.
        EXPECT_TRUE(c->AddComponent(rect));
        return rect;
    }
    BoundingBox Box() {
        BoundingBox box;
        // Each call asks the collider again, so a test can move or switch something and call this
        // once more to see the effect.
        return collider->GetWorldBox(box);
    }

    WorldTest::WorldScene scene;
    Container* holder = nullptr;
    EGuiCollider* collider = nullptr;
};

}  // namespace

TEST_F(GuiColliderTest, ClassAnswers) {
    EXPECT_STREQ(collider->GetClassName().GetText(), "EGuiCollider");
    EXPECT_TRUE(collider->IsKindOf(InternString("DrawableComponent")));
    EXPECT_FALSE(collider->IsKindOf(InternString("EGuiBaseObject")));
    EXPECT_TRUE(EGuiCollider::IsKindOfClass(InternString("EGuiCollider")));
    EXPECT_TRUE(collider->shown);
}

TEST_F(GuiColliderTest, AFlatGuiGetsADepthOfOneAndIsMetFromEitherSide) {
    WorldTest::Place(holder, 0.0f, 0.0f, 3.0f);
    AddRect(holder);
    Container* child = scene.Child(holder);
    // A fixed rectangle reaches 1 unit to each side of its container. The holder covers x -1 to 1
    // and the child, 5 to its right, 4 to 6, which together give -1 to 6. Both lie at z 3, so the
    // flat box is deepened to z 3 to 4.
    WorldTest::Place(child, 5.0f, 0.0f, 0.0f);
    AddRect(child);
    const BoundingBox box = Box();
    EXPECT_EQ(box.min, Vector3(-1.0f, -1.0f, 3.0f));
    EXPECT_EQ(box.max, Vector3(6.0f, 1.0f, 4.0f));
    EXPECT_TRUE(Meets(box, Vector3(0.0f, 0.0f, -10.0f), Vector3(0.0f, 0.0f, 10.0f)));
    // Runs against the z axis and through the child's part of the box, where the segment before it
    // ran along z through the holder's.
    EXPECT_TRUE(Meets(box, Vector3(5.5f, 0.5f, 10.0f), Vector3(5.5f, 0.5f, -10.0f)));
    EXPECT_FALSE(Meets(box, Vector3(7.0f, 0.0f, -10.0f), Vector3(7.0f, 0.0f, 10.0f)));

    // Moving a rectangle moves the box at the next request, without any refresh.
    WorldTest::Place(child, -5.0f, 0.0f, 0.0f);
    EXPECT_EQ(Box().min, Vector3(-6.0f, -1.0f, 3.0f));
}

TEST_F(GuiColliderTest, OnlyActiveContainersAndTheFirstRectangleOfEachCount) {
    AddRect(holder);
    Container* child = scene.Child(holder);
    WorldTest::Place(child, 10.0f, 0.0f, 0.0f);
    AddRect(child);
    // The child's rectangle covers x 9 to 11; while its container is off, only the holder's edge
    // at 1 remains.
    child->SetEnabledValue(false);
    EXPECT_EQ(Box().max.x, 1.0f);
    child->SetEnabledValue(true);
    EXPECT_EQ(Box().max.x, 11.0f);

    FixedRect* second = AddRect(holder);
    // Were this second rectangle on the same container counted, the box would grow to x -100 to
    // 100.
    second->left = -100.0f;
    second->right = 100.0f;
    EXPECT_EQ(Box().min.x, -1.0f);
    EXPECT_EQ(Box().max.x, 11.0f);

    // A rectangle out of the plane gives the box its own depth.
    WorldTest::Place(child, 10.0f, 0.0f, 2.0f);
    EXPECT_EQ(Box().min.z, 0.0f);
    EXPECT_EQ(Box().max.z, 2.0f);
}

TEST_F(GuiColliderTest, NoRectangleGivesAnEmptyBoxThatNothingMeets) {
    const BoundingBox box = Box();
    EXPECT_FALSE(box.IsValid());
    // The empty box is inverted: its least corner holds the largest float and its greatest corner
    // the most negative one.
    EXPECT_EQ(box.min.x, 3.4028235e38f);
    EXPECT_EQ(box.max.x, -3.4028235e38f);
    EXPECT_FALSE(Meets(box, Vector3(0.0f, 0.0f, -10.0f), Vector3(0.0f, 0.0f, 10.0f)));
    // Even a segment that runs almost the whole float range through the origin must miss the
    // inverted box.
    EXPECT_FALSE(Meets(box, Vector3(-1e30f, -1e30f, -1e30f), Vector3(1e30f, 1e30f, 1e30f)));
}

TEST_F(GuiColliderTest, ResizeColliderRecomputesTheFirstColliderOfAContainer) {
    AddRect(holder);
    // Adding a rectangle does not refresh the stored box; it stays empty until the resize below.
    EXPECT_FALSE(collider->GetBox().IsValid());
    Gui::ResizeCollider(holder);
    EXPECT_EQ(collider->GetBox().max, Vector3(1.0f, 1.0f, 1.0f));
    // No container, and a container without a collider, are both accepted and simply do nothing.
    Gui::ResizeCollider(nullptr);
    Gui::ResizeCollider(scene.Child());
}

TEST_F(GuiColliderTest, BoxFromTwoPoints) {
    // Each axis is sorted on its own: y comes as 5 and then -1 and has to end up as -1 to 5,
    // though x and z are already in order.
    const BoundingBox box = BoundingBox::FromPoints(Vector3(1.0f, 5.0f, -2.0f), Vector3(3.0f, -1.0f, 4.0f));
    EXPECT_EQ(box.min, Vector3(1.0f, -1.0f, -2.0f));
    EXPECT_EQ(box.max, Vector3(3.0f, 5.0f, 4.0f));
    EXPECT_FALSE(box.hasMatrix);
    const BoundingBox point = BoundingBox::FromPoints(Vector3(2.0f, 2.0f, 2.0f), Vector3(2.0f, 2.0f, 2.0f));
    // A box made from points is not deepened as the collider's is, so equal points leave it with
    // no size.
    EXPECT_EQ(point.min, point.max);
}

TEST_F(GuiColliderTest, ColliderRecordIsTheComponentRecordThenVersionOne) {
    std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(*collider);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], 1);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    bool loaded = false;
    // Taken before the load, since the fresh collider is expected to take over this very id from
    // the record.
    const uint64_t storedId = TestSupport::FreeStoredId(*collider);
    EGuiCollider fresh;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(fresh.GetId(), storedId);

    bytes[bytes.size() - 2] = 2;
    EGuiCollider newer;
    // The earlier load left the flag true, so the false expected next must come from this one.
    const std::string error = GuiRecordTest::LoadBytes(newer, bytes, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("Read Object Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Program Sources\\EGuiCollider Line 98"), std::string::npos) << error;
}

TEST_F(GuiColliderTest, RectRecordCarriesTheFourFactorsAfterTheRigidMeshRecord) {
    FixedRect rect;
    // Four different factors reveal any swap in their order, and all are exact in binary, so they
    // can be compared without a tolerance.
    rect.leftAnchor.relative = 0.25f;
    rect.rightAnchor.relative = 0.75f;
    rect.bottomAnchor.relative = 0.125f;
    rect.topAnchor.relative = 0.875f;
    rect.GetGroup().leftAnchorAbsolute.value = 7;
    std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(rect);
    ASSERT_GE(bytes.size(), 18u);
    // The last 18 bytes are the rectangle's own part: 2 for the version and 4 x 4 for the factors.
    // The absolute offset of 7 is therefore carried by the rigid mesh's record before them.
    const size_t tail = bytes.size() - 18;
    // The rigid mesh's record comes first: version 2.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[tail], 1);
    EXPECT_EQ(bytes[tail + 1], 0);
    float factors[4];
    // Copied out as bytes because the factors may start at an offset that is not aligned for a
    // float.
    std::memcpy(factors, &bytes[tail + 2], 16);
    EXPECT_EQ(factors[0], 0.25f);
    EXPECT_EQ(factors[1], 0.75f);
    EXPECT_EQ(factors[2], 0.125f);
    EXPECT_EQ(factors[3], 0.875f);

    bool loaded = false;
    FixedRect back;
    EXPECT_EQ(GuiRecordTest::LoadBytes(back, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(back.leftAnchor.relative, 0.25f);
    EXPECT_EQ(back.topAnchor.relative, 0.875f);
    EXPECT_EQ(back.GetGroup().leftAnchorAbsolute.value, 7);

    // Version 0 ends after the version: the factors stay 0, 1, 0, 1.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + static_cast<long>(tail) + 2);
    old[tail] = 0;
    FixedRect versionZero;
    EXPECT_EQ(GuiRecordTest::LoadBytes(versionZero, old, loaded), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(versionZero.leftAnchor.relative, 0.0f);
    EXPECT_EQ(versionZero.rightAnchor.relative, 1.0f);
    EXPECT_EQ(versionZero.bottomAnchor.relative, 0.0f);
    EXPECT_EQ(versionZero.topAnchor.relative, 1.0f);

    bytes[tail] = 2;
    FixedRect newer;
    const std::string error = GuiRecordTest::LoadBytes(newer, bytes, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("Read Object Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Program Sources\\EGuiRect Line 299"), std::string::npos) << error;
}

TEST_F(GuiColliderTest, ALoadedRectangleHasNoTargetUntilItIsAssignedAgain) {
    Container* target = scene.Child();
    FixedRect* rect = AddRect(scene.Child());
    auto& value = rect->GetGroup().anchorTargetObject;
    value.id = target->GetId();
    // Writing the id does not link the target by itself; the change callback looks it up, so it
    // has to be invoked by hand.
    ASSERT_TRUE(value.changed.Invoke(&value));
    ASSERT_TRUE(rect->IsAnchored());
    const std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(*rect);

    bool loaded = false;
    FixedRect* back = AddRect(scene.Child());
    EXPECT_EQ(GuiRecordTest::LoadBytes(*back, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    // The container's id was assigned above, but the id that comes back is that of the container's
    // group.
    EXPECT_EQ(back->GetGroup().anchorTargetObject.id, WorldTest::GroupOf(target)->GetId());
    EXPECT_FALSE(back->IsAnchored());
    // A new frame is begun before the update, so the zero count below means that a full step
    // placed nothing, not that the step was skipped.
    Globals::AdvanceFrame();
    scene.world->Update();
    EXPECT_EQ(back->applied, 0);
    auto& loadedValue = back->GetGroup().anchorTargetObject;
    // The loaded id is unchanged; invoking the callback on it is enough to link the target again.
    ASSERT_TRUE(loadedValue.changed.Invoke(&loadedValue));
    EXPECT_TRUE(back->IsAnchored());
    EXPECT_EQ(back->GetTargetGroup(), WorldTest::GroupOf(target));
}
