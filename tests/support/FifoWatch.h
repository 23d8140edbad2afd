#pragma once
// A watchdog for a FIFO that code under test must not wait on: should the code block in its open,
// for reading or for writing, the other end is opened after a while, so that the code goes on and
// the test fails on Released() instead of hanging.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace TestSupport {

class FifoWatch {
public:
    explicit FifoWatch(std::string fifo, std::chrono::milliseconds grace = std::chrono::seconds(10))
        : path(std::move(fifo)), wait(grace), thread([this] { Watch(); }) {}
    ~FifoWatch() {
        done = true;
        thread.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Released() const { return released; }

private:
    void Watch() {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!done) {
            // Succeeds only when a reader waits in its open.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
            ReleaseWriter();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // A writer waiting in its open goes on once a reader is there; what it writes tells it was
    // there, and is drained to its end so that it never waits on a full pipe.
    void ReleaseWriter() {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        char block[4096];
        bool wrote = false;
        for (int idle = 0; idle < 10 && !done;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n > 0) {
                wrote = true;
                released = true;
                idle = 0;
                continue;
            }
            if (n == 0 && wrote)
                break;  // the writer closed
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(fd);
    }

    std::string path;
    std::chrono::milliseconds wait;
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread thread;
};

}  // namespace TestSupport
