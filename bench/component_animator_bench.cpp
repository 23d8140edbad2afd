// Value animator: one step of 10,000 running targets.
#include "Component/TypeFloat.h"
#include "Component/TypeValueAnimator.h"
#include "Component/TypeValueAnimatorTarget.h"
#include "Component/TypeVector.h"
#include "foundation/Timer.h"

#include <benchmark/benchmark.h>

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

}  // namespace
