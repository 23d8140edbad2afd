// The gesture component: nothing without UseGBD, the gesture file request, the per-person copy
// and the appended names that cannot grow from frame to frame.
#include <gtest/gtest.h>

#include "Device/DeviceComponentFixture.h"
#include "foundation/DefaultFolders.h"

using DeviceTest::DeviceComponentTest;
using DeviceTest::VRMessage;
using Tovra::Device::GestureComponent;
using Tovra::Device::KinectKey;

namespace {

// One person as the simulated plug-in reports it. The target is the index of the person to whose
// name this one's name is appended.
struct Person {
    int target;
    float confidence;
    const char* name;  // null: the plug-in does not send it
};

// Builds the body-data reply. The key without an index holds the number of persons, while the
// indexed key of the same name holds each person's target.
DeviceTest::VRMessagePtr Persons(const std::vector<Person>& persons) {
    DeviceTest::VRMessagePtr message(new VRMessage);
    VRMessage& reply = *message;
    reply.parameters->FindOrAdd("GesturePerson")->SetInt32(int32_t(persons.size()));
    for (int i = 0; i < int(persons.size()); ++i) {
        reply.parameters->FindOrAdd(KinectKey("GesturePerson", i))->SetInt32(persons[i].target);
        reply.parameters->FindOrAdd(KinectKey("Detected", i))->SetInt32(1);
        // The type depends on the index, 7 for person 0 and 8 for person 1, so a copy from the
        // wrong person would show.
        reply.parameters->FindOrAdd(KinectKey("GestureType", i))->SetInt32(7 + i);
        reply.parameters->FindOrAdd(KinectKey("Confidence", i))->SetFloat(persons[i].confidence);
        // A null name leaves the key out altogether, which differs from sending an empty text.
        if (persons[i].name) {
            const char* texts[] = {persons[i].name};
            reply.parameters->FindOrAdd(KinectKey("GestureName", i))->SetStrings(texts, 1);
        }
    }
    return message;
}

class GestureTest : public DeviceComponentTest {
protected:
    // GetUpdate gets an empty reply because Update asks for it first and goes no further when it
    // fails. The switch is written straight into the property after the device has opened.
    GestureComponent* Open(bool use = true) {
        auto* gesture = Add<GestureComponent>("GestureComponent");
        EXPECT_TRUE(gesture->OpenDevice());
        gesture->gbd.useGBD.value = use;
        ReplyEmpty("GetUpdate");
        return gesture;
    }
    // The text is stored first and the changed event raised by hand afterwards, since the event is
    // what makes the component send the file named in the property.
    static void SetFile(GestureComponent* gesture, const char* text) {
        gesture->gbd.gestureGBD.value.SetText(text);
        gesture->gbd.gestureGBD.changed.Invoke(&gesture->gbd.gestureGBD);
    }
};

TEST_F(GestureTest, GroupsAndDefaults) {
    GestureComponent gesture;
    EXPECT_STREQ(gesture.deviceProperty.deviceId.value.GetText(), "141EAFE0-3046-4A78-A273-38D1E5462E15");
    const int base = BaseGroupCount();
    // The component's own groups follow the inherited ones: GBD at base, then the persons at base
    // + 1 to base + 6.
    ASSERT_EQ(gesture.GetOwnPropertyGroupCount(), base + 7) << "GBD and six persons; no skeletons";
    EXPECT_STREQ(gesture.GetOwnPropertyGroup(base)->name.GetText(), "GBD");
    EXPECT_STREQ(gesture.GetOwnPropertyGroup(base + 6)->name.GetText(), "Gesture");
    EXPECT_EQ(gesture.GetOwnPropertyGroup(base + 6)->GetPropertyCount(), 6);
    EXPECT_FALSE(gesture.gbd.useGBD.value);
}

TEST_F(GestureTest, WithUseGBDOffNothingReachesThePlugin) {
    GestureComponent* gesture = Open(false);
    EXPECT_FALSE(gesture->Update());
    EXPECT_TRUE(Plugin().SentNames().empty());
}

TEST_F(GestureTest, TheGestureFileIsSentWithItsFullPathWhenItChanges) {
    GestureComponent* gesture = Open();
    SetFile(gesture, "");
    EXPECT_TRUE(Plugin().SentNames().empty()) << "an empty path sends nothing";
    SetFile(gesture, "$project/gestures/wave.gbd");
    // The list holds one request after two changes, so the empty path before it added none.
    ASSERT_EQ(Plugin().SentNames(), std::vector<std::string>{"SetGestureData"});
    const std::string project = Tovra::FileIO::DefaultFolders::Instance()
                                    .GetPath(Tovra::FileIO::DefaultFolders::Project)
                                    .GetFullPath()
                                    .GetText();
    EXPECT_EQ(Plugin().LastParameters("SetGestureData"), "SetGestureFile=" + project + "/gestures/wave.gbd");
}

TEST_F(GestureTest, AGestureFileOutsideTheProjectIsNotSent) {
    GestureComponent* gesture = Open();
    DeviceTest::DeviceLogCapture log;
    SetFile(gesture, "/etc/passwd");
    EXPECT_TRUE(Plugin().SentNames().empty());
    EXPECT_TRUE(log.Has("GestureComponent: /etc/passwd lies outside the project's and the engine's folders"));
}

TEST_F(GestureTest, NoPersonsUpdatesTheSkeletonsOnly) {
    GestureComponent* gesture = Open();
    // The count is 0, yet the reply still carries a gesture type of 9 for person 0. It must stay
    // unread, which is why the type is expected to be 0 below, while the skeleton values are taken
    // over.
    DeviceTest::VRMessagePtr persons = Persons({});
    VRMessage& reply = *persons;
    reply.parameters->FindOrAdd("Tracked[1]")->SetInt32(1);
    reply.parameters->FindOrAdd("BodyData[1][3]")->SetVector3(1.0f, 2.0f, 3.0f);
    reply.parameters->FindOrAdd("GestureType[0]")->SetInt32(9);
    Reply("GetTrackedBodyData", reply);
    EXPECT_TRUE(gesture->Update());
    EXPECT_EQ(Plugin().SentNames(), (std::vector<std::string>{"GetUpdate", "GetTrackedBodyData"}));
    EXPECT_TRUE(gesture->bodies[1].tracked.value);
    EXPECT_EQ(gesture->bodies[1].joints[3].value, Tovra::Math3D::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(gesture->persons[0].gestureType.value, 0);
}

TEST_F(GestureTest, PersonsAreCopiedAndConfidentNamesAppended) {
    GestureComponent* gesture = Open();
    // Person 0 targets person 1 with 0.9, so "Wave" is appended to "Jump". Person 1 also targets
    // itself, but 0.5 is not above the threshold, so "Jump" is not doubled. Person 2 targets 7,
    // beyond the six persons, so "Lost" goes nowhere and only stays as that person's own name.
    Reply("GetTrackedBodyData", *Persons({{1, 0.9f, "Wave"}, {1, 0.5f, "Jump"}, {7, 0.9f, "Lost"}}));
    gesture->Update();
    EXPECT_EQ(gesture->persons[0].gestureType.value, 7);
    EXPECT_FLOAT_EQ(gesture->persons[1].confidence.value, 0.5f);
    EXPECT_STREQ(gesture->persons[0].gestureName.value.GetText(), "Wave");
    EXPECT_STREQ(gesture->persons[1].gestureName.value.GetText(), "JumpWave")
        << "a confidence of exactly 0.5 contributes nothing";
    EXPECT_STREQ(gesture->persons[2].gestureName.value.GetText(), "Lost") << "7 names no person";
}

TEST_F(GestureTest, ANameThePluginStopsRefreshingDoesNotGrow) {
    GestureComponent* gesture = Open();
    Reply("GetTrackedBodyData", *Persons({{1, 0.9f, "Wave"}, {1, 0.2f, "Idle"}}));
    gesture->Update();
    ASSERT_STREQ(gesture->persons[1].gestureName.value.GetText(), "IdleWave");
    // The second reply leaves out person 1's name. Each frame has to start from an empty name and
    // append "Wave" once; keeping the old text would give "IdleWaveWave" and grow further with
    // each of the ten frames.
    Reply("GetTrackedBodyData", *Persons({{1, 0.9f, "Wave"}, {1, 0.2f, nullptr}}));
    for (int frame = 0; frame < 10; ++frame)
        gesture->Update();
    EXPECT_STREQ(gesture->persons[1].gestureName.value.GetText(), "Wave");
}

TEST_F(GestureTest, AFailingUpdateRequestStopsTheFrame) {
    GestureComponent* gesture = Open();
    // Without a reply the GetUpdate request fails. Update still returns true, but the body data is
    // not requested, so the person prepared in the next line never arrives.
    Plugin().clearReply("GetUpdate");
    Reply("GetTrackedBodyData", *Persons({{0, 0.9f, "Wave"}}));
    EXPECT_TRUE(gesture->Update());
    EXPECT_EQ(Plugin().SentNames(), std::vector<std::string>{"GetUpdate"});
    EXPECT_STREQ(gesture->persons[0].gestureName.value.GetText(), "");
}

}  // namespace
