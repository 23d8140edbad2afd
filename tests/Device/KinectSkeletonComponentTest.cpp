// The skeleton component against the simulated plug-in: only tracked bodies' joints change,
// joint listeners hear every frame of a tracked body, a missing value changes nothing.
#include <gtest/gtest.h>

#include "Device/DeviceComponentFixture.h"

using DeviceTest::DeviceComponentTest;
using DeviceTest::VRMessage;
using Tovra::Device::KinectKey;
using Tovra::Device::KinectSkeletonComponent;
using Tovra::Math3D::Vector3;

namespace {

// Bodies as the plug-in reports them: every key of every body (but skip), body b's joint j at
// (b, j, t).
void FillBodies(VRMessage& reply, int trackedBody, float t, const std::string& skip = "") {
    // Each number carries its body index, so a value stored in the wrong body shows up: body 2
    // gets left hand 12, right hand 22, and its joint 4 lies at (2, 4, t).
    for (int b = 0; b < 6; ++b) {
        // The skipped key is never added to the message, which is different from adding it with a
        // zero. Only left hand keys are compared with skip, so no other key can be left out this
        // way.
        if (skip != std::string(KinectKey("LeftHand", b)))
            reply.parameters->FindOrAdd(KinectKey("LeftHand", b))->SetInt32(10 + b);
        reply.parameters->FindOrAdd(KinectKey("RightHand", b))->SetInt32(20 + b);
        // One body at most is tracked; a trackedBody outside 0 to 5 would leave all six untracked.
        reply.parameters->FindOrAdd(KinectKey("Tracked", b))->SetInt32(b == trackedBody ? 1 : 0);
        for (int j = 0; j < 25; ++j)
            reply.parameters->FindOrAdd(KinectKey("BodyData", b, j))->SetVector3(float(b), float(j), t);
    }
}

// The context is the address of the test's own int, so that int has to live as long as the
// component can still raise the event.
bool Counter(void* context, Tovra::Component::TypeBase*) {
    ++*static_cast<int*>(context);
    return true;
}

class KinectSkeletonTest : public DeviceComponentTest {
protected:
    // The empty GetUpdate reply is set here because each Update sends that request before it asks
    // for bodies. The body data itself is left to the test.
    KinectSkeletonComponent* Open() {
        auto* skeleton = Add<KinectSkeletonComponent>("KinectSkeletonComponent");
        EXPECT_TRUE(skeleton->OpenDevice());
        ReplyEmpty("GetUpdate");
        return skeleton;
    }
};

TEST_F(KinectSkeletonTest, DefaultsAndGroups) {
    KinectSkeletonComponent skeleton;
    EXPECT_STREQ(skeleton.deviceProperty.deviceId.value.GetText(), "141EAFE0-3046-4A78-A273-38D1E5462E14");
    // The inherited groups come first, so body b is group base + b. Each holds 3 properties for
    // tracking and hands, then 25 joints: index 3 is the first joint and 3 + 24 = 27 the last.
    const int base = BaseGroupCount();
    ASSERT_EQ(skeleton.GetOwnPropertyGroupCount(), base + 6);
    for (int b = 0; b < 6; ++b) {
        Tovra::Component::PropertyGroup* group = skeleton.GetOwnPropertyGroup(base + b);
        EXPECT_EQ(group, &skeleton.bodies[b]);
        EXPECT_STREQ(group->name.GetText(), "KinectSkeleton");
        ASSERT_EQ(group->GetPropertyCount(), 28);
        EXPECT_STREQ(group->GetProperty(0)->name.GetText(), "Tracked");
        EXPECT_STREQ(group->GetProperty(3)->name.GetText(), "SpineBase");
        EXPECT_STREQ(group->GetProperty(27)->name.GetText(), "ThumbRight");
        EXPECT_STREQ(group->GetProperty(27)->description, "ThumbRight");
    }
}

// The joints start at -1, a coordinate FillBodies can't produce from its indices, so a write to an
// untracked body would be seen.
TEST_F(KinectSkeletonTest, OnlyTheTrackedBodysJointsChange) {
    KinectSkeletonComponent* skeleton = Open();
    for (int b = 0; b < 6; ++b)
        skeleton->bodies[b].joints[4].value = Vector3(-1.0f, -1.0f, -1.0f);
    // Body 3 starts as tracked so that the reply's 0 has to clear it; otherwise a flag that is
    // never written would pass as well.
    skeleton->bodies[3].tracked.value = true;
    VRMessage reply;
    FillBodies(reply, 2, 7.0f);
    Reply("GetTrackedBodyData", reply);
    ASSERT_TRUE(skeleton->Update());
    EXPECT_EQ(Plugin().SentNames(), (std::vector<std::string>{"GetUpdate", "GetTrackedBodyData"}));
    for (int b = 0; b < 6; ++b) {
        const Vector3& joint = skeleton->bodies[b].joints[4].value;
        EXPECT_EQ(skeleton->bodies[b].tracked.value, b == 2) << b;
        // Hands are expected for all six bodies; only the joints depend on the tracked flag.
        EXPECT_EQ(skeleton->bodies[b].leftHand.value, 10 + b);
        EXPECT_EQ(skeleton->bodies[b].rightHand.value, 20 + b);
        if (b == 2) {
            EXPECT_EQ(joint, Vector3(2.0f, 4.0f, 7.0f));
        } else {
            EXPECT_EQ(joint, Vector3(-1.0f, -1.0f, -1.0f)) << b;
        }
    }
}

TEST_F(KinectSkeletonTest, JointListenersHearEveryFrameOfATrackedBody) {
    KinectSkeletonComponent* skeleton = Open();
    int tracked = 0, untracked = 0;
    // One listener sits on the tracked body and one on an untracked body of the same reply, so the
    // two counts differ only by the flag.
    skeleton->bodies[2].joints[0].changed.Add(&tracked, &Counter);
    skeleton->bodies[1].joints[0].changed.Add(&untracked, &Counter);
    VRMessage reply;
    FillBodies(reply, 2, 1.0f);
    Reply("GetTrackedBodyData", reply);
    for (int frame = 0; frame < 3; ++frame)
        skeleton->Update();  // the same positions every frame
    // The one reply answers all three frames, so the position is equal from the first frame on. A
    // count of 3 means the event is raised for each write and not just for a new value.
    EXPECT_EQ(tracked, 3);
    EXPECT_EQ(untracked, 0);
}

TEST_F(KinectSkeletonTest, AMissingHandValueLeavesThePropertyAsItWas) {
    KinectSkeletonComponent* skeleton = Open();
    VRMessage reply;
    FillBodies(reply, 2, 1.0f);
    Reply("GetTrackedBodyData", reply);
    // The first frame reads a complete reply, leaving left hands 12, 13 and 14 in bodies 2, 3 and
    // 4.
    skeleton->Update();
    VRMessage fresh;
    FillBodies(fresh, 2, 2.0f, "LeftHand[3]");
    fresh.parameters->FindOrAdd("LeftHand[2]")->SetFloat(99.0f);  // another tag
    fresh.parameters->FindOrAdd("RightHand[4]")->SetInt32(40);
    // 77 and 78 differ from both the first frame's values and those of a normal reply, so they
    // survive only if the second frame doesn't write these properties.
    skeleton->bodies[2].leftHand.value = 77;
    skeleton->bodies[3].leftHand.value = 78;
    Reply("GetTrackedBodyData", fresh);
    skeleton->Update();
    EXPECT_EQ(skeleton->bodies[2].leftHand.value, 77) << "a value of another tag";
    EXPECT_EQ(skeleton->bodies[3].leftHand.value, 78) << "an absent value";
    // Body 4 is read right after the two values that can't be used. 10 + 4 = 14 shows that neither
    // failure is carried over to the next body.
    EXPECT_EQ(skeleton->bodies[4].leftHand.value, 14) << "not the value read before it";
    EXPECT_EQ(skeleton->bodies[4].rightHand.value, 40);
    // The z of 2 comes from the second reply, so an unusable hand value doesn't stop the rest of
    // that body from being updated.
    EXPECT_EQ(skeleton->bodies[2].joints[0].value, Vector3(2.0f, 0.0f, 2.0f));
}

// The component is added but OpenDevice is not called, so Update has to return false before it
// sends a request.
TEST_F(KinectSkeletonTest, WithoutAClientNothingIsSent) {
    auto* skeleton = Add<KinectSkeletonComponent>("KinectSkeletonComponent");
    EXPECT_FALSE(skeleton->Update());
    EXPECT_TRUE(Plugin().SentNames().empty());
}

}  // namespace
