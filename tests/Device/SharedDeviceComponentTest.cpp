// Two components on one device, stepped by the World as a running scene steps them: one object
// switched off lets go of the device while the other's requests go on; switched on again it joins
// the open device; the last one to let go closes the device, and the next one switched on opens it
// again. Two kinds on one device, two of one kind, and a copy of the object.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Device/DeviceComponentFixture.h"

using DeviceTest::DeviceComponentTest;
using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Device::KinectImageComponent;
using Tovra::Device::TypeKinectImageType;
using Tovra::Device::VRDeviceComponent;

namespace {

using Counts = std::map<std::string, int>;

// What the plug-in was asked between two marks of its log.
struct Stretch {
    Counts names;                   // request name -> how often
    std::set<std::string> handles;  // the device handles the requests named
    int closes = 0;
};

// The requests each kind sends in a frame once it runs.
Counts FrameRequests(const std::string& kind) {
    if (kind == "KinectSkeletonComponent")
        return {{"GetUpdate", 1}, {"GetTrackedBodyData", 1}};
    if (kind == "KinectImageComponent")
        return {{"GetUpdate", 1}};
    return {{"Rotation", 1}};
}

Counts Sum(Counts a, const Counts& b) {
    for (const auto& entry : b)
        a[entry.first] += entry.second;
    return a;
}

struct SharedCase {
    const char* label;
    const char* kept;      // the class of the component that stays on
    const char* switched;  // the class of the one switched off and on; null: a copy of the kept object
};

class SharedDeviceComponentTest : public DeviceComponentTest,
                                  public ::testing::WithParamInterface<SharedCase> {
protected:
    VRDeviceComponent* AddOpened(const char* className) {
        auto* device = Add<VRDeviceComponent>(className);
        if (auto* image = dynamic_cast<KinectImageComponent*>(device))
            image->image.imageType.value = TypeKinectImageType::None;
        device->OnLoaded();
        return device;
    }

    // The log lines from mark on: "SendRecv <handle> <name>" and "Close <handle>".
    Stretch Since(int mark) const {
        Stretch stretch;
        for (int i = mark; i < Plugin().requestCount(); ++i) {
            const std::string line = Plugin().requestAt(i);
            const size_t first = line.find(' ');
            const size_t second = line.find(' ', first + 1);
            if (line.rfind("Close ", 0) == 0) {
                ++stretch.closes;
                continue;
            }
            stretch.handles.insert(line.substr(first + 1, second - first - 1));
            ++stretch.names[line.substr(second + 1)];
        }
        return stretch;
    }
    Stretch Frame() {
        const int mark = Plugin().requestCount();
        scene->world->Update();
        return Since(mark);
    }
};

TEST_P(SharedDeviceComponentTest, OneSwitchedOffLeavesTheOtherRunningAndTheLastClosesTheDevice) {
    const SharedCase& c = GetParam();
    ReplyEmpty("GetUpdate");
    ReplyEmpty("GetTrackedBodyData");
    ReplyEmpty("Connect");
    ReplyEmpty("Rotation");
    VRDeviceComponent* kept = AddOpened(c.kept);
    VRDeviceComponent* switched = nullptr;
    if (c.switched) {
        switched = AddOpened(c.switched);
    } else {
        Container* copy = scene->root->InstantiateFrom(kept->owner);
        ASSERT_NE(copy, nullptr);
        switched = static_cast<VRDeviceComponent*>(copy->FindComponent(InternString(c.kept), 0));
    }
    ASSERT_NE(switched, nullptr);
    ASSERT_NE(kept->GetClient(), nullptr);
    EXPECT_EQ(switched->GetClient(), kept->GetClient()) << "one device, one client";
    Container* switchedObject = switched->owner;
    Container* keptObject = kept->owner;
    const Counts keptAlone = FrameRequests(c.kept);
    const Counts switchedAlone = FrameRequests(c.switched ? c.switched : c.kept);
    const Counts both = Sum(keptAlone, switchedAlone);

    Frame();  // the motion platform's first frame also connects
    const Stretch running = Frame();
    EXPECT_EQ(running.names, both);
    ASSERT_EQ(running.handles.size(), 1u);
    const std::string handle = *running.handles.begin();

    int mark = Plugin().requestCount();
    switchedObject->SetEnabledValue(false);
    EXPECT_EQ(Since(mark).closes, 0) << "the other still uses the device";
    for (int frame = 0; frame < 3; ++frame) {
        const Stretch alone = Frame();
        EXPECT_EQ(alone.names, keptAlone) << "frame " << frame << " with one switched off";
        EXPECT_EQ(alone.handles, std::set<std::string>{handle});
    }

    switchedObject->SetEnabledValue(true);
    const Stretch again = Frame();
    EXPECT_EQ(again.names, both) << "switched on again, it joins the open device";
    EXPECT_EQ(again.handles, std::set<std::string>{handle});
    EXPECT_EQ(again.closes, 0);

    mark = Plugin().requestCount();
    switchedObject->SetEnabledValue(false);
    EXPECT_EQ(Since(mark).closes, 0);
    keptObject->SetEnabledValue(false);
    const Stretch closing = Since(mark);
    EXPECT_EQ(closing.closes, 1) << "the last one to let go closes the device";
    EXPECT_TRUE(Frame().names.empty());

    switchedObject->SetEnabledValue(true);
    const Stretch reopened = Frame();
    EXPECT_EQ(reopened.names, switchedAlone) << "switched on, it opens the device again";
    ASSERT_EQ(reopened.handles.size(), 1u);
    EXPECT_NE(*reopened.handles.begin(), handle) << "a new open, a new handle";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SharedDeviceComponentTest,
    ::testing::Values(SharedCase{"SkeletonAndImage", "KinectSkeletonComponent", "KinectImageComponent"},
                      SharedCase{"ImageAndSkeleton", "KinectImageComponent", "KinectSkeletonComponent"},
                      SharedCase{"TwoMotionPlatforms", "MotionDeviceComponent", "MotionDeviceComponent"},
                      SharedCase{"SkeletonAndItsCopy", "KinectSkeletonComponent", nullptr}),
    [](const ::testing::TestParamInfo<SharedCase>& info) { return std::string(info.param.label); });

}  // namespace
