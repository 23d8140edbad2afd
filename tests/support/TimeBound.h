#pragma once
// The few tests that bound a time use bounds set for the optimised build; the sanitizers'
// checks on every memory access and allocation make the same work several times slower.
#include <time.h>

#include <chrono>

namespace TestSupport {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kTimeBoundScale = 5.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kTimeBoundScale = 5.0;
#else
constexpr double kTimeBoundScale = 1.0;
#endif
#else
constexpr double kTimeBoundScale = 1.0;
#endif

// The bound for this build of a time that the optimised build keeps within milliseconds.
inline double TimeBoundMilliseconds(double milliseconds) {
    return milliseconds * kTimeBoundScale;
}

// The calling thread's own processor time: the bounded work runs on that thread, and other
// programs sharing the machine (a parallel test run) do not stretch it as they stretch the wall clock.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

inline double MillisecondsSince(ThreadCpuClock::time_point start) {
    return std::chrono::duration<double, std::milli>(ThreadCpuClock::now() - start).count();
}

}  // namespace TestSupport
