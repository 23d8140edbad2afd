// The plug-in client on the shared devicedb tree and the simulated plug-in: opening, the guard of
// every forwarding call with its texts, closing, and what crosses the boundary.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "Device/Client/VRDIClient.h"
#include "Device/Database/VRDeviceLookup.h"
#include "Device/DeviceTestSupport.h"

using DeviceTest::DeviceLogCapture;
using DeviceTest::SharedDeviceTree;
using Tovra::BasicType::String;
using Tovra::Client::VRDIClient;
using Tovra::Message::VRMessage;
using Tovra::Message::VRMessageGetUpdate;

namespace {

// getcwd gives null when the path does not fit the 4096 bytes or the folder cannot be read. The
// empty string stands in then, since a std::string must not be built from a null pointer.
std::string CurrentFolder() {
    char folder[4096];
    return getcwd(folder, sizeof(folder)) ? folder : "";
}

class VRDIClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = &SharedDeviceTree::Get();
        // Read now, so that the scan's lines stay out of the tests' log captures.
        Tovra::Device::VRDeviceLookup::Instance();
    }
    // The plug-in's test exports; the client must have loaded it first (from its own folder).
    DeviceTest::SimulatedPlugin& Plugin() {
        // The expectation records a failure but does not stop the test, so the reference is
        // returned even when the library is not loaded. Call this after an OpenDevice that got as
        // far as loading the plug-in; SIM-REFUSE counts too, since its open fails only inside the
        // plug-in.
        DeviceTest::SimulatedPlugin& plugin = tree->Simulated();
        EXPECT_TRUE(plugin.Loaded());
        return plugin;
    }
    // Borrowed from SharedDeviceTree, set anew by each SetUp and not freed here.
    SharedDeviceTree* tree = nullptr;
};

// One row of the failure table. The text is checked twice: as the client's error text and as part
// of exactly one log line.
struct OpenFailure {
    const char* id;
    const char* text;
    int32_t state;
};

TEST_F(VRDIClientTest, FailedOpensLeaveTheirTextsAndTheCurrentFolder) {
    // The rows fail at successive stages: no such id (sim-ok shows that case counts), a library
    // that does not load, a library rejected as invalid, and two devices that are reached but do
    // not open. The first four end in state 1; the last two have states of their own, 4 and 2.
    const OpenFailure failures[] = {
        {"UNKNOWN-ID", "Device plugin for Device UNKNOWN-ID not found", 1},
        {"sim-ok", "Device plugin for Device sim-ok not found", 1},
        {"SIM-BROKEN", "Device plugin Broken.dll for Device SIM-BROKEN is not loaded", 1},
        {"SIM-NOOPEN", "Invalid plugin DLL", 1},
        {"SIM-REFUSE", "The simulated device refused to open", 4},
        {"SIM-ZERO", "The simulated device is not connected", 2},
    };
    // Taken once, before the first open. A failed open that left the plug-in's folder current
    // would therefore show in its own row instead of becoming the new reference.
    const std::string before = CurrentFolder();
    for (const OpenFailure& failure : failures) {
        // The capture and the client are made anew for each row, so the count of 1 below cannot
        // include lines or state from an earlier failure.
        DeviceLogCapture log;
        VRDIClient client;
        EXPECT_FALSE(client.OpenDevice(String(failure.id))) << failure.id;
        EXPECT_STREQ(client.GetErrorText(), failure.text) << failure.id;
        EXPECT_EQ(client.GetErrorState(), failure.state) << failure.id;
        EXPECT_EQ(client.GetBinding().handle, 0) << failure.id;
        EXPECT_EQ(CurrentFolder(), before) << failure.id;
        // A failed open says why in the log, once.
        EXPECT_EQ(log.CountContaining(failure.text), 1) << failure.id;
    }
}

TEST_F(VRDIClientTest, AFailedOpenIsLoggedAsAResourceLoadError) {
    // LogMask is global, so the value found here is put back after each open; otherwise the
    // narrowed mask would stay in force for later tests.
    const uint32_t mask = Tovra::Debugger::LogMask;
    // The second mask is 0xFFFDFFFF: the one bit 0x20000 is cleared and the rest stay set. The
    // line vanishing with that bit alone shows which category the message is logged under.
    const struct {
        const char* what;
        uint32_t mask;
        int lines;
    } cases[] = {
        {"every category on", 0xFFFFFFFFu, 1},
        {"resource load errors off", 0xFFFFFFFFu & ~0x20000u, 0},
    };
    for (const auto& c : cases) {
        Tovra::Debugger::LogMask = c.mask;
        DeviceLogCapture log;
        VRDIClient client;
        EXPECT_FALSE(client.OpenDevice(String("SIM-NOOPEN")));
        // Restored before the checks, because the mask matters only while OpenDevice logs. The
        // captured lines can be counted at any time afterwards.
        Tovra::Debugger::LogMask = mask;
        EXPECT_EQ(log.CountContaining("Invalid plugin DLL"), c.lines) << c.what;
    }
}

TEST_F(VRDIClientTest, EachOpenLogsTheLibraryItLoads) {
    DeviceLogCapture log;
    VRDIClient client;
    ASSERT_TRUE(client.OpenDevice(String("SIM-OK")));
    EXPECT_EQ(log.CountContaining("SIM-OK"), 1);
    // The searched path stops at the dot, so the check does not depend on the extension the
    // library is loaded with, although the description names SimDevice.dll.
    EXPECT_EQ(log.CountContaining(tree->Folder("sim/SimDevice.")), 1) << "the library's path";
}

// A path in a data file must not choose which code runs: only a file of the device's own folder.
TEST_F(VRDIClientTest, APluginOutsideTheDeviceFolderIsNeverLoaded) {
    const std::string outside = tree->Folder("outside/Escape.so");
    for (const char* id : {"SIM-ESCAPE", "SIM-ABSOLUTE"}) {
        VRDIClient client;
        EXPECT_FALSE(client.OpenDevice(String(id))) << id;
        // The text is the one an unknown id gets: a device whose plug-in path leaves its folder is
        // treated as not being in the database.
        EXPECT_EQ(std::string(client.GetErrorText()),
                  std::string("Device plugin for Device ") + id + " not found");
        // RTLD_NOLOAD loads nothing itself. It gives a handle only if the library is already in
        // the process, so null here means that the open did not bring it in.
        EXPECT_EQ(dlopen(outside.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << id << " loaded " << outside;
    }
}

TEST_F(VRDIClientTest, OpenReturningMinusOneReachesThePluginNoMore) {
    // Held by pointer so that the destructor can be run in the middle of the test, before the last
    // look at the plug-in's requests.
    std::unique_ptr<VRDIClient> client(new VRDIClient);
    EXPECT_FALSE(client->OpenDevice(String("SIM-REFUSE")));
    DeviceTest::SimulatedPlugin& plugin = Plugin();
    // Clears what the failed open itself left in the plug-in's record. Whatever Requests() holds
    // at the end must then come from the calls below.
    plugin.reset();
    EXPECT_EQ(client->GetErrorState(), 4);
    VRMessageGetUpdate request;
    VRMessage reply;
    EXPECT_FALSE(client->SendRecvMessage(&request, &reply));
    // The guard replaces the plug-in's own refusal text with this one, so a caller who wants the
    // reason must read it before making another call.
    EXPECT_STREQ(client->GetErrorText(), "Device SIM-REFUSE was not opened");
    EXPECT_FALSE(client->SendMessage(&request));
    EXPECT_FALSE(client->PeekMessage(&request));
    EXPECT_FALSE(client->PollMessage());
    EXPECT_FALSE(client->CloseDevice());
    EXPECT_STREQ(client->GetErrorText(), "Device SIM-REFUSE was not opened");
    client.reset();  // the destructor's close does not reach it either
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(plugin.Requests().empty()) << plugin.Requests().front();
}

TEST_F(VRDIClientTest, OpenedDeviceAnswersGetUpdateWithTheConfiguredReply) {
    const std::string before = CurrentFolder();
    VRDIClient client;
    ASSERT_TRUE(client.OpenDevice(String("SIM-OK"))) << client.GetErrorText();
    EXPECT_EQ(CurrentFolder(), before);
    EXPECT_STREQ(client.GetBinding().pluginName.GetText(), "SimDevice.dll") << "blanks trimmed";
    DeviceTest::SimulatedPlugin& plugin = Plugin();
    // The plug-in reports the folder that was current while it loaded. Together with the check
    // above it shows that the client changes the folder for the load and then changes it back.
    EXPECT_EQ(std::string(plugin.loadFolder()), tree->Folder("sim")) << "loaded with its own folder current";
    plugin.reset();
    VRMessage configured;
    configured.parameters->FindOrAdd("BodyData[0][3]")->SetVector3(0.5f, 1.5f, 2.0f);
    configured.parameters->FindOrAdd("Tracked")->SetInt32(1);
    configured.parameters->FindOrAdd("Orientation")->SetFloat4(0.0f, 0.0f, 0.0f, 1.0f);
    configured.parameters->FindOrAdd("Status")->SetString(String("tracking"));
    // The reply is stored under the request's name; VRMessageGetUpdate is named GetUpdate, which
    // is how the request below finds it.
    plugin.setReply("GetUpdate", &configured);

    VRMessageGetUpdate request;
    VRMessage reply;
    ASSERT_TRUE(client.SendRecvMessage(&request, &reply));
    float joint[3] = {}, orientation[4] = {};
    int32_t tracked = 0;
    String status;
    // The brackets are part of one parameter name, and the reader is given the same string that
    // was used to store the value.
    ASSERT_TRUE(reply.GetVector3("BodyData[0][3]", joint));
    EXPECT_EQ(joint[1], 1.5f);
    ASSERT_TRUE(reply.GetInt32("Tracked", tracked));
    EXPECT_EQ(tracked, 1);
    ASSERT_TRUE(reply.GetFloat4("Orientation", orientation));
    EXPECT_EQ(orientation[3], 1.0f);
    ASSERT_TRUE(reply.GetString("Status", status));
    EXPECT_STREQ(status.GetText(), "tracking");
    const std::string handle = std::to_string(client.GetBinding().handle);
    // Compares the whole record, so it has to come before the further calls below. With handle 7
    // the single expected entry would be "SendRecv 7 GetUpdate".
    EXPECT_EQ(plugin.Requests(), std::vector<std::string>{"SendRecv " + handle + " GetUpdate"});

    char text[256];
    EXPECT_TRUE(client.GetLastError(text, sizeof(text)));
    EXPECT_TRUE(client.SendMessage(&request));
    EXPECT_TRUE(client.PollMessage());
    VRMessage peeked;
    EXPECT_TRUE(client.PeekMessage(&peeked));
    // The message went in empty, so this parameter shows that the plug-in filled the caller's own
    // object.
    EXPECT_NE(peeked.parameters->Find("Peeked"), nullptr);
}

TEST_F(VRDIClientTest, AfterACloseEveryCallReportsThePluginNotLoaded) {
    VRDIClient client;
    ASSERT_TRUE(client.OpenDevice(String("SIM-OK")));
    EXPECT_TRUE(client.CloseDevice());
    EXPECT_EQ(client.GetBinding().handle, 0);
    VRMessageGetUpdate request;
    VRMessage reply;
    EXPECT_FALSE(client.SendRecvMessage(&request, &reply));
    // A closed client says "is not loaded", while one whose open was refused says "was not
    // opened". The two states have separate guards.
    EXPECT_STREQ(client.GetErrorText(), "Device plugin for Device SIM-OK is not loaded");
    char text[256];
    EXPECT_FALSE(client.GetLastError(text, sizeof(text)));
    EXPECT_FALSE(client.CloseDevice());
}

TEST_F(VRDIClientTest, CloseAnsweringFalseKeepsTheHandleAndForgetsTheLibrary) {
    VRDIClient client;
    ASSERT_TRUE(client.OpenDevice(String("SIM-CLOSEFALSE")));
    // Read before the close, to show below that a close answered with false leaves the number as
    // it was.
    const int32_t handle = client.GetBinding().handle;
    EXPECT_FALSE(client.CloseDevice());
    EXPECT_EQ(client.GetBinding().handle, handle);
    VRMessageGetUpdate request;
    // The handle is still non-zero, yet the call is refused: what the guard goes by here is the
    // forgotten library, not the handle.
    EXPECT_FALSE(client.SendMessage(&request));
    EXPECT_STREQ(client.GetErrorText(), "Device plugin for Device SIM-CLOSEFALSE is not loaded");
}

TEST_F(VRDIClientTest, RemappedIdOpensUnderTheNewId) {
    DeviceLogCapture log;
    VRDIClient client;
    ASSERT_TRUE(client.OpenDevice(String("SIM-OLD"))) << client.GetErrorText();
    EXPECT_STREQ(client.GetBinding().requestedId.GetText(), "SIM-OLD");
    EXPECT_STREQ(client.GetBinding().effectiveId.GetText(), "SIM-TARGET");
    EXPECT_TRUE(log.Has("Device SIM-OLD is remapped into SIM-TARGET"));
    ASSERT_TRUE(client.CloseDevice());
    VRMessageGetUpdate request;
    EXPECT_FALSE(client.SendMessage(&request));
    // Error texts name the id the request was remapped to, not the one the caller passed; both
    // stay readable in the binding.
    EXPECT_STREQ(client.GetErrorText(), "Device plugin for Device SIM-TARGET is not loaded");
}

// Values of every tag made inside the plug-in are freed by the engine's delete; a short byte
// value is never read past.
TEST_F(VRDIClientTest, ReplyOfEveryTagMadeInThePluginIsFreedCleanly) {
    VRDIClient client;
    ASSERT_TRUE(client.OpenDevice(String("SIM-OK")));
    VRMessage request;
    request.name = "AllTags";
    std::unique_ptr<VRMessage> reply(new VRMessage);
    // Puts a string made by the engine under a name the plug-in will set, so the plug-in has to
    // replace a value allocated on the other side of the boundary.
    reply->parameters->FindOrAdd("Float")->SetString(String("replaced by the plug-in"));
    ASSERT_TRUE(client.SendRecvMessage(&request, reply.get()));
    // Float counts once: the plug-in reuses the entry that was already there instead of adding a
    // second one of that name.
    EXPECT_EQ(reply->parameters->GetCount(), 9);
    float value = 0.0f;
    EXPECT_TRUE(reply->GetFloat("Float", value));
    uint8_t bytes[16] = {};
    // The value holds 8 bytes. Asking for 16 fails as a whole, and the zero in bytes[0] shows that
    // not even the part that exists was copied.
    EXPECT_FALSE(reply->GetBytes("Bytes", bytes, 16));
    EXPECT_EQ(bytes[0], 0);
    EXPECT_TRUE(reply->GetBytes("Bytes", bytes, 8));
    EXPECT_EQ(bytes[7], 8);
    // Frees the values while the client is still open, so the library that made them is still in
    // use at that moment.
    reply.reset();
}

}  // namespace
