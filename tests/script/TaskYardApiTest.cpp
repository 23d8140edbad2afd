// The coding server's methods called through the test library's bound variables, with a real
// client on the loopback receiving what scripts send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Object/TaskYardComponent/TaskYardTestSupport.h"
#include "LibraryTestSupport.h"
#include "LibraryVariables.h"
#include "Object/Animation/Animation.h"
#include "Object/TaskYardComponent/TaskYardComponent.h"
#include "script/QXInterface.h"

namespace {

using ScriptLibraryTest::LibraryProject;
using ScriptLibraryTest::LibraryView;
using TaskYardTest::Client;
using TaskYardTest::PumpUntil;
using Tovra::Script::ScriptInterfaceLibrary;
using Tovra::Script::TaskYardComponent;

// Sets up the library project, the loaded script library and a server that is not yet started.
// Members are destroyed in reverse order, so the server goes first and the project, whose library
// file the views were made from, goes last.
struct BoundServer {
    BoundServer() : project("full") {
        Tovra::Script::QXInterface::RegisterCoreEntries();
        loaded = ScriptInterfaceLibrary::Instance().Load(true);
        // Follows the load, because the mapping fills variables that live in the loaded library.
        Tovra::Script::QXInterface::MapTaskYardComponent();
        views.reset(new LibraryView(project.LibraryFile()));
        // Sets only the property; the server opens no port until StartServer.
        server.properties.port.value = TaskYardTest::FreePort();
    }
    uint32_t Low() const { return static_cast<uint32_t>(server.GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(server.GetId() >> 32); }
    LibraryProject project;
    // Held by pointer because the view can be made only after the load in the constructor's body.
    std::unique_ptr<LibraryView> views;
    bool loaded = false;
    TaskYardComponent server;
};

TEST(TaskYardApiTest, TheMapBindsTheSevenMethodsInOrder) {
    BoundServer bound;
    ASSERT_TRUE(bound.loaded);
    const auto names = ScriptLibraryTest::TaskYardComponentNames();
    const char* expected[] = {"StartServer", "CloseServer",      "SetTaskYardPort", "GetTaskYardPort",
                              "IsConnect",   "SendSocketHeader", "SendSocketData"};
    // Guards the loop: expected has seven entries, and a longer list of names would read past its
    // end.
    ASSERT_EQ(names.size(), 7u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(std::string(names[i].name), std::string("ENG_CAPI_TaskYardComponent_") + expected[i]);
    // A view member points at the library's variable, and the variable holds the function's
    // address. That is why it is checked for null and then dereferenced before the comparison.
    ASSERT_NE(bound.views->ENG_CAPI_TaskYardComponent_SendSocketData, nullptr);
    EXPECT_EQ(*bound.views->ENG_CAPI_TaskYardComponent_SendSocketData,
              &ENG_CAPI_TaskYardComponent_SendSocketData);
}

TEST(TaskYardApiTest, PortInUseFollowsTheStartsNotTheProperty) {
    BoundServer bound;
    auto& v = *bound.views;
    const int port = bound.server.properties.port.value;
    // -1 until the first start, although the property already holds a port.
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_GetTaskYardPort)(bound.Low(), bound.High()), -1);
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_IsConnect)(bound.Low(), bound.High()), 0);
    // The result is not a success flag: the first start answers 0, and a start while the server
    // runs answers the port in use, as the second call shows.
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_StartServer)(bound.Low(), bound.High()), 0);
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_GetTaskYardPort)(bound.Low(), bound.High()), port);
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_StartServer)(bound.Low(), bound.High()), port);
    const int moved = TaskYardTest::FreePort();
    (*v.ENG_CAPI_TaskYardComponent_SetTaskYardPort)(bound.Low(), bound.High(), moved);
    // Setting the port on a running server takes effect without another StartServer.
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_GetTaskYardPort)(bound.Low(), bound.High()), moved);
    (*v.ENG_CAPI_TaskYardComponent_CloseServer)(bound.Low(), bound.High());
    // The last port is still reported after the close, so GetTaskYardPort cannot tell whether the
    // server runs; IsRunning can.
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_GetTaskYardPort)(bound.Low(), bound.High()), moved);
    EXPECT_FALSE(bound.server.IsRunning());
}

TEST(TaskYardApiTest, AnotherClassGetsTheFailureResultsAndNoSocket) {
    BoundServer bound;
    auto& v = *bound.views;
    // A real component with a valid id, but of a class that is no server.
    Tovra::Animation::Animation animation;
    const auto low = static_cast<uint32_t>(animation.GetId());
    const auto high = static_cast<uint32_t>(animation.GetId() >> 32);
    // Taken as a baseline, since other sockets may already be registered.
    const int socketsBefore = Tovra::Net::SocketNotifier::Instance().GetCount();
    // A successful first start answers 0 as well, so it is the unchanged socket count that shows
    // nothing was opened.
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_StartServer)(low, high), 0);
    EXPECT_EQ(Tovra::Net::SocketNotifier::Instance().GetCount(), socketsBefore);
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_GetTaskYardPort)(low, high), -1);
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_IsConnect)(low, high), 0);
    (*v.ENG_CAPI_TaskYardComponent_SendSocketData)(low, high, u"abc", 3);
}

TEST(TaskYardApiTest, ScriptSendsArriveAsTheirBytes) {
    const struct {
        const char* what;
        const char16_t* text;
        int32_t length;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"three letters", u"abc", 3, {3, 0, 0, 0, 'a', 'b', 'c'}},
        {"one two-byte character", u"\u00e9", 2, {2, 0, 0, 0, 0xC3, 0xA9}},
        {"with the terminating zero", u"abc", 4, {4, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"a length past the text", u"abc", 100, {4, 0, 0, 0, 'a', 'b', 'c', 0}},
    };
    BoundServer bound;
    auto& v = *bound.views;
    ASSERT_EQ((*v.ENG_CAPI_TaskYardComponent_StartServer)(bound.Low(), bound.High()), 0);
    // Nothing goes out without a client.
    (*v.ENG_CAPI_TaskYardComponent_SendSocketHeader)(bound.Low(), bound.High(), 99);
    Client client(bound.server.GetPortInUse());
    // The server learns of the client only while events are pumped, and a send before that would
    // reach nobody.
    ASSERT_TRUE(PumpUntil([&] { return bound.server.IsConnected(); }));
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_IsConnect)(bound.Low(), bound.High()), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's bytes so the comparison sees this send alone.
        client.received.clear();
        (*v.ENG_CAPI_TaskYardComponent_SendSocketData)(bound.Low(), bound.High(), c.text, c.length);
        // The bytes may arrive in several pieces, so the test drains until there are enough. The
        // test is "at least", so surplus bytes end the wait and then fail the comparison.
        ASSERT_TRUE(PumpUntil([&] {
            client.Drain();
            return client.received.size() >= c.bytes.size();
        }));
        EXPECT_EQ(client.received, c.bytes);
    }
    client.received.clear();
    (*v.ENG_CAPI_TaskYardComponent_SendSocketHeader)(bound.Low(), bound.High(), 7);
    ASSERT_TRUE(PumpUntil([&] {
        client.Drain();
        return client.received.size() >= 4;
    }));
    // A header is the length field alone, here 7, with no payload after it.
    EXPECT_EQ(client.received, (std::vector<uint8_t>{7, 0, 0, 0}));
    (*v.ENG_CAPI_TaskYardComponent_CloseServer)(bound.Low(), bound.High());
    // The client object is still alive here; closing the server is what ends the connection.
    EXPECT_EQ((*v.ENG_CAPI_TaskYardComponent_IsConnect)(bound.Low(), bound.High()), 0);
}

}  // namespace
