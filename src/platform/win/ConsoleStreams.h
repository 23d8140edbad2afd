#pragma once
// The process's console on Linux: standard output and standard error are
// taken over by pipes; a reader thread copies every byte on to the original
// descriptors (the terminal) and hands it to a sink (the console window).
// Closing gives descriptors 1 and 2 back and joins the reader.
#include <cstddef>
#include <functional>
#include <thread>

namespace Tovra {
namespace Win {

class ConsoleStreams {
public:
    // Called on the reader thread with each piece read.
    using Sink = std::function<void(const char* data, size_t size)>;

    ConsoleStreams();
    ~ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

    // False (and nothing changed) when the pipes cannot be made or another
    // ConsoleStreams holds the descriptors already.
    bool Open(Sink sink);
    void Close();
    bool IsOpen() const { return open; }

private:
    void ReadLoop();

    Sink sink;
    bool open = false;
    int savedOut = -1;
    int savedErr = -1;
    int outPipe = -1;  // read ends
    int errPipe = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread reader;
};

}  // namespace Win
}  // namespace Tovra
