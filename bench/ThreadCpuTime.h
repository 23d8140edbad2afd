#pragma once
// The calling thread's processor time, for a benchmark's ratio to its floor: unlike the wall
// clock it leaves out the time other programs on a busy machine take the processor away.
#include <ctime>

namespace Tovra {
namespace Bench {

inline double ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Runs work per iteration of the state; the thread's processor nanoseconds per iteration.
template <class State, class Work>
double CpuNsPerIteration(State& state, Work&& work) {
    const double start = ThreadCpuNs();
    for (auto _ : state) {
        work();
    }
    const double spent = ThreadCpuNs() - start;
    return state.iterations() > 0 ? spent / static_cast<double>(state.iterations()) : 0.0;
}

}  // namespace Bench
}  // namespace Tovra
