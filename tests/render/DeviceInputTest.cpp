/*
 * Checks the store of headset and controller readings that scripts query by device name, hand
 * number and kind of reading, and the vibration requests that go the other way. The tests write
 * the shared state directly and read it back through the query functions, or store a request with
 * SetVibration and let SendPendingVibrations pass it to a recording sender. Hands are numbered 1
 * and 2 on the outside and kept in slots 0 and 1. A wrong name, hand or index gives a default
 * value and changes nothing. The state is global, so it is reset before and after each test.
 */
#include "render/DeviceInput.h"

#include <gtest/gtest.h>

#include <vector>

using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;
using Tovra::Renderer::DeviceInput;
using Tovra::Renderer::DeviceInputState;
using Tovra::Renderer::VibrationSender;

namespace {

// The arguments of one SendVibration call, kept for comparison.
struct SentVibration {
    int hand;
    float frequency;
    float amplitude;
};

// Stands in for the hardware: it stores the calls in the order they arrive, so a test can check
// how many were made as well as their values.
class RecordingSender : public VibrationSender {
public:
    std::vector<SentVibration> sent;
    void SendVibration(int hand, float frequency, float amplitude) override {
        sent.push_back({hand, frequency, amplitude});
    }
};

// The state belongs to DeviceInput and not to the fixture, so without both resets readings or a
// pending request could pass from one test to the next.
class DeviceInputTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceInput::ResetState(); }
    void TearDown() override { DeviceInput::ResetState(); }

    // Distinct values in every field, hand 2 differing from hand 1.
    static void FillState() {
        DeviceInputState& s = DeviceInput::GetState();
        s.headOrientation = Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
        s.headPosition = Vector3(1.0f, 2.0f, 3.0f);
        s.rawHeadOrientation = Quaternion(0.4f, 0.5f, 0.6f, 0.7f);
        s.rawHeadPosition = Vector3(4.0f, 5.0f, 6.0f);
        for (int i = 0; i < 2; ++i) {
            // The factor is the outside hand number: 1 for slot 0 and 2 for slot 1.
            const float k = static_cast<float>(i + 1);
            s.handOrientation[i] = Quaternion(k, 0.0f, 0.0f, 0.5f);
            s.handPosition[i] = Vector3(k, k, k);
            s.handStatus[i] = 10 + i;
            s.indexTrigger[i] = 0.1f * k;
            s.handTrigger[i] = 0.2f * k;
            s.indexTriggerNoDeadzone[i] = 0.3f * k;
            s.handTriggerNoDeadzone[i] = 0.4f * k;
            // The y axis has the opposite sign of x, so swapped axes would show.
            s.thumbstick[i] = Vector2(0.5f * k, -0.5f * k);
            s.thumbstickNoDeadzone[i] = Vector2(0.6f * k, -0.6f * k);
        }
        // 0x15 and 0x2a have no bit in common, so buttons and touches cannot be taken for each
        // other.
        s.buttons = 0x15;
        s.touches = 0x2a;
    }
};

TEST_F(DeviceInputTest, ResetGivesIdentityPosesAndNoPendingVibration) {
    FillState();
    // Leaves a request waiting, so the empty list at the end proves that the reset dropped it.
    DeviceInput::SetVibration("Oculus", 1, 0.5f, 1.0f);
    DeviceInput::ResetState();
    const DeviceInputState& s = DeviceInput::GetState();
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 1.0f), s.headOrientation);
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 1.0f), s.rawHeadOrientation);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 1.0f), s.handOrientation[i]);
        EXPECT_EQ(Vector3(), s.handPosition[i]);
        EXPECT_EQ(0, s.handStatus[i]);
        EXPECT_EQ(0.0f, s.indexTrigger[i]);
        // -1 marks a slot without a request. Zero cannot serve for that, because an amplitude of 0
        // is a valid request.
        EXPECT_EQ(-1.0f, s.vibrationFrequency[i]);
        EXPECT_EQ(-1.0f, s.vibrationAmplitude[i]);
    }
    EXPECT_EQ(0u, s.buttons);
    EXPECT_EQ(0.0, s.inputTime);

    RecordingSender sender;
    DeviceInput::SendPendingVibrations(sender);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(DeviceInputTest, OnlyTheExactDeviceNameAnswers) {
    FillState();
    // Written straight into the slot, so that a SetVibration call that got through with its 1.0
    // would be seen.
    DeviceInput::GetState().vibrationAmplitude[0] = 0.25f;
    // Other case, a trailing space, a missing last letter, the empty text and null: the name must
    // match in full, and null is handled as just another wrong name.
    const char* const others[] = {"oculus", "OCULUS", "Oculus ", "Oculu", "", nullptr};
    for (const char* name : others) {
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(Quaternion(), DeviceInput::GetHMDOrientation(name, false));
        EXPECT_EQ(Quaternion(), DeviceInput::GetHMDOrientation(name, true));
        EXPECT_EQ(Vector3(), DeviceInput::GetHMDPosition(name, false));
        EXPECT_EQ(Quaternion(), DeviceInput::GetHandOrientation(name, 1));
        EXPECT_EQ(Vector3(), DeviceInput::GetHandPosition(name, 2));
        // The defaults are not the same everywhere: hand status and trigger answer -1, while the
        // button and touch masks answer 0, which reads as nothing pressed.
        EXPECT_EQ(-1, DeviceInput::GetHandStatus(name, 1));
        EXPECT_EQ(0, DeviceInput::GetInputInfo(name, 0));
        EXPECT_EQ(-1.0f, DeviceInput::GetTrigger(name, 1, 1, true));
        EXPECT_EQ(Vector3(), DeviceInput::GetThumbStick(name, 1, true));
        DeviceInput::SetVibration(name, 1, 0.5f, 1.0f);
        EXPECT_EQ(0.25f, DeviceInput::GetState().vibrationAmplitude[0]);
    }

    // After the wrong names, the exact one still returns the stored values; the flag picks the raw
    // pose over the ordinary one.
    EXPECT_EQ(Quaternion(0.1f, 0.2f, 0.3f, 0.9f), DeviceInput::GetHMDOrientation("Oculus", false));
    EXPECT_EQ(Quaternion(0.4f, 0.5f, 0.6f, 0.7f), DeviceInput::GetHMDOrientation("Oculus", true));
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f), DeviceInput::GetHMDPosition("Oculus", false));
    EXPECT_EQ(Vector3(4.0f, 5.0f, 6.0f), DeviceInput::GetHMDPosition("Oculus", true));
    // Index 0 selects the buttons and index 1 the touches.
    EXPECT_EQ(0x15, DeviceInput::GetInputInfo("Oculus", 0));
    EXPECT_EQ(0x2a, DeviceInput::GetInputInfo("Oculus", 1));
}

TEST_F(DeviceInputTest, HandOneIsTheLeftSlotAndHandTwoTheRight) {
    FillState();
    for (int hand : {1, 2}) {
        SCOPED_TRACE(hand);
        const float k = static_cast<float>(hand);
        EXPECT_EQ(Quaternion(k, 0.0f, 0.0f, 0.5f), DeviceInput::GetHandOrientation("Oculus", hand));
        EXPECT_EQ(Vector3(k, k, k), DeviceInput::GetHandPosition("Oculus", hand));
        // FillState stores 10 + slot and the slot is hand - 1, so hand 1 gives 10 and hand 2 gives
        // 11.
        EXPECT_EQ(9 + hand, DeviceInput::GetHandStatus("Oculus", hand));
        // The stick has two axes but comes back as a three-part vector with z at 0. The flag set
        // to true reads thumbstick; false reads thumbstickNoDeadzone.
        EXPECT_EQ(Vector3(0.5f * k, -0.5f * k, 0.0f), DeviceInput::GetThumbStick("Oculus", hand, true));
        EXPECT_EQ(Vector3(0.6f * k, -0.6f * k, 0.0f), DeviceInput::GetThumbStick("Oculus", hand, false));
    }
}

TEST_F(DeviceInputTest, TriggerKindAndFilterSelectTheReading) {
    FillState();
    struct Case {
        int hand;
        int kind;
        bool filtered;
        float expected;
    };
    // Kind 1 is the index trigger and kind 0 the hand trigger; filtered false takes the reading
    // without a dead zone. Hand 2, kind 1, unfiltered is 0.3 x 2 = 0.6. The rows that expect -1
    // have a hand or a kind out of range.
    const Case cases[] = {
        {1, 1, true, 0.1f},    {1, 0, true, 0.2f},  {1, 1, false, 0.3f},  {1, 0, false, 0.4f},
        {2, 1, true, 0.2f},    {2, 0, true, 0.4f},  {2, 1, false, 0.6f},  {2, 0, false, 0.8f},
        {3, 1, true, -1.0f},   {0, 1, true, -1.0f}, {-1, 0, true, -1.0f}, {1, 2, true, -1.0f},
        {2, -1, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hand " << c.hand << " kind " << c.kind << " filtered " << c.filtered);
        // Compared with a small tolerance, since the stored readings are products such as 0.3f * 2
        // and need not equal the literal to the last bit.
        EXPECT_FLOAT_EQ(c.expected, DeviceInput::GetTrigger("Oculus", c.hand, c.kind, c.filtered));
    }
}

TEST_F(DeviceInputTest, OutOfRangeHandsAndIndicesGiveTheDefaults) {
    FillState();
    // 0 and 3 lie just outside the valid hands. Hand 0 matters most, because hand - 1 would then
    // index slot -1.
    for (int hand : {0, 3, -1}) {
        SCOPED_TRACE(hand);
        EXPECT_EQ(-1, DeviceInput::GetHandStatus("Oculus", hand));
        EXPECT_EQ(Quaternion(), DeviceInput::GetHandOrientation("Oculus", hand));
        EXPECT_EQ(Vector3(), DeviceInput::GetHandPosition("Oculus", hand));
        EXPECT_EQ(Vector3(), DeviceInput::GetThumbStick("Oculus", hand, true));
    }
    // Only indices 0 and 1 exist; the state is filled, so a 0 here is the default and not an empty
    // mask.
    EXPECT_EQ(0, DeviceInput::GetInputInfo("Oculus", 2));
    EXPECT_EQ(0, DeviceInput::GetInputInfo("Oculus", -1));
}

TEST_F(DeviceInputTest, VibrationPairIsSentOnceThenCleared) {
    DeviceInput::SetVibration("Oculus", 2, 0.5f, 1.0f);
    // The request only waits in hand 2's slot; nothing goes out until SendPendingVibrations is
    // called.
    EXPECT_EQ(0.5f, DeviceInput::GetState().vibrationFrequency[1]);
    EXPECT_EQ(1.0f, DeviceInput::GetState().vibrationAmplitude[1]);

    RecordingSender sender;
    DeviceInput::SendPendingVibrations(sender);
    ASSERT_EQ(1u, sender.sent.size());
    // The sender gets the outside number again, 2 for slot 1.
    EXPECT_EQ(2, sender.sent[0].hand);
    EXPECT_EQ(0.5f, sender.sent[0].frequency);
    EXPECT_EQ(1.0f, sender.sent[0].amplitude);
    // Sending puts both values back to -1, which is what keeps the next call from repeating the
    // request.
    EXPECT_EQ(-1.0f, DeviceInput::GetState().vibrationFrequency[1]);
    EXPECT_EQ(-1.0f, DeviceInput::GetState().vibrationAmplitude[1]);

    DeviceInput::SendPendingVibrations(sender);
    // Still one entry in total, so the second call sent nothing.
    EXPECT_EQ(1u, sender.sent.size());
}

TEST_F(DeviceInputTest, ZeroAmplitudeIsStillARequest) {
    // Any amplitude of 0 or more is a request, so a script can also ask for a stop.
    DeviceInput::SetVibration("Oculus", 1, 0.0f, 0.0f);
    RecordingSender sender;
    DeviceInput::SendPendingVibrations(sender);
    // 0 is the lowest amplitude that counts as a request; a test for values above 0 would drop it.
    ASSERT_EQ(1u, sender.sent.size());
    EXPECT_EQ(1, sender.sent[0].hand);
    EXPECT_EQ(0.0f, sender.sent[0].amplitude);
}

TEST_F(DeviceInputTest, VibrationForAnotherHandStoresNothing) {
    // Both slots get their own values first, so a stray 0.9 from a wrong hand number would be
    // noticed in either of them.
    DeviceInput::SetVibration("Oculus", 1, 0.3f, 0.7f);
    DeviceInput::SetVibration("Oculus", 2, 0.4f, 0.8f);
    for (int hand : {0, 3}) {
        DeviceInput::SetVibration("Oculus", hand, 0.9f, 0.9f);
    }
    const DeviceInputState& s = DeviceInput::GetState();
    EXPECT_EQ(0.3f, s.vibrationFrequency[0]);
    EXPECT_EQ(0.7f, s.vibrationAmplitude[0]);
    EXPECT_EQ(0.4f, s.vibrationFrequency[1]);
    EXPECT_EQ(0.8f, s.vibrationAmplitude[1]);
}

}  // namespace
