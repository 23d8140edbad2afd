// The device components' accessors: the array groups' element ranges and their two forms of the
// out-of-range line, the class checks through the device base, and the gesture file reaching the
// simulated plug-in through its change list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Device/DeviceComponentFixture.h"
#include "foundation/DefaultFolders.h"
#include "script/QXInterfaceApi.h"

namespace DeviceApiCases {

// A component's 64-bit id cut into the two 32-bit halves that the C API takes, low half first: an
// id of 0x100000002 gives lo 2 and hi 1. The halves are taken once, at construction, so this has
// to be made after the component has received the id it will keep.
struct DeviceIdHalves {
    explicit DeviceIdHalves(const Tovra::Component::ComponentBase* component)
        : lo(static_cast<uint32_t>(component->GetId())),
          hi(static_cast<uint32_t>(component->GetId() >> 32)) {}
    uint32_t lo;
    uint32_t hi;
};

// Counts how often a change list runs. The list is given the counter's address as its context and
// Count writes through that address, so the counter has to be alive whenever the list runs.
struct ChangeRuns {
    static bool Count(void* context, Tovra::Component::TypeBase*) {
        ++static_cast<ChangeRuns*>(context)->runs;
        return true;
    }
    int runs = 0;
};

// Keeps the low byte of each UTF-16 unit, which is exact for the ASCII texts used here but not for
// others. Null and an empty text both come back empty, so a test that must tell them apart looks
// at the pointer first.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// The device fixture in a program whose other tests point the default folders elsewhere.
class DeviceApiTest : public DeviceTest::DeviceComponentTest {
protected:
    // The folders are switched before the base set-up, so that whatever the base fixture does
    // already sees the device tests' tree.
    void SetUp() override {
        DeviceTest::SharedDeviceTree::Get().UseFolders();
        DeviceComponentTest::SetUp();
    }
    // The reverse order of SetUp: the base fixture is taken down while its folders still hold, and
    // only then does a source that reads the environment replace them. Ownership of the new source
    // passes to SetSource.
    void TearDown() override {
        DeviceComponentTest::TearDown();
        Tovra::FileIO::DefaultFolders::SetSource(
            std::unique_ptr<Tovra::FileIO::OsFolderSource>(new Tovra::FileIO::EnvironmentFolderSource));
    }
};

}  // namespace DeviceApiCases

using DeviceTest::DeviceLogCapture;
using Tovra::Device::GestureComponent;
using Tovra::Device::KinectAvatarComponent;
using Tovra::Device::KinectImageComponent;
using Tovra::Device::KinectSkeletonComponent;
using Tovra::Device::NeuronComponent;

using DeviceApiCases::ChangeRuns;
using DeviceApiCases::DeviceApiTest;
using DeviceApiCases::DeviceIdHalves;
using DeviceApiCases::Narrow;

// The script's bone index starts at 1 and lands one lower in the array, so 59 is bones[58] and 1
// is bones[0]. A read outside answers the quaternion (0, 0, 0, 1) and logs one line with the index
// as it was passed.
TEST_F(DeviceApiTest, NeuronBonesAreOneToFiftyNineAndOutsideTheyLogAndAnswerTheIdentity) {
    auto* neuron = Add<NeuronComponent>("NeuronComponent");
    const DeviceIdHalves id(neuron);
    neuron->bones[58].boneAngle.value = Tovra::Math3D::Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
    // The first bone holds something other than the identity, so an index 0 that fell back to the
    // first bone would answer four halves and fail the check below.
    neuron->bones[0].boneAngle.value = Tovra::Math3D::Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    DeviceLogCapture log;
    const QXQuaternion last = ENG_CAPI_NeuronComponentPropertyNeuron_GetNeuronBoneAngle(id.lo, id.hi, 59);
    EXPECT_EQ(std::vector<float>({last.x, last.y, last.z, last.w}),
              std::vector<float>({0.1f, 0.2f, 0.3f, 0.9f}));
    EXPECT_TRUE(log.lines.empty());

    // 60 is the first index past the end and 0 the last before the start. The log is emptied in
    // each pass because the comparison expects exactly one line.
    for (int index : {60, 0}) {
        log.lines.clear();
        const QXQuaternion outside =
            ENG_CAPI_NeuronComponentPropertyNeuron_GetNeuronBoneAngle(id.lo, id.hi, index);
        EXPECT_EQ(std::vector<float>({outside.x, outside.y, outside.z, outside.w}),
                  std::vector<float>({0, 0, 0, 1}));
        EXPECT_EQ(log.lines, std::vector<std::string>{"Cannot Access NeuronComponent->PropNeuron[*" +
                                                      std::to_string(index) + "]->NeuronBoneAngle"});
    }

    ChangeRuns runs;
    // The setter takes three numbers but stores one vector, so the bone's change list has to run
    // once and not once per coordinate.
    neuron->bones[0].bonePos.changed.Add(&runs, &ChangeRuns::Count);
    ENG_CAPI_NeuronComponentPropertyNeuron_SetNeuronBonePos(id.lo, id.hi, 1, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(neuron->bones[0].bonePos.value, Tovra::Math3D::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(runs.runs, 1);
    const QXVector3 pos = ENG_CAPI_NeuronComponentPropertyNeuron_GetNeuronBonePos(id.lo, id.hi, 1);
    EXPECT_EQ(std::vector<float>({pos.x, pos.y, pos.z}), std::vector<float>({1, 2, 3}));
}

TEST_F(DeviceApiTest, AvatarPartTextsLogTheComponentFormOutsideTheParts) {
    auto* avatar = Add<KinectAvatarComponent>("KinectAvatarComponent");
    const DeviceIdHalves id(avatar);
    // parts[24] is the last part, reached from the script as 25. Reading it must leave the log
    // empty.
    avatar->parts[24].partName.value = "ThumbRight";
    DeviceLogCapture log;
    EXPECT_EQ(Narrow(ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_GetAvatarPartName(id.lo, id.hi, 25)),
              "ThumbRight");
    EXPECT_TRUE(log.lines.empty());

    const char16_t* text =
        ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_GetAvatarPartName(id.lo, id.hi, 0);
    // Outside the range the text getter still answers a real pointer to an empty text. The pointer
    // is checked by itself because Narrow would give the same result for null.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Cannot Access component->PropKinectAvatar[*0]->AvatarPartName"});
    log.lines.clear();
    EXPECT_EQ(Narrow(ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_GetAvatarPartName(id.lo, id.hi, 26)),
              "");
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Cannot Access component->PropKinectAvatar[*26]->AvatarPartName"});

    // The other kinds name the class; the index and part name come through their own accessors.
    log.lines.clear();
    // A number asked for outside the parts answers 0, and its log line starts with the class name
    // where the text getter's line says "component".
    EXPECT_EQ(ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_GetAvatarIndex(id.lo, id.hi, 26), 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "Cannot Access KinectAvatarComponent->PropKinectAvatar[*26]->AvatarIndex"});
    // Setter and getter shift the index alike: part 3 is parts[2], checked once in the array and
    // once through the getter, so a shift missing from both would still be noticed.
    ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_SetAvatarIndex(id.lo, id.hi, 3, 4);
    EXPECT_EQ(avatar->parts[2].avatarIndex.value, 4);
    EXPECT_EQ(ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_GetAvatarIndex(id.lo, id.hi, 3), 4);
    ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_SetAvatarPartName(id.lo, id.hi, 1, u"Spine");
    EXPECT_STREQ(avatar->parts[0].partName.value.GetText(), "Spine");
}

// The flag setter takes an integer and keeps only whether it is set: 5 is stored as true and read
// back as 1. Body 3 is bodies[2], and the write may touch no other body.
TEST_F(DeviceApiTest, SkeletonTrackedIsStoredAsTrueInTheThirdBodyAndRunsItsChangeList) {
    auto* skeleton = Add<KinectSkeletonComponent>("KinectSkeletonComponent");
    const DeviceIdHalves id(skeleton);
    // Two counters, one for the body that is written and one shared by the other five, so a
    // notification sent to the wrong body shows up in the second.
    ChangeRuns third, others;
    skeleton->bodies[2].tracked.changed.Add(&third, &ChangeRuns::Count);
    for (int body : {0, 1, 3, 4, 5}) {
        skeleton->bodies[body].tracked.changed.Add(&others, &ChangeRuns::Count);
    }
    ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_SetTracked(id.lo, id.hi, 3, 5);
    EXPECT_TRUE(skeleton->bodies[2].tracked.value);
    EXPECT_EQ(third.runs, 1);
    EXPECT_EQ(others.runs, 0);
    for (int body : {0, 1, 3, 4, 5}) {
        EXPECT_FALSE(skeleton->bodies[body].tracked.value) << body;
    }
    EXPECT_EQ(ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_GetTracked(id.lo, id.hi, 3), 1);

    // A joint reaches its own slot of the body, not its neighbour's.
    skeleton->bodies[5].joints[Tovra::Device::HandTipLeft].value = Tovra::Math3D::Vector3(1.0f, 2.0f, 3.0f);
    const QXVector3 tip =
        ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_GetHandTipLeft(id.lo, id.hi, 6);
    EXPECT_EQ(std::vector<float>({tip.x, tip.y, tip.z}), std::vector<float>({1, 2, 3}));
    ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_SetSpineShoulder(id.lo, id.hi, 1, 4.0f, 5.0f,
                                                                            6.0f);
    EXPECT_EQ(skeleton->bodies[0].joints[Tovra::Device::SpineShoulder].value,
              Tovra::Math3D::Vector3(4.0f, 5.0f, 6.0f));
    // Body 2 is bodies[1]. The left hand is read as well, because the two hand states are separate
    // values of the same kind and are easily swapped.
    ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_SetRightHand(id.lo, id.hi, 2, 3);
    EXPECT_EQ(skeleton->bodies[1].rightHand.value, 3);
    EXPECT_EQ(skeleton->bodies[1].leftHand.value, 0);

    DeviceLogCapture log;
    // There are six bodies, so 7 is the first index past the end. The setter only logs there, with
    // the index as passed.
    ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_SetTracked(id.lo, id.hi, 7, 1);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Cannot Access KinectSkeletonComponent->PropSkeleton[*7]->Tracked"});
}

// Two different class checks are at work: the device id asks only for something derived from the
// device base, while a skeleton accessor asks for the skeleton class itself. An avatar passes the
// first and fails the second; the flight model fails the first.
TEST_F(DeviceApiTest, TheDeviceIdAnswersForEveryDeviceWhileTheSkeletonAccessorsRefuseAnAvatar) {
    auto* skeleton = Add<KinectSkeletonComponent>("KinectSkeletonComponent", false, "SKELETON-ID");
    auto* gesture = Add<GestureComponent>("GestureComponent", false, "GESTURE-ID");
    auto* avatar = Add<KinectAvatarComponent>("KinectAvatarComponent");
    auto* flight = static_cast<Tovra::Device::FDMComponent*>(
        scene->Child()->CreateComponent(DeviceTest::InternString("FDMComponent")));
    const DeviceIdHalves skeletonId(skeleton), gestureId(gesture), avatarId(avatar), flightId(flight);
    DeviceLogCapture log;
    EXPECT_EQ(Narrow(ENG_CAPI_VRDeviceComponentPropertyVRDevice_GetDeviceID(skeletonId.lo, skeletonId.hi)),
              "SKELETON-ID");
    EXPECT_EQ(Narrow(ENG_CAPI_VRDeviceComponentPropertyVRDevice_GetDeviceID(gestureId.lo, gestureId.hi)),
              "GESTURE-ID");
    ENG_CAPI_VRDeviceComponentPropertyVRDevice_SetDeviceID(gestureId.lo, gestureId.hi, u"OTHER-ID");
    EXPECT_STREQ(gesture->deviceProperty.deviceId.value.GetText(), "OTHER-ID");
    EXPECT_TRUE(log.lines.empty());

    // The avatar is a device but not a skeleton, so the joint getter answers a zero vector and
    // logs the whole 64-bit id in decimal, put together again from its two halves.
    const QXVector3 ankle =
        ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_GetAnkleLeft(avatarId.lo, avatarId.hi, 1);
    EXPECT_EQ(std::vector<float>({ankle.x, ankle.y, ankle.z}), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string(avatar->GetId()) +
                                                  ") in Engine_PropertyKinectSkeleton_GetAnkleLeft"});
    // The flight model is no device component.
    log.lines.clear();
    EXPECT_EQ(Narrow(ENG_CAPI_VRDeviceComponentPropertyVRDevice_GetDeviceID(flightId.lo, flightId.hi)), "");
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string(flight->GetId()) +
                                                  ") in Engine_PropertyVRDevice_GetDeviceID"});
}

// The property keeps the path as the script wrote it, with "$project", while the plug-in receives
// the expanded path. The message comes from setting the file; switching the use flag alone sends
// nothing.
TEST_F(DeviceApiTest, TheGestureFileSetterHandsTheFileToThePlugin) {
    auto* gesture = Add<GestureComponent>("GestureComponent");
    ASSERT_TRUE(gesture->OpenDevice());
    ReplyEmpty("GetUpdate");
    const DeviceIdHalves id(gesture);
    // Any non-zero number turns the flag on: 2 is stored as true and read back as 1.
    ENG_CAPI_GestureComponentPropertyGBD_SetUseGBD(id.lo, id.hi, 2);
    EXPECT_TRUE(gesture->gbd.useGBD.value);
    EXPECT_EQ(ENG_CAPI_GestureComponentPropertyGBD_GetUseGBD(id.lo, id.hi), 1);
    EXPECT_TRUE(Plugin().SentNames().empty());

    ENG_CAPI_GestureComponentPropertyGBD_SetGestureGBD(id.lo, id.hi, u"$project/gestures/wave.gbd");
    // This stops the test if no message went out, since the parameters of that message are read
    // next.
    ASSERT_EQ(Plugin().SentNames(), std::vector<std::string>{"SetGestureData"});
    const std::string project = Tovra::FileIO::DefaultFolders::Instance()
                                    .GetPath(Tovra::FileIO::DefaultFolders::Project)
                                    .GetFullPath()
                                    .GetText();
    EXPECT_EQ(Plugin().LastParameters("SetGestureData"), "SetGestureFile=" + project + "/gestures/wave.gbd");
    EXPECT_EQ(Narrow(ENG_CAPI_GestureComponentPropertyGBD_GetGestureGBD(id.lo, id.hi)),
              "$project/gestures/wave.gbd");
}

TEST_F(DeviceApiTest, GesturePersonsAndTheImageGroupReachTheirOwnValues) {
    auto* gesture = Add<GestureComponent>("GestureComponent");
    auto* image = Add<KinectImageComponent>("KinectImageComponent");
    const DeviceIdHalves gestureId(gesture), imageId(image);
    // Person 6 is persons[5]. persons[4] is checked too, so that an index shifted by one too many
    // would be seen.
    ENG_CAPI_GestureComponentPropertyGesture_SetConfidence(gestureId.lo, gestureId.hi, 6, 0.75f);
    EXPECT_EQ(gesture->persons[5].confidence.value, 0.75f);
    EXPECT_EQ(gesture->persons[4].confidence.value, 0.0f);
    gesture->persons[0].gestureName.value = "Wave";
    EXPECT_EQ(Narrow(ENG_CAPI_GestureComponentPropertyGesture_GetGestureName(gestureId.lo, gestureId.hi, 1)),
              "Wave");
    DeviceLogCapture log;
    // With six persons, 7 is outside for both calls. The two expected lines show both log forms
    // side by side: the class name for a number, "component" for a text.
    EXPECT_EQ(ENG_CAPI_GestureComponentPropertyGesture_GetGestureType(gestureId.lo, gestureId.hi, 7), 0);
    EXPECT_EQ(Narrow(ENG_CAPI_GestureComponentPropertyGesture_GetGestureName(gestureId.lo, gestureId.hi, 7)),
              "");
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Cannot Access GestureComponent->PropGesture[*7]->GestureType",
                                        "Cannot Access component->PropGesture[*7]->GestureName"}));

    log.lines.clear();
    // The image group exists once per component, so its accessors take no index and there is no
    // range to check.
    ENG_CAPI_KinectImageComponentPropertyKinectImage_SetImageType(imageId.lo, imageId.hi, 4);
    EXPECT_EQ(image->image.imageType.value, 4);
    ENG_CAPI_KinectImageComponentPropertyKinectImage_SetGreenLow(imageId.lo, imageId.hi, 0.25f);
    EXPECT_EQ(image->image.greenLow.value, 0.25f);
    EXPECT_EQ(image->image.greenHigh.value, 0.0f);
    EXPECT_EQ(ENG_CAPI_KinectImageComponentPropertyKinectImage_GetGreenLow(imageId.lo, imageId.hi), 0.25f);
    EXPECT_TRUE(log.lines.empty());
    // The image group belongs to the image component alone.
    EXPECT_EQ(ENG_CAPI_KinectImageComponentPropertyKinectImage_GetImageType(gestureId.lo, gestureId.hi), 0);
    // A gesture component's id is refused by the class check, so the getter answers 0 and logs a
    // single line.
    EXPECT_EQ(log.lines.size(), 1u);
}
