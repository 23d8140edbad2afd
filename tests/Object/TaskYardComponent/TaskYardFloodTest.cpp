// A loopback client that floods the coding server with small command blocks and never reads its
// answers, on a thread of its own while this thread runs frames: the frames keep coming, memory
// stays bounded, the log says what was done to the client, and the next client is served.
#include <gtest/gtest.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Object/TaskYardComponent/TaskYardComponent.h"
#include "TaskYardTestSupport.h"
#include "foundation/Debugger.h"

using namespace Tovra;
using Script::TaskYardComponent;
using TaskYardTest::Client;
using TaskYardTest::PumpUntil;

#if defined(__SANITIZE_ADDRESS__)
#define VL_FLOOD_LIVE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_FLOOD_LIVE_HEAP 1
#endif
#endif

#ifdef VL_FLOOD_LIVE_HEAP
// From the sanitizer runtime's allocator interface (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using FloodClock = std::chrono::steady_clock;

// What the process holds: its resident memory, or under the address sanitizer (whose quarantine
// keeps freed blocks resident) its live heap; 0 when the system does not say.
size_t FloodMemoryBytes() {
#ifdef VL_FLOOD_LIVE_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    size_t pages = 0;
    size_t resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
#endif
}

struct FloodLog : Debugger::LoggerHandler {
    FloodLog() { Debugger::Instance()->AddLoggerHandler(this); }
    ~FloodLog() override { Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        lines.emplace_back(line);
        return true;
    }
    bool Mentions(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

// Counts its "OnSocketMessage" events (a flood makes too many to keep) and keeps the last value.
struct FloodCounter : Component::ComponentBase {
    FloodCounter() { AssignNewId(); }
    int32_t OnMessage(const char*, const uint8_t* data, int32_t length) override {
        Component::EventArguments block{};
        if (length == static_cast<int32_t>(sizeof(block)))
            std::memcpy(&block, data, sizeof(block));
        ++count;
        lastValue = block.value;
        return 0;
    }
    long count = 0;
    int32_t lastValue = -1;
};

// Sends {5000, 0} over and over and reads nothing, until the test has seen enough, the server
// ended the connection, or it runs out on its own after a minute: a server that keeps its frames
// coming never lets that happen (the test stops the client once the frames saw it held back),
// while a frame that works through the flood or waits for the client lasts until then. How much
// goes out depends on how fast the server takes it, so no amount ends it.
// A small receive buffer: the answers back up at the server soon.
class Flooder {
public:
    explicit Flooder(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~Flooder() {
        Join();
        if (fd >= 0)
            ::close(fd);
    }
    void Start() {
        worker = std::thread([this] { Run(); });
    }
    void Join() {
        if (worker.joinable())
            worker.join();
    }

    int fd = -1;
    bool connected = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<bool> ended{false};   // the server closed the connection
    std::atomic<bool> ranOut{false};  // gave up on its own
    std::atomic<size_t> sent{0};

private:
    void Run() {
        std::vector<uint8_t> pattern(64 * 1024);
        const int32_t block[2] = {5000, 0};
        for (size_t at = 0; at < pattern.size(); at += sizeof(block))
            std::memcpy(pattern.data() + at, block, sizeof(block));
        const auto deadline = FloodClock::now() + std::chrono::seconds(60);
        size_t offset = 0;  // within the pattern, so that blocks stay whole across sends
        while (FloodClock::now() < deadline && !stop) {
            const ssize_t n =
                ::send(fd, pattern.data() + offset, pattern.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                offset = (offset + static_cast<size_t>(n)) % pattern.size();
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                pollfd wait{fd, POLLOUT, 0};
                ::poll(&wait, 1, 10);
            } else {
                ended = true;
                break;
            }
        }
        ranOut = !stop && !ended;
        if (ranOut) {
            // Reset, not a polite close: a server frame still waiting for this client ends, and
            // the test says what happened instead of waiting for the frame for ever.
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            ::close(fd);
            fd = -1;
        }
        done = true;
    }
    std::thread worker;
};

// The processor time of this thread: what a frame costs, whatever else the machine runs.
double FloodThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames while the client sends: a handful of frames at the least, where one frame that held on
// through the flood makes one or two.
constexpr long kFloodFramesAtLeast = 10;

struct FloodOutcome {
    long frames = 0;
    double seconds = 0.0;           // of frames while the client sent
    double longestFrameWork = 0.0;  // processor seconds of the costliest frame
    size_t peakMemory = 0;
    size_t startMemory = 0;
    long mostEventsInAFrame = 0;
    size_t sent = 0;
    bool ranOut = false;  // the flood ended on its own, not by the test or the server
};

// Frames (socket events, window messages, the delivery pass) while the flooder runs; it is told
// to stop once seen() answers true and half a second of flood has passed. The frames alone end the
// flood: no clock of this loop's own, which a busy machine's stalls would break.
FloodOutcome RunFramesDuringFlood(Flooder& flooder, FloodCounter& counter,
                                  const std::function<bool()>& seen) {
    FloodOutcome outcome;
    outcome.startMemory = FloodMemoryBytes();
    outcome.peakMemory = outcome.startMemory;
    flooder.Start();
    const auto start = FloodClock::now();
    for (; !flooder.done; ++outcome.frames) {
        const long before = counter.count;
        const double work = FloodThreadSeconds();
        TaskYardTest::Frame();
        Component::MessageDelivery::Instance().Deliver();
        outcome.longestFrameWork = std::max(outcome.longestFrameWork, FloodThreadSeconds() - work);
        outcome.mostEventsInAFrame = std::max(outcome.mostEventsInAFrame, counter.count - before);
        if (!flooder.stop && FloodClock::now() - start > std::chrono::milliseconds(500) && seen())
            flooder.stop = true;
        if (outcome.frames % 16 == 0)
            outcome.peakMemory = std::max(outcome.peakMemory, FloodMemoryBytes());
    }
    outcome.seconds = std::chrono::duration<double>(FloodClock::now() - start).count();
    flooder.Join();
    outcome.peakMemory = std::max(outcome.peakMemory, FloodMemoryBytes());
    outcome.sent = flooder.sent;
    outcome.ranOut = flooder.ranOut;
    return outcome;
}

TEST(TaskYardFloodTest, AClientThatFloodsIsHeldBackAndTheNextOneServed) {
    const struct {
        const char* what;
        bool handler;
        const char* logged;  // what the log says was done to the flooding client
    } cases[] = {
        {"events to a handler", true, "throttled"},
        {"answers only", false, "does not read its answers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FloodLog log;
        FloodCounter counter;
        TaskYardComponent server;
        if (c.handler)
            server.properties.eventHandler.id = counter.GetId();
        server.properties.port.value = TaskYardTest::FreePort();
        ASSERT_EQ(server.StartServer(), 0);
        const int port = server.GetPortInUse();

        Flooder flooder(port);
        ASSERT_TRUE(flooder.connected);
        ASSERT_TRUE(PumpUntil([&] { return server.IsConnected(); }));
        // The system would let the server's socket take megabytes of unread answers first; a small
        // buffer, as on a slow link, brings the server's own cap into play within a second.
        const int small = 64 * 1024;
        ::setsockopt(server.GetClientSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        const FloodOutcome outcome =
            RunFramesDuringFlood(flooder, counter, [&] { return log.Mentions(c.logged); });
        EXPECT_GT(outcome.sent, 1u << 20) << "the client hardly sent anything";
        // The frames kept coming while the client sent: they saw what was done to it and stopped
        // it, or the server dropped it. A frame that worked through the flood or waited for the
        // client would have lasted until the client ran out; a busy machine only makes the flood
        // last longer.
        EXPECT_FALSE(outcome.ranOut) << "the client ran out of flood after " << outcome.frames
                                     << " frames in " << outcome.seconds
                                     << " s, before the frames saw it held back";
        EXPECT_GE(outcome.frames, kFloodFramesAtLeast) << "in " << outcome.seconds << " s";
        // Processor time, which other programs on the machine do not stretch.
        EXPECT_LT(outcome.longestFrameWork, 0.25) << "a frame worked through the flood";
        EXPECT_LT(outcome.peakMemory, outcome.startMemory + (100u << 20))
            << "memory grew with the flood: " << (outcome.startMemory >> 20) << " -> "
            << (outcome.peakMemory >> 20) << " MB";
#ifndef VL_FLOOD_LIVE_HEAP
        EXPECT_LT(outcome.peakMemory, 300u << 20);
#endif
        EXPECT_TRUE(log.Mentions(c.logged));
        if (c.handler) {
            EXPECT_GT(counter.count, 0);
            // Without a cap one frame delivered as many events as the socket held.
            EXPECT_LE(outcome.mostEventsInAFrame, 1024);
        }
        ::close(flooder.fd);
        flooder.fd = -1;

        Client good(port);
        ASSERT_TRUE(good.connected);
        ASSERT_TRUE(PumpUntil([&] { return server.IsConnected() && server.GetClientSocket() >= 0; }));
        good.SendInts({5000, 4, 1});
        ASSERT_TRUE(PumpUntil([&] {
            good.Drain();
            const std::vector<int32_t> ints = good.Ints();
            return std::find(ints.begin(), ints.end(), 1001) != ints.end();
        }));
        EXPECT_TRUE(server.IsConnected());
        if (c.handler) {
            ASSERT_TRUE(PumpUntil([&] {
                Component::MessageDelivery::Instance().Deliver();
                return counter.lastValue == 1;
            }));
        }
        server.CloseServer();
    }
}

}  // namespace
