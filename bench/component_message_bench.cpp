// Message delivery: one pass over 10,000 queued messages spread over 1,000 receivers; and one pass
// that serves 10,000, then 40,000 receivers waiting with one message each, all of which stop
// waiting in it. delivery_large_over_small is the second's processor time over the first's: 4 when
// the cost per receiver is flat; CTest's bench_ratios_run holds its median under 8 (see
// bench/CMakeLists.txt).
#include "Component/MessageDelivery.h"
#include "Component/MessageReceiver.h"
#include "foundation/Timer.h"

#include <benchmark/benchmark.h>

#include "ThreadCpuTime.h"

#include <memory>
#include <vector>

namespace {

class StillClock : public Tovra::Time::Timer {
public:
    double GetTime() override { return 0.0; }
};

class CountingReceiver : public Tovra::Component::MessageReceiver {
public:
    int32_t OnMessage(const char*, const uint8_t*, int32_t length) override {
        received += length;
        return 0;
    }
    int64_t received = 0;
};

void BM_DeliverTenThousandMessages(benchmark::State& state) {
    using Tovra::Component::MessageDelivery;
    StillClock clock;
    MessageDelivery& delivery = MessageDelivery::Instance();
    delivery.SetClock(&clock);
    std::vector<std::unique_ptr<CountingReceiver>> receivers;
    for (int i = 0; i < 1000; ++i) {
        receivers.push_back(std::make_unique<CountingReceiver>());
    }
    const uint8_t payload[36] = {};
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) {
            delivery.PostNextFrame(receivers[i % receivers.size()].get(), "OnTick", payload, 36);
        }
        state.ResumeTiming();
        delivery.Deliver();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    delivery.SetClock(nullptr);
}
BENCHMARK(BM_DeliverTenThousandMessages)->Unit(benchmark::kMicrosecond);

// One message to each of the first count receivers, then one timed pass; processor nanoseconds.
double DeliverOneEach(std::vector<std::unique_ptr<CountingReceiver>>& receivers, size_t count) {
    using Tovra::Component::MessageDelivery;
    MessageDelivery& delivery = MessageDelivery::Instance();
    const uint8_t payload[4] = {};
    for (size_t i = 0; i < count; ++i) {
        delivery.PostNextFrame(receivers[i].get(), "OnTick", payload, 4);
    }
    const double start = Tovra::Bench::ThreadCpuNs();
    delivery.Deliver();
    return Tovra::Bench::ThreadCpuNs() - start;
}

void BM_DeliverToManyReceiversAtOnce(benchmark::State& state) {
    using Tovra::Component::MessageDelivery;
    const size_t small = 10000;
    const size_t large = 40000;
    StillClock clock;
    MessageDelivery& delivery = MessageDelivery::Instance();
    delivery.SetClock(&clock);
    std::vector<std::unique_ptr<CountingReceiver>> receivers;
    for (size_t i = 0; i < large; ++i) {
        receivers.push_back(std::make_unique<CountingReceiver>());
    }
    DeliverOneEach(receivers, large);
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state) {
        smallNs += DeliverOneEach(receivers, small);
        largeNs += DeliverOneEach(receivers, large);
    }
    if (delivery.GetReceiverCount() != 0) {
        state.SkipWithError("receivers still wait after the pass");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallNs / n * 1e-6;
    state.counters["large_ms"] = largeNs / n * 1e-6;
    state.counters["delivery_large_over_small"] = smallNs > 0 ? largeNs / smallNs : 0;
    delivery.SetClock(nullptr);
}
BENCHMARK(BM_DeliverToManyReceiversAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
