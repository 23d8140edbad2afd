// Log calls with the log window open (each one repaints the visible page off
// screen and shows it) against the same calls with only the standard-error
// output; and base64 encoding of a 200 MB crash dump.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/DumpMailer.h"
#include "app/ToolLogWindow.h"
#include "foundation/Debugger.h"

using namespace Tovra;

namespace {
constexpr int kCalls = 10000;

// Both log benchmarks run this same batch, so their times differ only by what the open window adds
// to 10,000 calls.
void LogCalls() {
    for (int i = 0; i < kCalls; ++i) {
        Debugger::Log("frame %d: a log line of ordinary length for the window", i);
    }
}
}  // namespace

static void BM_LogCallsWithLogWindow(benchmark::State& state) {
    // The last argument 0 keeps a driver already set in the environment. This has to come before
    // the window is created, because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Tool::ToolLogWindow window;
    Win::Rect rect{0, 0, 896, 200};
    if (!window.CreateAsToolWindow(nullptr, &rect)) {
        state.SkipWithError("no log window");
        return;
    }
    window.Show(true);
    for (auto _ : state) {
        LogCalls();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LogCallsWithLogWindow)->Unit(benchmark::kMillisecond);

static void BM_LogCallsStderrOnly(benchmark::State& state) {
    for (auto _ : state) {
        LogCalls();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LogCallsStderrOnly)->Unit(benchmark::kMillisecond);

static void BM_Base64Of200MBDump(benchmark::State& state) {
    const size_t size = 200u * 1024u * 1024u;
    // mkstemp writes the real name over the X's, so this must be a writable array; the same buffer
    // then names the file for fopen and unlink.
    char path[] = "/tmp/vl-bench-dump-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) {
        // The cast keeps the low byte: i = 0 gives 7, 1 gives 38, 9 gives 286 - 256 = 30. As 31 is
        // odd, each run of 256 bytes holds every byte value once.
        block[i] = static_cast<char>(i * 31 + 7);
    }
    for (size_t written = 0; written < size; written += block.size()) {
        if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
            break;
        }
    }
    close(fd);
    Tool::DumpMailer mailer{Tool::CrashMailSettings()};
    for (auto _ : state) {
        // Opened anew for each iteration, so that each encoding starts at the first byte.
        FILE* stream = std::fopen(path, "rb");
        std::string out;
        // Four characters for every three bytes: 209,715,200 bytes are 69,905,066 whole groups
        // with 2 bytes over, and the + 4 holds that last padded group.
        out.reserve(size / 3 * 4 + 4);
        mailer.EncodeBase64(stream, &out, static_cast<int64_t>(size / 54 + 1));
        std::fclose(stream);
        benchmark::DoNotOptimize(out.data());
    }
    unlink(path);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_Base64Of200MBDump)->Unit(benchmark::kMillisecond)->Iterations(3);
