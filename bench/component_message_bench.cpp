// Message delivery: one pass over 10,000 queued messages spread over 1,000 receivers.
#include "Component/MessageDelivery.h"
#include "Component/MessageReceiver.h"
#include "foundation/Timer.h"

#include <benchmark/benchmark.h>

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

}  // namespace
