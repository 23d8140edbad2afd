// The motion device and the motion-capture suit against the simulated plug-in.
#include <gtest/gtest.h>

#include <cmath>

#include "Device/DeviceComponentFixture.h"
#include "Scene/TransformGroup.h"
#include "foundation/Quaternion.h"

using DeviceTest::DeviceComponentTest;
using DeviceTest::DeviceLogCapture;
using DeviceTest::VRMessage;
using Tovra::Device::MotionDeviceComponent;
using Tovra::Device::NeuronComponent;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;

namespace {

class MotionDeviceTest : public DeviceComponentTest {
protected:
    // Connect goes out with the first Update and not with OpenDevice, so setting its reply after
    // the open is early enough. The bare flag is passed to Add and is set by the test that needs
    // an object without a transform group.
    MotionDeviceComponent* Open(bool bare = false) {
        auto* motion = Add<MotionDeviceComponent>("MotionDeviceComponent", bare);
        EXPECT_TRUE(motion->OpenDevice());
        ReplyEmpty("Connect");
        ReplyEmpty("Rotation");
        return motion;
    }
    // The angle is set on the transform group of the component's owner, where Update reads it. The
    // lookup result is used unchecked, so the motion must have been opened with bare left false.
    static void TurnAboutY(MotionDeviceComponent* motion, float degrees) {
        auto* group = static_cast<Tovra::Scene::TransformGroup*>(
            motion->owner->FindComponent(Tovra::EngineNames::TransformGroup, 0));
        Quaternion rotation;
        rotation.FromEulerRadians(0.0f, degrees * 3.14159265358979f / 180.0f, 0.0f);
        group->transform.rotation.value = rotation;
    }
};

TEST_F(MotionDeviceTest, ConnectOnceThenOneRotationPerFrame) {
    MotionDeviceComponent* motion = Open();
    EXPECT_STREQ(MotionDeviceComponent().deviceProperty.deviceId.value.GetText(),
                 "3EAF5F20-BFC0-4FCE-8B0B-161602901747");
    DeviceLogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(motion->Update());
    // Connect appears once for three frames, and the first frame already sends a rotation after
    // it.
    EXPECT_EQ(Plugin().SentNames(),
              (std::vector<std::string>{"Connect", "Rotation", "Rotation", "Rotation"}));
    EXPECT_EQ(Plugin().LastParameters("Rotation"), "Rotate=0,0,0");
    EXPECT_TRUE(log.Has("0.00000, 0.00000, 0.00000"));
}

TEST_F(MotionDeviceTest, AnglesAbove180AreSentNegative) {
    MotionDeviceComponent* motion = Open();
    const struct {
        float degrees;
        // Above 180 a full turn is taken off: 180.5 - 360 = -179.5 and 270 - 360 = -90, while 90
        // is sent as it is.
        const char* sent;
    } cases[] = {{90.0f, "Rotate=0,90,0"}, {180.5f, "Rotate=0,-179.5,0"}, {270.0f, "Rotate=0,-90,0"}};
    for (const auto& c : cases) {
        TurnAboutY(motion, c.degrees);
        motion->Update();
        const std::string sent = Plugin().LastParameters("Rotation");
        float x = 0, y = 0, z = 0;
        // The sent text is parsed and not compared as a string, because the angle passes through a
        // quaternion and back and can come out slightly off.
        ASSERT_EQ(std::sscanf(sent.c_str(), "Rotate=%f,%f,%f", &x, &y, &z), 3) << sent;
        float expected = 0;
        // The %*f skips the x value without storing it, so expected receives the y angle.
        std::sscanf(c.sent, "Rotate=%*f,%f", &expected);
        EXPECT_NEAR(y, expected, 0.01f) << c.degrees;
        EXPECT_NEAR(x, 0.0f, 0.01f);
    }
}

// The conversion is checked here without a quaternion between, so the tolerance can be much
// tighter. One full turn, 6.2831855 radians, gives 360 and comes back as 0; 359 degrees comes back
// as -1.
TEST(MotionDeviceDegreesTest, AnglesAbove180HaveOneTurnTakenOff) {
    const struct {
        float radians;
        float degrees;
    } cases[] = {{0.0f, 0.0f},
                 {3.14159274f, 180.0f},  // the float nearest pi: exactly 180
                 {float(180.5 / 57.29577951308232), -179.5f},
                 {float(359.0 / 57.29577951308232), -1.0f},
                 {6.2831855f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MotionDeviceComponent::ToDegrees(c.radians), c.degrees, 1e-4f) << c.radians;
    // 180 is the boundary and must stay positive: the turn is taken off only above it.
    EXPECT_EQ(MotionDeviceComponent::ToDegrees(3.14159274f), 180.0f);
}

// Update returns false in both frames for lack of a rotation to send, yet Connect is sent just
// once, so the connection is remembered even when the rest of the frame fails.
TEST_F(MotionDeviceTest, WithoutATransformGroupNothingFollowsConnect) {
    MotionDeviceComponent* motion = Open(true);
    EXPECT_FALSE(motion->Update());
    EXPECT_FALSE(motion->Update());
    EXPECT_EQ(Plugin().SentNames(), std::vector<std::string>{"Connect"});
}

TEST_F(MotionDeviceTest, AFailingPluginLogsTheOpenErrorOnce) {
    MotionDeviceComponent* motion = Open();
    // Open has set a reply for Connect, so it must be removed afterwards for the request to fail.
    Plugin().clearReply("Connect");
    DeviceLogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        motion->Update();
    int errors = 0;
    // The comparison adds 1 for each line that matches in full, so other log lines don't count.
    for (const std::string& line : log.lines)
        errors += line == "Resource::VRDIClient  3EAF5F20-BFC0-4FCE-8B0B-161602901747 Open Error";
    EXPECT_EQ(errors, 1);
    // The failed Connect is not tried again in later frames, and the rotations are still sent.
    EXPECT_EQ(Plugin().SentNames(),
              (std::vector<std::string>{"Connect", "Rotation", "Rotation", "Rotation"}));
}

TEST_F(MotionDeviceTest, WithoutAClientNothingIsSent) {
    auto* motion = Add<MotionDeviceComponent>("MotionDeviceComponent");
    EXPECT_FALSE(motion->Update());
    EXPECT_FALSE(motion->connected);
}

// The motion-capture suit.

DeviceTest::VRMessagePtr Bones(float dispZ, float angX, float angY, float angZ) {
    DeviceTest::VRMessagePtr message(new VRMessage);
    VRMessage& reply = *message;
    // Each of the 59 bones gets six floats under keys such as "dispX[5]". Only dispX varies with
    // the bone, so a bone read from the wrong index is noticed by its x.
    for (int i = 0; i < 59; ++i) {
        char key[32];
        const struct {
            const char* name;
            float value;
        } values[] = {{"dispX", float(i)}, {"dispY", 2.0f}, {"dispZ", dispZ},
                      {"angX", angX},      {"angY", angY},  {"angZ", angZ}};
        for (const auto& v : values) {
            std::snprintf(key, sizeof(key), "%s[%d]", v.name, i);
            reply.parameters->FindOrAdd(key)->SetFloat(v.value);
        }
    }
    return message;
}

// Unlike the motion device, the suit connects inside OpenDevice: TCPConnect is logged although no
// Update follows the open.
TEST_F(DeviceComponentTest, NeuronSendsNothingBeforeItsDeviceIsOpen) {
    auto* suit = Add<NeuronComponent>("NeuronComponent");
    EXPECT_STREQ(NeuronComponent().deviceProperty.deviceId.value.GetText(),
                 "56E69E3B-2668-46AB-981A-820155FC82B8");
    EXPECT_EQ(suit->GetOwnPropertyGroupCount(), BaseGroupCount() + 59);
    EXPECT_FALSE(suit->Update());
    EXPECT_TRUE(Plugin().SentNames().empty());
    EXPECT_TRUE(suit->OpenDevice());
    EXPECT_TRUE(suit->connected);
    EXPECT_EQ(Plugin().SentNames(), std::vector<std::string>{"TCPConnect"});
}

TEST_F(DeviceComponentTest, NeuronBonesMirrorZAndTurnFromDegrees) {
    auto* suit = Add<NeuronComponent>("NeuronComponent");
    ASSERT_TRUE(suit->OpenDevice());
    Reply("GetBoneData", *Bones(10.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(suit->Update());
    // Bone 5 has dispX 5 and dispY 2, and its dispZ of 10 is stored as -10.
    EXPECT_EQ(suit->bones[5].bonePos.value, Vector3(5.0f, 2.0f, -10.0f));
    // With all angles zero the negation changes nothing, so the rotation is exactly the identity.
    EXPECT_EQ(suit->bones[58].boneAngle.value, Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    Reply("GetBoneData", *Bones(10.0f, 30.0f, 0.0f, 0.0f));
    suit->Update();
    Quaternion expected;
    // 30 degrees becomes -30 * 0.01745 = -0.5236 radians about x, a quaternion with x near -0.259
    // and w near 0.966.
    expected.FromEulerRadians(float(-30.0 * 0.017453292519943295), 0.0f, 0.0f);
    const Quaternion& turned = suit->bones[3].boneAngle.value;
    EXPECT_NEAR(turned.x, expected.x, 1e-6f);
    EXPECT_NEAR(turned.w, expected.w, 1e-6f);
    EXPECT_LT(turned.x, 0.0f) << "angX is negated";
}

TEST_F(DeviceComponentTest, NeuronSaysDisConnectBeforeTheClose) {
    auto* suit = Add<NeuronComponent>("NeuronComponent");
    ASSERT_TRUE(suit->OpenDevice());
    // The log is emptied so that the TCPConnect of the open isn't counted among the two lines
    // expected from the close.
    Plugin().reset();
    EXPECT_TRUE(suit->CloseDevice());
    const std::vector<std::string> lines = Plugin().Requests();
    ASSERT_EQ(lines.size(), 2u);
    // DisConnect is itself a request on the device, so it has to be sent while the device is still
    // open.
    EXPECT_NE(lines[0].find("SendRecv"), std::string::npos);
    EXPECT_NE(lines[0].find("DisConnect"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("Close", 0), 0u);
}

// Both components share one open device. Closing the first succeeds but sends neither DisConnect
// nor Close; the pair goes out when the last user lets go.
TEST_F(DeviceComponentTest, OfTwoNeuronsOnOneSuitOnlyTheLastSaysDisConnect) {
    auto* first = Add<NeuronComponent>("NeuronComponent");
    auto* second = Add<NeuronComponent>("NeuronComponent");
    ASSERT_TRUE(first->OpenDevice());
    ASSERT_TRUE(second->OpenDevice());
    Plugin().reset();
    EXPECT_TRUE(first->CloseDevice());
    EXPECT_TRUE(Plugin().Requests().empty()) << "the second still reads the suit";
    EXPECT_TRUE(second->CloseDevice());
    const std::vector<std::string> lines = Plugin().Requests();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("DisConnect"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("Close", 0), 0u);
}

}  // namespace
