#pragma once
// The few tests that bound a time use bounds set for the optimised build; the sanitizers'
// checks on every memory access and allocation make the same work several times slower.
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

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace TestSupport
