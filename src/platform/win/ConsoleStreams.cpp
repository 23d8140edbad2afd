#include "platform/win/ConsoleStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace Tovra {
namespace Win {

namespace {
std::atomic<bool> descriptorsTaken{false};

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the terminal went away: the window still gets the text
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void CloseFd(int* fd) {
    if (*fd >= 0) {
        close(*fd);
        *fd = -1;
    }
}
}  // namespace

ConsoleStreams::ConsoleStreams() {}

ConsoleStreams::~ConsoleStreams() {
    Close();
}

bool ConsoleStreams::Open(Sink pieceSink) {
    if (open || descriptorsTaken.exchange(true)) {
        return false;
    }
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int wake[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1], wake[0], wake[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        descriptorsTaken = false;
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut = fcntl(1, F_DUPFD_CLOEXEC, 3);
    savedErr = fcntl(2, F_DUPFD_CLOEXEC, 3);
    sink = std::move(pieceSink);
    outPipe = out[0];
    errPipe = err[0];
    wakeRead = wake[0];
    wakeWrite = wake[1];
    fcntl(outPipe, F_SETFL, O_NONBLOCK);
    fcntl(errPipe, F_SETFL, O_NONBLOCK);
    // Descriptors 1 and 2 now write into the pipes (inherited by children, as a terminal would be).
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[1]);
    close(err[1]);
    open = true;
    reader = std::thread([this] { ReadLoop(); });
    return true;
}

void ConsoleStreams::Close() {
    if (!open) {
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    // Whatever is still in the pipes is read before the reader ends.
    const char stop = 1;
    while (write(wakeWrite, &stop, 1) < 0 && errno == EINTR) {
    }
    reader.join();
    CloseFd(&savedOut);
    CloseFd(&savedErr);
    CloseFd(&outPipe);
    CloseFd(&errPipe);
    CloseFd(&wakeRead);
    CloseFd(&wakeWrite);
    sink = nullptr;
    open = false;
    descriptorsTaken = false;
}

void ConsoleStreams::ReadLoop() {
    char buffer[4096];
    constexpr int kReadsPerTurn = 16;  // a pipe's 64 KiB
    bool stopping = false;
    int sources[2] = {outPipe, errPipe};  // -1 once a pipe reached its end
    for (;;) {
        pollfd fds[3] = {{sources[0], POLLIN, 0}, {sources[1], POLLIN, 0}, {wakeRead, POLLIN, 0}};
        const int ready = poll(fds, 3, stopping ? 0 : -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (fds[2].revents & POLLIN) {
            stopping = true;
        }
        bool got = false;
        for (int i = 0; i < 2; ++i) {
            if (sources[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            // A stream is read until its pipe is empty (up to the pipe's size) before the other
            // gets a turn: the streams then meet where a writer's writes end, not in the middle
            // of a line that filled the buffer.
            for (int turn = 0; turn < kReadsPerTurn; ++turn) {
                const ssize_t n = read(sources[i], buffer, sizeof buffer);
                if (n > 0) {
                    got = true;
                    WriteAll(i == 0 ? savedOut : savedErr, buffer, static_cast<size_t>(n));
                    if (sink) {
                        sink(buffer, static_cast<size_t>(n));
                    }
                    if (static_cast<size_t>(n) < sizeof buffer) {
                        break;
                    }
                } else {
                    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                        sources[i] = -1;
                    }
                    break;
                }
            }
        }
        // Stopping: leave once both pipes are empty.
        if (stopping && !got) {
            return;
        }
    }
}

}  // namespace Win
}  // namespace Tovra
