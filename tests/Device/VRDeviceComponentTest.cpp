// The device component base in a running World: one shared client per device id, the message
// operations through it, opening and closing with activity, the commands and the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Device/Client/VRDIClient.h"
#include "Device/Client/VRDIClientLoader.h"
#include "Device/DeviceTestSupport.h"
#include "Component/Property.h"
#include "Device/VRDeviceComponent.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "Scene/WorldTestSupport.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"
#include "render/Context.h"
#include "support/StoredIds.h"

using DeviceTest::DeviceLogCapture;
using DeviceTest::SharedDeviceTree;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::Device::VRDeviceComponent;
using Tovra::Message::VRMessage;
using Tovra::Message::VRMessageGetUpdate;

namespace {

class VRDeviceComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedDeviceTree::Get();
        // CreateComponent makes components by their class name, so the class has to be registered
        // before AddDevice is called.
        Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            InternString("VRDeviceComponent"), &VRDeviceComponent::Create, &VRDeviceComponent::IsKindOfClass,
            InternString("VRDevice"));
        // Both handlers are cleared before the client loader is installed, so each test starts
        // from the same pool set-up; TearDown clears them again so that none is left behind.
        Tovra::Resource::ResourceVRDIClientPool::kind.Install(nullptr, nullptr);
        Tovra::Client::VRDIClientLoader::Install();
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        // The scene is made after the context and, in TearDown, destroyed before it, so its
        // components never outlive the context they were created under.
        scene.reset(new WorldTest::WorldScene);
        // A running world: OnLoaded and SetActive open and close devices only with this flag off.
        // The editor test turns it back on.
        scene->world->editMode = false;
    }
    void TearDown() override {
        scene.reset();
        Tovra::Context::Context::DestroyAll();
        Tovra::Resource::ResourceVRDIClientPool::kind.Install(nullptr, nullptr);
    }

    // A component in its own child container of the running scene.
    VRDeviceComponent* AddDevice(const char* deviceId) {
        Tovra::Component::Container* holder = scene->Child();
        auto* device =
            static_cast<VRDeviceComponent*>(holder->CreateComponent(InternString("VRDeviceComponent")));
        // The id is set after creation, so creating the component cannot open the device. The
        // opening happens later, through OpenDevice, OnLoaded, SetActive or a command.
        device->deviceProperty.deviceId.value = deviceId;
        return device;
    }

    // True when a request makes the round trip through the component's client. The request is
    // renamed from GetUpdate to Ping, so it meets the reply set by ConfigurePing; the content of
    // the reply is not looked at.
    bool Answers(VRDeviceComponent* device) {
        VRMessageGetUpdate request;
        VRMessage reply;
        request.name = "Ping";
        return device->SendRecvMessage(&request, &reply);
    }

    // Call it after a device has been opened, because it speaks to the loaded plug-in library.
    void ConfigurePing() {
        VRMessage configured;
        configured.parameters->FindOrAdd("Pong")->SetInt32(1);
        SharedDeviceTree::Get().Simulated().setReply("Ping", &configured);
    }

    std::unique_ptr<WorldTest::WorldScene> scene;
};

TEST_F(VRDeviceComponentTest, TwoComponentsWithOneIdShareAClient) {
    VRDeviceComponent* first = AddDevice("SIM-OK");
    VRDeviceComponent* second = AddDevice("SIM-OK");
    ASSERT_TRUE(first->OpenDevice());
    ASSERT_TRUE(second->OpenDevice());
    // Checked first, since two missing clients would also compare equal in the next line.
    ASSERT_NE(first->GetClient(), nullptr);
    EXPECT_EQ(first->GetClient(), second->GetClient());
    ConfigurePing();
    EXPECT_TRUE(Answers(second));
    // The first one lets go; the device stays open for the second.
    EXPECT_TRUE(first->CloseDevice());
    // Closing drops this component's own hold on the client. The shared client itself goes on
    // working, as the second component's answer shows.
    EXPECT_EQ(first->GetClient(), nullptr);
    EXPECT_FALSE(Answers(first));
    EXPECT_TRUE(Answers(second));
    EXPECT_TRUE(second->PollMessage());
    // Opened again, the first one shares the open device once more.
    ASSERT_TRUE(first->OpenDevice());
    EXPECT_EQ(first->GetClient(), second->GetClient());
    EXPECT_TRUE(Answers(first));
}

TEST_F(VRDeviceComponentTest, EmptyIdLogsThePoolLineAndEveryOperationAnswersFalse) {
    DeviceLogCapture log;
    VRDeviceComponent* device = AddDevice("");
    EXPECT_FALSE(device->OpenDevice());
    EXPECT_TRUE(log.Has("Resource::VRDIClient   Error"));
    EXPECT_EQ(device->GetClient(), nullptr);
    VRMessageGetUpdate request;
    VRMessage reply;
    EXPECT_FALSE(device->SendMessage(&request));
    EXPECT_FALSE(device->SendRecvMessage(&request, &reply));
    EXPECT_FALSE(device->PeekMessage(&request));
    EXPECT_FALSE(device->PollMessage());
    EXPECT_FALSE(device->CloseDevice());
    // Without a client there is no error text to pass on, so the answer is an empty string; the
    // reason for the failure is only in the log.
    EXPECT_STREQ(device->LastErrorText().GetText(), "");
    // Update answers true even though nothing was opened, so its result does not tell whether the
    // device works.
    EXPECT_TRUE(device->Update());
}

TEST_F(VRDeviceComponentTest, LastErrorTextAfterAFailedOpenIsThePluginsText) {
    VRDeviceComponent* device = AddDevice("SIM-REFUSE");
    // True means that a client was obtained, not that the device is open. Whether the open worked
    // has to be learned from the error text or from a first request.
    EXPECT_TRUE(device->OpenDevice()) << "a client exists even when its open failed";
    // Has to be read before Answers: the refused request overwrites the text with "was not
    // opened", as the last line shows.
    EXPECT_STREQ(device->LastErrorText().GetText(), "The simulated device refused to open");
    EXPECT_FALSE(Answers(device));
    EXPECT_STREQ(device->GetClient()->GetErrorText(), "Device SIM-REFUSE was not opened");
}

TEST_F(VRDeviceComponentTest, SetActiveClosesAndReopensInARunningWorld) {
    VRDeviceComponent* device = AddDevice("SIM-OK");
    device->OnLoaded();
    ASSERT_NE(device->GetClient(), nullptr) << "loading a running scene opens the device";
    ConfigurePing();
    EXPECT_TRUE(Answers(device));
    // Loading also enters the component in an update list; a null membership would mean that it is
    // not in one.
    EXPECT_TRUE(device->updateMember.membership != nullptr);
    device->SetActive(false);
    EXPECT_FALSE(Answers(device));
    device->SetActive(true);
    // Ping is not configured again: the reply set before the close is still found after the device
    // has been reopened.
    EXPECT_TRUE(Answers(device)) << device->GetClient()->GetErrorText();
}

TEST_F(VRDeviceComponentTest, EditorModeNeitherOpensNorCloses) {
    // Set before the component exists, so that neither its creation nor its loading happens in a
    // running world.
    scene->world->editMode = true;
    VRDeviceComponent* device = AddDevice("SIM-OK");
    device->OnLoaded();
    EXPECT_EQ(device->GetClient(), nullptr);
    device->SetActive(true);
    EXPECT_EQ(device->GetClient(), nullptr);
    // The commands are explicit requests and work in editor mode, unlike the opening and closing
    // tied to loading and activity.
    EXPECT_TRUE(device->RunCommand("Open Device"));
    ASSERT_NE(device->GetClient(), nullptr);
    ConfigurePing();
    device->SetActive(false);
    EXPECT_TRUE(Answers(device)) << "not closed in editor mode";
    EXPECT_TRUE(device->RunCommand("Close Device"));
    EXPECT_FALSE(Answers(device));
    // An unknown command is answered with true as well, so the result does not show whether a
    // command was recognised.
    EXPECT_TRUE(device->RunCommand("anything"));
}

TEST_F(VRDeviceComponentTest, RecordSavesAndReloadsItsDeviceId) {
    VRDeviceComponent saved;
    saved.deviceProperty.deviceId.value = "SIM-OK";
    Tovra::FileIO::MemFile memory;
    {
        // The inner block ends the writing archive before the same memory is rewound and read.
        Tovra::FileIO::Archive ar(&memory);
        ASSERT_TRUE(saved.Save(ar));
    }
    memory.Rewind();
    uint16_t version = 0;
    // The record begins with its version in two bytes. They are read raw here, and the second
    // Rewind puts the position back so that Load meets the version again.
    memory.Read(&version, 2);
    EXPECT_EQ(version, 1);
    memory.Rewind();
    // Taken before Load, as the last check compares with it: the loaded component must carry the
    // stored id, not one newly given to it.
    const uint64_t storedId = TestSupport::FreeStoredId(saved);
    VRDeviceComponent loaded;
    Tovra::FileIO::Archive ar(&memory);
    ASSERT_TRUE(loaded.Load(ar)) << ar.GetErrorText().GetText();
    EXPECT_STREQ(loaded.deviceProperty.deviceId.value.GetText(), "SIM-OK");
    EXPECT_EQ(loaded.GetId(), storedId);
}

TEST_F(VRDeviceComponentTest, NewerRecordFailsNamingItsSource) {
    Tovra::FileIO::MemFile memory;
    // One above the version 1 that Save writes. The two bytes are the whole record, and the error
    // text shows where loading stopped.
    const uint16_t version = 2;
    memory.Write(&version, 2);
    memory.Rewind();
    VRDeviceComponent loaded;
    Tovra::FileIO::Archive ar(&memory);
    EXPECT_FALSE(loaded.Load(ar));
    // The escaped backslash stands for a single one in the text. The search ends at "Line", so the
    // number after it may change with the source.
    EXPECT_NE(std::string(ar.GetErrorText().GetText()).find("Program Device\\VRDeviceComponent Line"),
              std::string::npos)
        << ar.GetErrorText().GetText();
}

TEST_F(VRDeviceComponentTest, KindAndGroup) {
    VRDeviceComponent device;
    EXPECT_STREQ(device.GetClassName().GetText(), "VRDeviceComponent");
    EXPECT_TRUE(device.IsKindOf(InternString("VRDeviceComponent")));
    EXPECT_TRUE(device.IsKindOf(InternString("AnimatableComponent")));
    Tovra::Component::PropertyGroup* group = nullptr;
    // The group is looked for by name instead of by a fixed index, so groups added before it do
    // not disturb the test.
    for (int i = 0; i < device.GetOwnPropertyGroupCount(); ++i) {
        if (std::string(device.GetOwnPropertyGroup(i)->name.GetText()) == "VRDevice")
            group = device.GetOwnPropertyGroup(i);
    }
    ASSERT_EQ(group, &device.deviceProperty);
    Tovra::Component::Property* property = group->FindProperty("DeviceID");
    ASSERT_NE(property, nullptr);
    // The property points at the component's own field and holds no copy, so a change made through
    // the property reaches the id that OpenDevice uses.
    EXPECT_EQ(property->value, &device.deviceProperty.deviceId);
    EXPECT_STREQ(device.deviceProperty.deviceId.value.GetText(), "");
}

}  // namespace

// A scene's device is opened when the scene is loaded and again when it starts: a device that
// fails to open is told once, and each such device once.
TEST_F(VRDeviceComponentTest, AFailedOpenIsToldOnceForEachDevice) {
    DeviceLogCapture log;
    // No other test in this file uses these two ids, so neither can have had its one message spent
    // earlier.
    VRDeviceComponent* first = AddDevice("ONCE-MISSING-A");
    VRDeviceComponent* second = AddDevice("ONCE-MISSING-B");
    // Three openings are tried for each device: on loading, on activation and by command. Six
    // attempts must give two lines.
    for (VRDeviceComponent* device : {first, second}) {
        device->OnLoaded();
        device->SetActive(true);
        device->RunCommand("Open Device");
    }
    EXPECT_EQ(log.CountContaining("Device ONCE-MISSING-A cannot be opened"), 1);
    EXPECT_EQ(log.CountContaining("Device ONCE-MISSING-B cannot be opened"), 1);
    // The total rules out a further line that names neither id, which the two counts above would
    // miss.
    EXPECT_EQ(log.CountContaining("cannot be opened"), 2);
}
