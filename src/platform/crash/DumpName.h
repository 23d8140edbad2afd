#pragma once
// The name of a crash dump file, made from the local time, the process id and
// the crashing thread's id. Everything here is async-signal-safe: no
// allocation, no locale, no stdio.
#include <cstddef>
#include <cstdint>

namespace Tovra {
namespace Crash {

struct DumpTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The civil time of seconds since 1970 (UTC) moved by offsetSeconds.
DumpTime DumpTimeFrom(int64_t secondsSinceEpoch, int64_t offsetSeconds);

// "%04d-%02d-%02d_%02d-%02d-%02d_%04x_%04x.dmp" into out (size bytes with the
// terminator); answers the length written, 0 when it does not fit.
size_t FormatDumpName(char* out, size_t size, const DumpTime& time, uint64_t processId, uint64_t threadId);

}  // namespace Crash
}  // namespace Tovra
