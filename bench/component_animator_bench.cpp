// Value animator: one step of 10,000 running targets; and the step in which 10,000, then 40,000
// targets started together end. ending_large_over_small is the second's processor time over the
// first's: 4 when the cost per target is flat; CTest's bench_ratios_run holds its median under 8
// (see bench/CMakeLists.txt).
#include "Component/TypeFloat.h"
#include "Component/TypeValueAnimator.h"
#include "Component/TypeValueAnimatorTarget.h"
#include "Component/TypeVector.h"
#include "foundation/Timer.h"

#include <benchmark/benchmark.h>

#include "ThreadCpuTime.h"

#include <vector>

namespace {

class SteppedClock : public Tovra::Time::Timer {
public:
    double GetTime() override { return now; }
    double now = 0.0;
};

void BM_AnimatorStepTenThousandTargets(benchmark::State& state) {
    using namespace Tovra::Component;
    SteppedClock clock;
    TypeValueAnimator animator(&clock);
    std::vector<TypeVector3> values(10000);
    const float end[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    for (size_t i = 0; i < values.size(); ++i) {
        TypeValueAnimatorTarget* target =
            animator.AddTarget(&values[i], 1.0f, end, static_cast<int>(i % 40) - 1, 7);
        target->loop = true;
    }
    for (auto _ : state) {
        clock.now += 1.0 / 60.0;
        benchmark::DoNotOptimize(animator.Update());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AnimatorStepTenThousandTargets)->Unit(benchmark::kMicrosecond);

// Starts a 0.1 s target on each value, steps past its end once and answers that step's processor
// nanoseconds; 0 when a target still runs.
double EndTogether(std::vector<Tovra::Component::TypeVector3>& values) {
    using namespace Tovra::Component;
    SteppedClock clock;
    TypeValueAnimator animator(&clock);
    const float end[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    for (TypeVector3& value : values) {
        animator.AddTarget(&value, 0.1f, end, 0, 7);
    }
    clock.now = 0.2;
    const double start = Tovra::Bench::ThreadCpuNs();
    animator.Update();
    const double spent = Tovra::Bench::ThreadCpuNs() - start;
    return animator.GetTargetCount() == 0 ? spent : 0;
}

void BM_AnimatorStepInWhichAllEnd(benchmark::State& state) {
    std::vector<Tovra::Component::TypeVector3> small(10000);
    std::vector<Tovra::Component::TypeVector3> large(40000);
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state) {
        const double smallStep = EndTogether(small);
        const double largeStep = EndTogether(large);
        if (smallStep == 0 || largeStep == 0) {
            state.SkipWithError("a target ran on after its end");
            return;
        }
        smallNs += smallStep;
        largeNs += largeStep;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallNs / n * 1e-6;
    state.counters["large_ms"] = largeNs / n * 1e-6;
    state.counters["ending_large_over_small"] = smallNs > 0 ? largeNs / smallNs : 0;
}
BENCHMARK(BM_AnimatorStepInWhichAllEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
