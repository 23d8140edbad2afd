// The avatar component: the claim table shared by every avatar, the blend with the raw previous
// sample, the joints that take another joint's orientation, and the arm rule's angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Device/DeviceComponentFixture.h"
#include "Device/Kinect/KinectAvatarMath.h"

using DeviceTest::DeviceComponentTest;
using DeviceTest::VRMessage;
using Tovra::Device::KinectAvatarComponent;
using Tovra::Device::KinectKey;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;

namespace {

// A state of 2 is a usable sample; the test of an unavailable joint sends -1 instead.
struct JointSample {
    int state = 2;
    Vector3 position;
    Quaternion orientation;
};

// A frame in which the bodies listed are tracked and every joint of body b has the sample.
DeviceTest::VRMessagePtr Frame(const std::vector<int>& trackedBodies, const std::vector<int>& sampledBodies,
                               const std::function<JointSample(int joint)>& sample) {
    DeviceTest::VRMessagePtr message(new VRMessage);
    VRMessage& reply = *message;
    // The flag is written for all six bodies, with 0 for those not listed, so a frame says
    // outright that a body has been lost.
    for (int b = 0; b < 6; ++b) {
        const bool tracked = std::find(trackedBodies.begin(), trackedBodies.end(), b) != trackedBodies.end();
        reply.parameters->FindOrAdd(KinectKey("Tracked", b))->SetInt32(tracked ? 1 : 0);
    }
    // Sampled bodies are listed apart from tracked ones, so a frame can report a tracked body
    // without joint data.
    for (int b : sampledBodies) {
        for (int j = 0; j < 25; ++j) {
            const JointSample s = sample(j);
            reply.parameters->FindOrAdd(KinectKey("TrackingState", b, j))->SetInt32(s.state);
            reply.parameters->FindOrAdd(KinectKey("JointType", b, j))->SetInt32(j);
            reply.parameters->FindOrAdd(KinectKey("BodyData", b, j))
                ->SetVector3(s.position.x, s.position.y, s.position.z);
            reply.parameters->FindOrAdd(KinectKey("OriData", b, j))
                ->SetFloat4(s.orientation.x, s.orientation.y, s.orientation.z, s.orientation.w);
        }
    }
    return message;
}

// Enough for the tests of the claim table: with no sampled bodies the sample function is never
// called.
DeviceTest::VRMessagePtr Tracked(const std::vector<int>& bodies) {
    return Frame(bodies, {}, [](int) { return JointSample(); });
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class KinectAvatarTest : public DeviceComponentTest {
protected:
    // Answers GetUpdate but leaves the body data to the test, which must call Send before the
    // avatar can find a body.
    KinectAvatarComponent* Open() {
        auto* avatar = Add<KinectAvatarComponent>("KinectAvatarComponent");
        EXPECT_TRUE(avatar->OpenDevice());
        ReplyEmpty("GetUpdate");
        return avatar;
    }
    void Send(const DeviceTest::VRMessagePtr& reply) { Reply("GetTrackedBodyData", *reply); }
};

TEST_F(KinectAvatarTest, GroupsAndDefaults) {
    KinectAvatarComponent avatar;
    EXPECT_STREQ(avatar.deviceProperty.deviceId.value.GetText(), "141EAFE0-3046-4A78-A273-38D1E5462E14");
    // -1 means that the avatar follows no body.
    EXPECT_EQ(avatar.bodyIndex, -1);
    EXPECT_FLOAT_EQ(avatar.blend, 0.1f);
    // One group for each of the 25 joints, so the last lies at the base count plus 24.
    ASSERT_EQ(avatar.GetOwnPropertyGroupCount(), BaseGroupCount() + 25);
    Tovra::Component::PropertyGroup* part = avatar.GetOwnPropertyGroup(BaseGroupCount() + 24);
    EXPECT_STREQ(part->name.GetText(), "KinectAvatar");
    ASSERT_EQ(part->GetPropertyCount(), 4);
    EXPECT_STREQ(part->GetProperty(3)->name.GetText(), "AvatarIndex");
    EXPECT_STREQ(part->GetProperty(3)->description, "AvatartIndex");
    EXPECT_EQ(avatar.parts[0].partAngle.value, Quaternion(0, 0, 0, 1));
}

TEST_F(KinectAvatarTest, TwoAvatarsFollowTwoDifferentBodies) {
    KinectAvatarComponent* first = Open();
    KinectAvatarComponent* second = Open();
    Send(Tracked({1, 3}));
    // The order of the updates decides the outcome. The first avatar claims body 1, the lowest
    // tracked one; the second finds it taken and goes on to body 3.
    first->Update();
    second->Update();
    EXPECT_EQ(first->bodyIndex, 1);
    EXPECT_EQ(second->bodyIndex, 3);
    EXPECT_EQ(first->parts[0].avatarIndex.value, 1);
    EXPECT_EQ(second->parts[24].avatarIndex.value, 3);
}

TEST_F(KinectAvatarTest, OfThreeFreeBodiesOnlyTheFollowedOneIsClaimed) {
    KinectAvatarComponent* avatar = Open();
    Send(Tracked({0, 2, 4}));
    avatar->Update();
    EXPECT_EQ(avatar->bodyIndex, 0);
    EXPECT_TRUE(KinectAvatarComponent::IsBodyClaimed(0));
    EXPECT_FALSE(KinectAvatarComponent::IsBodyClaimed(2));
    EXPECT_FALSE(KinectAvatarComponent::IsBodyClaimed(4));
}

TEST_F(KinectAvatarTest, AnUntrackedBodyIsFreedAndAnotherChosenTheNextFrame) {
    KinectAvatarComponent* avatar = Open();
    Send(Tracked({1}));
    avatar->Update();
    ASSERT_EQ(avatar->bodyIndex, 1);
    // Body 1 is now lost. The first Update only gives up the claim and leaves the index at -1;
    // body 2 is chosen by the second Update, although both see the same reply.
    Send(Tracked({2}));
    avatar->Update();
    EXPECT_EQ(avatar->bodyIndex, -1);
    EXPECT_FALSE(KinectAvatarComponent::IsBodyClaimed(1));
    EXPECT_FALSE(KinectAvatarComponent::IsBodyClaimed(2)) << "not in the frame that freed the claim";
    avatar->Update();
    EXPECT_EQ(avatar->bodyIndex, 2);
}

TEST_F(KinectAvatarTest, DestroyingOrClosingGivesTheClaimBack) {
    // Held by the test itself instead of being made through Add, so that it can be destroyed
    // halfway through.
    std::unique_ptr<KinectAvatarComponent> first(new KinectAvatarComponent);
    first->deviceProperty.deviceId.value = "SIM-OK";
    ASSERT_TRUE(first->OpenDevice());
    ReplyEmpty("GetUpdate");
    Send(Tracked({5}));
    first->Update();
    ASSERT_TRUE(KinectAvatarComponent::IsBodyClaimed(5));
    KinectAvatarComponent* second = Open();
    second->Update();
    EXPECT_EQ(second->bodyIndex, -1) << "the only tracked body is taken";
    first.reset();
    EXPECT_FALSE(KinectAvatarComponent::IsBodyClaimed(5));
    second->Update();
    EXPECT_EQ(second->bodyIndex, 5);
    // Closing gives the claim back while the component lives on, and its index returns to -1.
    second->CloseDevice();
    EXPECT_FALSE(KinectAvatarComponent::IsBodyClaimed(5));
    EXPECT_EQ(second->bodyIndex, -1);
}

TEST_F(KinectAvatarTest, BlendMovesATenthThenTheWholeWay) {
    KinectAvatarComponent* avatar = Open();
    Send(Frame({0}, {0}, [](int) {
        JointSample s;
        s.position = Vector3(10.0f, 0.0f, 0.0f);
        return s;
    }));
    avatar->Update();
    // The previous sample starts at zero, so a blend of 0.1 shows 0 + 0.1 * (10 - 0) = 1.
    EXPECT_EQ(avatar->parts[15].partPos.value, Vector3(1.0f, 0.0f, 0.0f));
    avatar->Update();
    // The blend starts from the previous raw sample, now 10, and 10 + 0.1 * (10 - 10) = 10.
    // Starting from the value shown before would give 1 + 0.1 * 9 = 1.9.
    EXPECT_EQ(avatar->parts[15].partPos.value, Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_STREQ(avatar->parts[15].partName.value.GetText(), "FootLeft");
}

TEST_F(KinectAvatarTest, AnUnavailableJointShowsThePreviousRawSample) {
    KinectAvatarComponent* avatar = Open();
    Send(Frame({0}, {0}, [](int) {
        JointSample s;
        s.position = Vector3(10.0f, 0.0f, 0.0f);
        return s;
    }));
    avatar->Update();
    ASSERT_EQ(avatar->parts[15].partPos.value, Vector3(1.0f, 0.0f, 0.0f));
    Send(Frame({0}, {0}, [](int) {
        JointSample s;
        // The joint is unavailable, so its new position of 50 must not count. The result is the
        // raw 10 of the frame before, neither the 1 that was shown nor the 14 that blending
        // towards 50 would give.
        s.state = -1;
        s.position = Vector3(50.0f, 0.0f, 0.0f);
        return s;
    }));
    avatar->Update();
    EXPECT_EQ(avatar->parts[15].partPos.value, Vector3(10.0f, 0.0f, 0.0f));
}

TEST_F(KinectAvatarTest, TheHandShowsTheWristsOrientationOfTheSameFrame) {
    KinectAvatarComponent* avatar = Open();
    Send(Frame({0}, {0}, [](int j) {
        JointSample s;
        s.position = Vector3(float(j), float(j % 3), 0.5f * float(j));
        // Each joint gets its own angle, so a joint that kept its own orientation would be told
        // apart: the half angle is 0.7 for joint 6 and 0.8 for joint 7. Sine and cosine of the
        // same angle make a unit quaternion.
        const float half = 0.1f * float(j + 1);
        s.orientation = Quaternion(std::sin(half), 0.0f, 0.0f, std::cos(half));
        return s;
    }));
    avatar->Update();
    const Quaternion& wrist = avatar->parts[6].partAngle.value;
    EXPECT_EQ(avatar->parts[7].partAngle.value, wrist);
    // Rules out that wrist and hand agree merely because both were left at the identity.
    EXPECT_NE(wrist, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(avatar->parts[11].partAngle.value, avatar->parts[10].partAngle.value);
    for (int j = 0; j < 25; ++j)
        EXPECT_TRUE(Finite(avatar->parts[j].partAngle.value)) << j;
}

TEST_F(KinectAvatarTest, ArmsWhoseVectorsMeetAtRoundingLimitsStayFinite) {
    KinectAvatarComponent* avatar = Open();
    // The shoulder on top of the elbow (a zero u), the elbow straight along the wrist's x axis.
    Send(Frame({0}, {0}, [](int j) {
        JointSample s;
        // Joints 4 and 5 coincide, and the step from joint 5 to joint 6 is (-4, 0, 0). Joints 8 to
        // 10 share one point, so the vectors between them are zero as well.
        s.position = j == 4 || j == 5 ? Vector3(1.0f, 1.0f, 1.0f) : Vector3(-3.0f, 1.0f, 1.0f);
        return s;
    }));
    avatar->Update();
    for (int j : {4, 5, 6, 8, 9, 10})
        EXPECT_TRUE(Finite(avatar->parts[j].partAngle.value)) << j;
}

TEST(KinectAvatarMathTest, TheArmAngleStaysANumber) {
    using Tovra::Device::AvatarAngleBetween;
    // Dividing by a rounded length can leave a cosine slightly above 1, for which the arc cosine
    // is not a number. The cases cover the same direction, the opposite one, a zero vector on
    // either side, and a right angle.
    const Vector3 v(-5.27822065f, -8.15322781f, -2.0683856f);  // gives a quotient just above 1
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vector3 u(v.x / length, v.y / length, v.z / length);
    const struct {
        Vector3 u, d;
        float angle;
    } cases[] = {
        {u, Vector3(v.x * 3, v.y * 3, v.z * 3), 0.0f},     {u, Vector3(-v.x, -v.y, -v.z), 3.14159274f},
        {Vector3(0, 0, 0), Vector3(1, 0, 0), 0.0f},        {Vector3(1, 0, 0), Vector3(0, 0, 0), 0.0f},
        {Vector3(1, 0, 0), Vector3(0, 2, 0), 1.57079637f},
    };
    for (const auto& c : cases) {
        const float angle = AvatarAngleBetween(c.u, c.d);
        EXPECT_TRUE(std::isfinite(angle));
        // The arc cosine is steep near 1: an error of about 1e-7 in the cosine already moves the
        // angle by about 4.5e-4, so the tolerance cannot be much tighter.
        EXPECT_NEAR(angle, c.angle, 1e-3f);
    }
    // A zero axis has no direction to turn about, so the result is the identity even for an angle
    // of 1.
    EXPECT_EQ(Tovra::Device::AvatarTurn(1.0f, Vector3(0, 0, 0)), Quaternion(0, 0, 0, 1));
}

TEST(KinectAvatarMathTest, ProductAppliesTheLeftFactorAsWritten) {
    using Tovra::Device::AvatarProduct;
    // Quaternion products depend on the order of the factors. Here a times b is (24, 48, 48, -6),
    // whereas b times a would be (32, 32, 56, -6), so exchanged factors fail the test.
    const Quaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
    // x = Aw Bx + Ax Bw + Ay Bz - Az By, ...
    EXPECT_EQ(AvatarProduct(a, b), Quaternion(4 * 5 + 1 * 8 + 2 * 7 - 3 * 6, 4 * 6 - 1 * 7 + 2 * 8 + 3 * 5,
                                              4 * 7 + 1 * 6 - 2 * 5 + 3 * 8, 4 * 8 - 1 * 5 - 2 * 6 - 3 * 7));
}

}  // namespace
