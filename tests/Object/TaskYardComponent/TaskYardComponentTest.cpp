// The coding server with a real TCP client on the loopback: command blocks however they are cut,
// their answers and events, the server's lifecycle and its safety against peers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Resource/ConfigFile.h"
#include "Object/TaskYardComponent/TaskYardComponent.h"
#include "TaskYardTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "support/LogRecorder.h"
#include "support/StoredIds.h"

using namespace Tovra;
using Script::TaskYardComponent;
using TaskYardTest::Client;
using TaskYardTest::EventRecorder;
using TaskYardTest::PumpUntil;

namespace {

// A listening server on a port of its own, its events going to a recorder.
struct Served {
    // The handler and the port are written before the start, since StartServer reads the port. The
    // result is kept for the tests to check, because a constructor cannot return it.
    Served() {
        server.properties.eventHandler.id = recorder.GetId();
        server.properties.port.value = TaskYardTest::FreePort();
        started = server.StartServer();
        port = server.GetPortInUse();
    }
    // Connects a client and pumps until the server holds it.
    std::unique_ptr<Client> Connect() {
        std::unique_ptr<Client> client(new Client(port));
        // Remembers the socket held before the new client is accepted. When a second client
        // connects, IsConnected is already true for the first, so only a changed socket shows that
        // the server has taken the new one.
        const int before = server.GetClientSocket();
        PumpUntil([&] { return server.IsConnected() && server.GetClientSocket() != before; });
        return client;
    }
    // Declared before the server and so destroyed after it: the target of the events outlives
    // their sender.
    EventRecorder recorder;
    TaskYardComponent server;
    int started = -1;
    int port = -1;
};

// Pumps until the client holds count answers (or the server ended the stream).
bool AnswersArrive(Client& client, size_t count) {
    // An answer is one integer of 4 bytes, so two answers need 8. A stream that has ended also
    // gives true, even with fewer bytes, so callers must still compare what was received.
    return PumpUntil([&] { return !client.Drain() || client.received.size() >= count * 4; });
}

// Runs the delivery pass by hand. Events raised by the server wait in a queue until this call,
// which lets a test look at the state before and after it.
void Deliver() {
    Component::MessageDelivery::Instance().Deliver();
}

TEST(TaskYardComponentTest, CommandBlocksAreAnsweredAndRaiseTheirEvent) {
    // A block is the marker 5000, a length in bytes and then the body. The first integer of the
    // body becomes the event's value and the second its first float, so {5000, 8, 7, 42} gives 7
    // and 42.0. An accepted block is answered with 1001 and a refused length with 1002; a stray
    // integer gets no answer.
    const struct {
        const char* what;
        std::vector<int32_t> sent;
        std::vector<int32_t> answers;
        int events;
        int32_t value;
        float first;
    } cases[] = {
        {"four bytes", {5000, 4, 1}, {1001}, 1, 1, 0.0f},
        {"eight bytes", {5000, 8, 7, 42}, {1001}, 1, 7, 42.0f},
        {"another integer", {1234}, {}, 0, 0, 0.0f},
        {"empty block", {5000, 0}, {1001}, 1, 0, 0.0f},
        {"negative length", {5000, -5}, {1002}, 0, 0, 0.0f},
        {"two blocks", {5000, 4, 3, 5000, 4, 9}, {1001, 1001}, 2, 9, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A server of its own for each case, so bytes or events left over from one cannot count in
        // the next.
        Served served;
        ASSERT_EQ(served.started, 0);
        auto client = served.Connect();
        ASSERT_TRUE(served.server.IsConnected());
        client->SendInts(c.sent);
        // An answer of none: a marker block after it shows that nothing came before.
        if (c.answers.empty())
            client->SendInts({5000, 0});
        // Silence cannot be waited for, so the marker block's own answer is used: if 1001 is the
        // first thing received, the stray integer before it drew no reply.
        ASSERT_TRUE(AnswersArrive(*client, c.answers.empty() ? 1 : c.answers.size()));
        std::vector<int32_t> expected = c.answers.empty() ? std::vector<int32_t>{1001} : c.answers;
        EXPECT_EQ(client->Ints(), expected);
        // The answer has already come back over the socket, yet the event must still be waiting in
        // the queue.
        EXPECT_TRUE(served.recorder.names.empty()) << "raised before the delivery pass";
        Deliver();
        // The marker block raises an event of its own with value 0, so a case without answers
        // expects one event instead of none.
        const int events = c.answers.empty() ? 1 : c.events;
        ASSERT_EQ(static_cast<int>(served.recorder.blocks.size()), events);
        // With no events the list is empty and back() below would have nothing to return.
        if (events == 0)
            continue;
        // Looks at the last event, so the case with two blocks expects 9 from the second and not 3
        // from the first.
        const auto& block = served.recorder.blocks.back();
        EXPECT_EQ(served.recorder.names.back(), "OnSocketMessage");
        EXPECT_EQ(block.value, c.value);
        EXPECT_FLOAT_EQ(block.a[0], c.first);
        EXPECT_FLOAT_EQ(block.a[1], 0.0f);
        EXPECT_FLOAT_EQ(block.a[2], 0.0f);
        // The fourth float tells the script which port the block came in on; the remaining floats
        // stay 0.
        EXPECT_FLOAT_EQ(block.a[3], static_cast<float>(served.port));
        for (float b : block.b)
            EXPECT_FLOAT_EQ(b, 0.0f);
    }
}

TEST(TaskYardComponentTest, ABlockWrittenInPiecesGivesOneAnswerAndOneEvent) {
    Served served;
    auto client = served.Connect();
    // The same block as raw little-endian bytes: 0x88 0x13 is 0x1388, which is 5000, followed by
    // the length 8 and the body integers 5 and 6.
    const std::vector<uint8_t> bytes = {0x88, 0x13, 0, 0, 8, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0};
    // The cuts fall inside the marker (1 and 3), inside the length (6) and inside the body (9),
    // then one byte short of the end (15) and at the end (16).
    const size_t cuts[] = {1, 3, 6, 9, 15, 16};
    size_t from = 0;
    for (size_t to : cuts) {
        client->Send(std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to));
        from = to;
        // Several frames after each piece let the server read it alone; without them the pieces
        // could gather in the socket and arrive as one.
        for (int i = 0; i < 3; ++i)
            TaskYardTest::Frame();
        client->Drain();
        if (to < bytes.size()) {
            EXPECT_TRUE(client->received.empty()) << "answered after " << to << " bytes";
        }
    }
    ASSERT_TRUE(AnswersArrive(*client, 1));
    EXPECT_EQ(client->Ints(), std::vector<int32_t>{1001});
    Deliver();
    ASSERT_EQ(served.recorder.blocks.size(), 1u);
    EXPECT_EQ(served.recorder.blocks[0].value, 5);
    EXPECT_FLOAT_EQ(served.recorder.blocks[0].a[0], 6.0f);
    // The block kept by the server is the body alone, 8 bytes, without the 8 bytes of marker and
    // length.
    EXPECT_EQ(served.server.GetBlock().size(), 8u);
}

TEST(TaskYardComponentTest, ALengthAboveTheCapIsRefusedAndTheConnectionClosed) {
    Served served;
    auto client = served.Connect();
    // The length is 1048577, one above 1 MiB, and no body follows: the refusal has to come from
    // the length alone, before the server waits for data.
    client->SendInts({5000, (1 << 20) + 1});
    ASSERT_TRUE(PumpUntil([&] { return !client->Drain(); }));
    // The answer 1002 must arrive before the stream ends, so the peer learns why it was dropped.
    // Only the client goes; the server keeps running and raises no event.
    EXPECT_EQ(client->Ints(), std::vector<int32_t>{1002});
    EXPECT_FALSE(served.server.IsConnected());
    EXPECT_TRUE(served.server.IsRunning());
    Deliver();
    EXPECT_TRUE(served.recorder.blocks.empty());
}

TEST(TaskYardComponentTest, StartingTwiceOnOnePortKeepsTheSockets) {
    Served served;
    ASSERT_EQ(served.started, 0);
    const int listener = served.server.GetListenSocket();
    // A second start answers the port in use where the first answered 0, and the listening socket
    // must be the very same one.
    EXPECT_EQ(served.server.StartServer(), served.port);
    EXPECT_EQ(served.server.GetListenSocket(), listener);
}

TEST(TaskYardComponentTest, ChangingThePortWhileRunningMovesTheListener) {
    Served served;
    const int oldPort = served.port;
    const int newPort = TaskYardTest::FreePort();
    // On a running server SetPort takes effect at once, with no further call to StartServer.
    served.server.SetPort(newPort);
    EXPECT_EQ(served.server.GetPortInUse(), newPort);
    // No frame is pumped here. The system completes a TCP connection to a listening socket before
    // the program accepts it, so connecting is enough to show which port is open.
    EXPECT_TRUE(Client(newPort).connected);
    EXPECT_FALSE(Client(oldPort).connected);
}

TEST(TaskYardComponentTest, ChangingThePortWhileStoppedWaitsForTheNextStart) {
    TaskYardComponent server;
    EXPECT_EQ(server.GetPortInUse(), -1);
    const int port = TaskYardTest::FreePort();
    // On a stopped server the new port is merely stored: it neither starts listening nor shows as
    // the port in use.
    server.SetPort(port);
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.GetPortInUse(), -1);
    EXPECT_FALSE(Client(port).connected);
    EXPECT_EQ(server.StartServer(), 0);
    EXPECT_EQ(server.GetPortInUse(), port);
    server.CloseServer();
    // After a close the port in use still reads the last port listened on, so it cannot tell
    // whether the server is running; IsRunning does that.
    EXPECT_EQ(server.GetPortInUse(), port);
    EXPECT_FALSE(server.IsRunning());
}

TEST(TaskYardComponentTest, ConnectedOnlyWhileAClientIsHeld) {
    Served served;
    EXPECT_FALSE(served.server.IsConnected());
    auto client = served.Connect();
    EXPECT_TRUE(served.server.IsConnected());
    // The server has no way to know of the close until it next looks at the socket, hence the
    // pumping, whereas its own CloseServer below takes effect immediately.
    client->Close();
    EXPECT_TRUE(PumpUntil([&] { return !served.server.IsConnected(); }));
    auto again = served.Connect();
    EXPECT_TRUE(served.server.IsConnected());
    served.server.CloseServer();
    EXPECT_FALSE(served.server.IsConnected());
    // Closing the server must also end the stream of the client it held, not just stop listening.
    EXPECT_TRUE(PumpUntil([&] { return !again->Drain(); }));
}

// A start that cannot listen answers -1, and so does the port in use, whether the component never
// listened or ran on another port before; beside it the same component on a free port.
TEST(TaskYardComponentTest, APortTakenByAnotherSocketFailsAndStaysStopped) {
    // Keeps its port occupied until the test ends, so both attempts to use it meet the same
    // obstacle.
    const TaskYardTest::HeldPort taken;
    ASSERT_TRUE(taken.IsHeld());
    TaskYardComponent server;
    server.properties.port.value = taken.Port();
    EXPECT_EQ(server.StartServer(), -1);
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.GetListenSocket(), -1);
    EXPECT_EQ(server.GetPortInUse(), -1);

    const int free = TaskYardTest::FreePort();
    server.SetPort(free);
    EXPECT_EQ(server.StartServer(), 0);
    EXPECT_EQ(server.GetPortInUse(), free);
    // Moving a running server to a taken port does not fall back to the old one: it ends up
    // stopped, and the port in use drops from the free port to -1.
    server.SetPort(taken.Port());
    EXPECT_FALSE(server.IsRunning()) << "moved onto the taken port";
    EXPECT_EQ(server.GetPortInUse(), -1);
    EXPECT_EQ(server.StartServer(), -1);
    EXPECT_EQ(server.GetPortInUse(), -1);
}

TEST(TaskYardComponentTest, ListensOnTheLoopbackUnlessConfiguredOtherwise) {
    {
        Served served;
        // The address is read back from the socket itself, so the check covers what the system
        // bound and not what the server believes.
        sockaddr_in bound{};
        socklen_t size = sizeof(bound);
        ASSERT_EQ(::getsockname(served.server.GetListenSocket(), reinterpret_cast<sockaddr*>(&bound), &size),
                  0);
        // The address is stored in network byte order, while INADDR_LOOPBACK is in host order, so
        // it is converted before the comparison.
        EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    }
    // The engine configuration's setting, as a user changes it.
    Tovra::Component::TypeString& address =
        Tovra::Resource::ConfigFile::Instance().GetConfig().codingServerAddress;
    // This setting belongs to the whole process, so it has to be put back before another test
    // starts a server.
    address.FromString("::1");
    {
        TaskYardComponent server;
        server.properties.port.value = TaskYardTest::FreePort();
        const int started = server.StartServer();
        // Restored directly after the start, ahead of the skip and the checks below, since either
        // may leave the test early and would leave the changed address behind.
        address.FromString("127.0.0.1");
        if (started != 0)
            GTEST_SKIP() << "no IPv6 loopback here";
        // An IPv6 address does not fit in sockaddr_in, so the larger structure is needed to read
        // it back.
        sockaddr_in6 bound{};
        socklen_t size = sizeof(bound);
        ASSERT_EQ(::getsockname(server.GetListenSocket(), reinterpret_cast<sockaddr*>(&bound), &size), 0);
        EXPECT_EQ(bound.sin6_family, AF_INET6);
        EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&bound.sin6_addr));
    }
}

TEST(TaskYardComponentTest, ASecondClientClosesTheFirstAndOnlyItsBlocksCount) {
    Served served;
    auto first = served.Connect();
    auto second = served.Connect();
    // The first client sees its stream end once the second is accepted: the server holds one
    // client at a time and the newest wins.
    ASSERT_TRUE(PumpUntil([&] { return !first->Drain(); }));
    // Sent on a connection the server has already closed. The different numbers, 11 and 22, tell
    // which client an event came from.
    first->SendInts({5000, 4, 11});
    second->SendInts({5000, 4, 22});
    ASSERT_TRUE(AnswersArrive(*second, 1));
    EXPECT_EQ(second->Ints(), std::vector<int32_t>{1001});
    // Extra frames give a block from the first client time to turn up, so that the single event
    // below means something.
    for (int i = 0; i < 5; ++i)
        TaskYardTest::Frame();
    Deliver();
    ASSERT_EQ(served.recorder.blocks.size(), 1u);
    EXPECT_EQ(served.recorder.blocks[0].value, 22);
}

// On POSIX systems a write to a connection the peer has closed can raise SIGPIPE, which ends the
// process by default. Reaching the last line of this test is therefore part of the result.
TEST(TaskYardComponentTest, SendingToAVanishedPeerDoesNotEndTheProcess) {
    Served served;
    auto client = served.Connect();
    client->Close();
    std::vector<uint8_t> bytes(64 * 1024, 'x');
    // The first writes after a close may still be accepted by the system, so sending goes on, at
    // most 20 * 64 KiB, until the server notices that the peer is gone.
    for (int i = 0; i < 20 && served.server.IsConnected(); ++i) {
        served.server.SendSocketData(bytes.data(), static_cast<int32_t>(bytes.size()));
        TaskYardTest::Frame();
    }
    EXPECT_TRUE(PumpUntil([&] { return !served.server.IsConnected(); }));
}

TEST(TaskYardComponentTest, SendsReachTheClientOnlyWhileConnected) {
    Served served;
    served.server.SendSocketHeader(7);  // no client yet: dropped
    auto client = served.Connect();
    served.server.SendSocketHeader(7);
    const uint8_t abc[] = {'a', 'b', 'c'};
    served.server.SendSocketData(abc, 3);
    // Eleven bytes are due: 4 for the header 7, 4 for the length 3, and the 3 letters.
    ASSERT_TRUE(PumpUntil([&] {
        client->Drain();
        return client->received.size() >= 11;
    }));
    // Had the header sent before the connection been kept back and not dropped, 7 would stand here
    // twice.
    EXPECT_EQ(client->received, (std::vector<uint8_t>{7, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
}

TEST(TaskYardComponentTest, CommandsStartAndStopTheServer) {
    TaskYardComponent server;
    server.properties.port.value = TaskYardTest::FreePort();
    ASSERT_EQ(server.GetCommands().size(), 2u);
    EXPECT_STREQ(server.GetCommands()[0], "TaskYard Network Enable");
    EXPECT_TRUE(server.RunCommand("TaskYard Network Enable"));
    EXPECT_TRUE(server.IsRunning());
    EXPECT_TRUE(server.RunCommand("TaskYard Network Disable"));
    EXPECT_FALSE(server.IsRunning());
    // A true answer does not mean that the command did something: an unknown one gets it too.
    EXPECT_TRUE(server.RunCommand("anything"));
}

TEST(TaskYardComponentTest, AVersionTwoRecordFailsNamingTheSource) {
    TaskYardComponent saved;
    FileIO::MemFile file;
    {
        FileIO::Archive ar(&file);
        // The qualified call writes just the base component's part of the record, so the test can
        // append a version number of its own where the component would have written one.
        ASSERT_TRUE(saved.Component::ComponentBase::Save(ar));
        const uint32_t version = 2;
        ar.Write(&version, 4);
    }
    file.Rewind();
    TaskYardComponent loaded;
    FileIO::Archive ar(&file);
    // The base part loads normally, and the failure comes from the version after it. The error has
    // to give both the version found and the current one.
    EXPECT_FALSE(loaded.Load(ar));
    const std::string error = ar.GetErrorText().GetText();
    EXPECT_NE(error.find("Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Object\\TaskYardComponent\\TaskYardComponent"), std::string::npos) << error;
}

TEST(TaskYardComponentTest, TheRecordIsTheComponentRecordThenVersionOne) {
    TaskYardComponent saved;
    saved.properties.port.value = 7123;
    FileIO::MemFile file;
    {
        FileIO::Archive ar(&file);
        ASSERT_TRUE(saved.Save(ar));
    }
    file.Rewind();
    // The loaded component must take the id from the record while the saved one still exists, so
    // the helper is called before loading and its result compared at the end.
    const uint64_t storedId = TestSupport::FreeStoredId(saved);
    TaskYardComponent loaded;
    FileIO::Archive ar(&file);
    ASSERT_TRUE(loaded.Load(ar));
    EXPECT_EQ(loaded.properties.port.value, 7123);
    EXPECT_EQ(loaded.GetId(), storedId);
}

// Ports past 16 bits and negative ones but the default would listen on their low 16 bits (65537 on
// port 1, 65536 on one the system picks, 70000 on 4464), where no tool typing the number looks.
// Each is refused with one line naming it, whichever way it comes: a script's SetTaskYardPort
// (the Port kept), the Port written as SetProperty writes it, or a scene's record of it. A running
// server stays on its port; a stopped one starts nothing.
TEST(TaskYardComponentTest, APortOutsideSixteenBitsIsRefusedWithOneLine) {
    // The first three lie above 65535 and -2 lies below the one negative number that is allowed,
    // -1; its low 16 bits would be 65534.
    const int32_t refused[] = {65536, 65537, 70000, -2};
    for (const int32_t port : refused) {
        SCOPED_TRACE(port);
        const std::string number = std::to_string(port);
        {
            SCOPED_TRACE("SetTaskYardPort on a running server");
            Served served;
            ASSERT_EQ(served.started, 0);
            // The recorder starts after the server does, so the single line expected belongs to
            // the refusal alone.
            TestSupport::LogRecorder log;
            served.server.SetPort(port);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("port " + number + " is outside 0 to 65535"), std::string::npos)
                << log.lines[0];
            EXPECT_EQ(served.server.properties.port.value, served.port);
            EXPECT_EQ(served.server.GetPortInUse(), served.port);
            // Asks the system which port the socket is bound to, as the component's own numbers
            // could be right while the listener had moved.
            EXPECT_EQ(TaskYardTest::BoundPort(served.server.GetListenSocket()), served.port);
            const auto client = served.Connect();
            EXPECT_TRUE(served.server.IsConnected());
        }
        {
            SCOPED_TRACE("SetProperty on a running server");
            Served served;
            ASSERT_EQ(served.started, 0);
            const int listening = served.server.GetListenSocket();
            TestSupport::LogRecorder log;
            // Here the bad number is already in the property when the observer runs, so a refusal
            // has to write the old port back as well as leave the listener alone.
            served.server.properties.port.value = port;
            served.server.properties.port.changed.Invoke(&served.server.properties.port);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(
                log.lines[0].find("port " + number + " is outside 0 to 65535; the server stays on port " +
                                  std::to_string(served.port)),
                std::string::npos)
                << log.lines[0];
            EXPECT_EQ(served.server.GetPortInUse(), served.port);
            EXPECT_EQ(served.server.properties.port.value, served.port)
                << "the property reads the port in force";
            // The same socket shows that the listener was never closed and reopened on the old
            // port, which would briefly turn clients away.
            EXPECT_EQ(served.server.GetListenSocket(), listening);
            const auto client = served.Connect();
            EXPECT_TRUE(served.server.IsConnected());
        }
        {
            SCOPED_TRACE("SetProperty on a stopped server, then SetTaskYardPort and the start");
            TaskYardComponent server;
            const int kept = TaskYardTest::FreePort();
            // Gives the stopped server a valid port to fall back on; this is the number that both
            // refusals must name.
            server.SetPort(kept);
            TestSupport::LogRecorder log;
            server.properties.port.value = port;
            server.properties.port.changed.Invoke(&server.properties.port);
            EXPECT_EQ(server.properties.port.value, kept) << "the property reads the port in force";
            // The second route on the same server: one line from the observer and one from SetPort
            // make the two counted below.
            server.SetPort(port);
            ASSERT_EQ(log.lines.size(), 2u);
            for (const std::string& line : log.lines)
                EXPECT_NE(line.find("port " + number + " is outside 0 to 65535; the port stays " +
                                    std::to_string(kept)),
                          std::string::npos)
                    << line;
            EXPECT_EQ(server.StartServer(), 0);
            EXPECT_EQ(server.GetPortInUse(), kept);
            // The start uses the kept port and must add no line of its own.
            EXPECT_EQ(log.lines.size(), 2u) << log.lines.back();
        }
        {
            SCOPED_TRACE("a scene's record, then the start");
            TaskYardComponent saved;
            saved.properties.port.value = port;
            FileIO::MemFile file;
            {
                FileIO::Archive ar(&file);
                ASSERT_TRUE(saved.Save(ar));
            }
            file.Rewind();
            TaskYardComponent loaded;
            FileIO::Archive ar(&file);
            ASSERT_TRUE(loaded.Load(ar));
            // Loading accepts the number as it stands and keeps it. The range is checked at the
            // start, since a record is read without the observer that would have put the old port
            // back.
            ASSERT_EQ(loaded.properties.port.value, port);
            TestSupport::LogRecorder log;
            EXPECT_EQ(loaded.StartServer(), -1);
            // The command answers true even though the server could not start, so IsRunning has to
            // be checked. It makes a second attempt and so logs the second line.
            EXPECT_TRUE(loaded.RunCommand("TaskYard Network Enable"));
            EXPECT_FALSE(loaded.IsRunning());
            EXPECT_EQ(loaded.GetListenSocket(), -1);
            EXPECT_EQ(loaded.GetPortInUse(), -1);
            ASSERT_EQ(log.lines.size(), 2u);
            for (const std::string& line : log.lines) {
                EXPECT_NE(line.find("port " + number + " is outside 0 to 65535; no server started"),
                          std::string::npos)
                    << line;
            }
        }
    }
}

// The ends of the range are ports like any other: 65535 is taken with no line whichever way it is
// given, and 0 listens on a free port the system picks, which the port in use then answers.
TEST(TaskYardComponentTest, TheEndsOfThePortRangeAreTakenWithoutALine) {
    // One recorder covers both servers below, so a line from either of them fails the test at its
    // end.
    TestSupport::LogRecorder log;
    {
        // This component is never started, so the test does not depend on 65535 being free on the
        // machine.
        TaskYardComponent server;
        server.SetPort(65535);
        EXPECT_EQ(server.properties.port.value, 65535);
        server.properties.port.value = 65535;
        server.properties.port.changed.Invoke(&server.properties.port);
        EXPECT_EQ(server.properties.port.value, 65535);
    }
    TaskYardComponent server;
    server.SetPort(0);
    EXPECT_EQ(server.StartServer(), 0);
    // The property stays 0, so the number the system picked can be learned only from the socket;
    // the port in use must agree with it.
    const int bound = TaskYardTest::BoundPort(server.GetListenSocket());
    EXPECT_GT(bound, 0);
    EXPECT_EQ(server.GetPortInUse(), bound);
    const int listening = server.GetListenSocket();
    // The running server has to compare with Port 0 as it was asked for, not with the picked port,
    // or it would take this for a move and open a new listener.
    EXPECT_EQ(server.StartServer(), bound) << "started again on Port 0: nothing to do";
    EXPECT_EQ(server.GetListenSocket(), listening);
    EXPECT_TRUE(Client(bound).connected);
    EXPECT_TRUE(PumpUntil([&] { return server.IsConnected(); }));
    // The streamed text is evaluated only if the check fails, and then the list has at least one
    // line, so reading the first is valid.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

// The default -1 listens on 65535, its low 16 bits, and the port in use reads 65535, the port a
// client connects to. Another program on this machine may hold 65535: then the start fails as for
// any taken port.
TEST(TaskYardComponentTest, TheDefaultPortListensOn65535) {
    TaskYardComponent server;
    ASSERT_EQ(server.properties.port.value, -1);
    TestSupport::LogRecorder log;
    // The port is fixed, so another program may hold it. The test then has to tell that apart from
    // a server that failed for no such reason.
    if (server.StartServer() != 0) {
        EXPECT_EQ(server.GetPortInUse(), -1);
        // Tries to bind the same loopback address and port with a plain socket. If this succeeds
        // the port was free and the failed start is an error; if it fails the test is skipped.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(65535);
        const bool taken = ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0;
        ::close(probe);
        ASSERT_TRUE(taken) << "65535 is free, yet the default port did not start";
        GTEST_SKIP() << "another program listens on 65535";
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_EQ(TaskYardTest::BoundPort(server.GetListenSocket()), 65535);
    EXPECT_EQ(server.GetPortInUse(), 65535);
    // The second start answers the real port 65535 and not the -1 that stands in the property.
    EXPECT_EQ(server.StartServer(), 65535) << "started again: nothing to do";
    EXPECT_TRUE(Client(65535).connected);
    EXPECT_TRUE(PumpUntil([&] { return server.IsConnected(); }));
}

}  // namespace
