// The console's reader thread: what a program writes to standard output and standard error reaches the
// window whole, a line of one stream never cut by the other's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/ConsoleStreams.h"

namespace {

void WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(n, 0);
        done += static_cast<size_t>(n);
    }
}

// Holds the reader inside the sink at its first piece until released, so that both pipes fill while
// it waits: the order it then reads them in is what the test sees.
struct HeldSink {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    std::string received;

    void Take(const char* data, size_t size) {
        std::unique_lock<std::mutex> lock(mutex);
        received.append(data, size);
        if (!holding) {
            holding = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }
    }
    void WaitHolding() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return holding; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(ConsoleStreamsTest, ALineOfOneStreamLongerThanTheReadersBufferIsNotCutByTheOther) {
    // Script lines on standard output, 6,000 bytes in one write: the 4,096th byte falls inside one
    // of them. A log line on standard error, written after them.
    std::vector<std::string> outLines;
    std::string out;
    for (int i = 0; out.size() < 6000; ++i) {
        outLines.push_back("End: 1 Object" + std::to_string(i) + " OnDestroy " + std::to_string(i % 9) + ".");
        out += outLines.back() + "\n";
    }
    ASSERT_NE('\n', out[4095]);
    const std::string errLine = "Name Property Changed.";

    HeldSink held;
    Tovra::Win::ConsoleStreams streams;
    ASSERT_TRUE(streams.Open([&held](const char* data, size_t size) { held.Take(data, size); }));
    WriteWhole(1, "start\n");
    held.WaitHolding();
    WriteWhole(1, out);
    WriteWhole(2, errLine + "\n");
    held.Release();
    streams.Close();

    std::vector<std::string> lines;
    std::istringstream received(held.received);
    for (std::string line; std::getline(received, line);)
        lines.push_back(line);
    std::vector<std::string> expected = {"start"};
    expected.insert(expected.end(), outLines.begin(), outLines.end());
    // The two streams' order is the reader's; each line arrives whole.
    std::vector<std::string> outOnly;
    int errSeen = 0;
    for (const std::string& line : lines) {
        if (line == errLine)
            ++errSeen;
        else
            outOnly.push_back(line);
    }
    EXPECT_EQ(1, errSeen) << held.received;
    EXPECT_EQ(expected, outOnly) << held.received;
}

}  // namespace
