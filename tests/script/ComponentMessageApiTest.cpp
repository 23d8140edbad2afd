/*
 * Checks the four C entry points that send, post, delay and repeat a message for a component named
 * by the two 32-bit halves of its id. The target is a recording component: its handler keeps the
 * name, length and argument block, and its fixed answer shows whether the call ran it directly.
 * Queued messages wait in the one MessageDelivery instance, so a test moves a fake clock and then
 * runs a delivery pass to let them arrive. That instance outlives each fixture, so the clock is
 * attached before a test and detached after it.
 */
#include "script/ComponentBaseApi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../Component/ComponentTestSupport.h"
#include "Component/ComponentBase.h"
#include "Component/EventArguments.h"
#include "Component/LinkableManager.h"
#include "Component/MessageDelivery.h"
#include "script/ScriptComponent.h"

using namespace Tovra;
using Component::EventArguments;
using Component::MessageDelivery;

namespace {

// A component that records the messages it handles and answers a fixed number.
class Recorder : public Component::ComponentBase {
public:
    // The entry points find their target by id, so it must have one before a test reads Low() or
    // High().
    Recorder() { AssignNewId(); }
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        names.push_back(name);
        lengths.push_back(length);
        // 36 bytes hold the value and two vectors of four floats: 4 + 16 + 16. With another length
        // `last` keeps its earlier content, while name and length are still recorded.
        if (data != nullptr && length == 36) {
            last = *reinterpret_cast<const EventArguments*>(data);
        }
        return answer;
    }
    // The cast drops the upper half: id 0x0000000500000007 gives Low() 7 and High() 5.
    uint32_t Low() const { return static_cast<uint32_t>(GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(GetId() >> 32); }

    std::vector<std::string> names;
    std::vector<int32_t> lengths;
    EventArguments last{};
    int32_t answer = 0;
};

class ComponentMessageApiTest : public ::testing::Test {
protected:
    void SetUp() override { delivery.SetClock(&clock); }
    // The clock is a member of the fixture and dies with it; the shared delivery object must not
    // keep its address.
    void TearDown() override { delivery.SetClock(nullptr); }
    void PassAt(double time) {
        // The time is set first, so the pass already sees the new time.
        clock.now = time;
        delivery.Deliver();
    }
    // An id that no component has: one above every id of a live component is enough here.
    static uint64_t UnusedId(const Recorder& live) {
        // Starts 1000 above the live id and steps on until the lookup finds no component.
        uint64_t id = live.GetId() + 1000;
        while (Component::FindComponentById(id) != nullptr) {
            ++id;
        }
        return id;
    }

    MessageDelivery& delivery = MessageDelivery::Instance();
    ComponentTest::FakeClock clock;
    // The records the library passes.
    const QXVector4 a{1.0f, 2.0f, 3.0f, 4.0f};
    // With `a` this makes eight different numbers, so swapped vectors or elements show up in a
    // check.
    const QXVector4 b{5.0f, 6.0f, 7.0f, 8.0f};
};

}  // namespace

TEST_F(ComponentMessageApiTest, SendRunsTheHandlerAtOnceWithTheBlockAndAnswersItsResult) {
    Recorder target;
    target.answer = 7;
    // No pass runs in this test, so the 7 and the recorded call come from the send itself.
    EXPECT_EQ(ENG_CAPI_ComponentBase_SendMessage(target.Low(), target.High(), u"Hit", 42, a, b), 7);
    ASSERT_EQ(target.names, std::vector<std::string>{"Hit"});
    EXPECT_EQ(target.lengths[0], 36);
    EXPECT_EQ(target.last.value, 42);
    EXPECT_EQ(target.last.a[0], 1.0f);
    EXPECT_EQ(target.last.a[3], 4.0f);
    EXPECT_EQ(target.last.b[0], 5.0f);
    EXPECT_EQ(target.last.b[3], 8.0f);
}

TEST_F(ComponentMessageApiTest, UnknownIdAnswersZeroAndSendsNothing) {
    Recorder bystander;
    bystander.answer = 9;
    const uint64_t missing = UnusedId(bystander);
    const uint32_t low = static_cast<uint32_t>(missing);
    const uint32_t high = static_cast<uint32_t>(missing >> 32);
    EXPECT_EQ(ENG_CAPI_ComponentBase_SendMessage(low, high, u"Hit", 1, a, b), 0);
    EXPECT_EQ(ENG_CAPI_ComponentBase_PostMessage(low, high, u"Hit", 1, a, b), 0);
    EXPECT_EQ(ENG_CAPI_ComponentBase_TimedMessage(low, high, u"Hit", 1.0, 1, a, b), 0);
    EXPECT_EQ(ENG_CAPI_ComponentBase_PeriodicMessage(low, high, u"Hit", 1.0, 2, 1, a, b), 0);
    // Far beyond the 1.0 delays, so a message wrongly queued would have arrived by now.
    PassAt(100.0);
    EXPECT_TRUE(bystander.names.empty());
    EXPECT_FALSE(delivery.IsWaiting(&bystander));
}

TEST_F(ComponentMessageApiTest, IdHalvesAreLowFirst) {
    Recorder target;
    target.answer = 3;
    // The halves swapped name another id (or none): the target hears nothing.
    if (target.Low() != target.High()) {
        // Equal halves would give the same id after the swap and reach the target, hence the
        // condition.
        ENG_CAPI_ComponentBase_SendMessage(target.High(), target.Low(), u"Swap", 0, a, b);
        EXPECT_TRUE(target.names.empty());
    }
    EXPECT_EQ(ENG_CAPI_ComponentBase_SendMessage(target.Low(), target.High(), u"Swap", 0, a, b), 3);
}

TEST_F(ComponentMessageApiTest, PostAnswersZeroAtOnceAndArrivesAtTheNextPass) {
    Recorder target;
    EXPECT_EQ(ENG_CAPI_ComponentBase_PostMessage(target.Low(), target.High(), u"Later", 11, a, b), 0);
    EXPECT_TRUE(target.names.empty());
    PassAt(0.0);
    ASSERT_EQ(target.names, std::vector<std::string>{"Later"});
    EXPECT_EQ(target.last.value, 11);
    EXPECT_EQ(target.last.b[2], 7.0f);
    // A second pass shows that the message left the queue when it was delivered.
    PassAt(1.0);
    EXPECT_EQ(target.names.size(), 1u);
}

TEST_F(ComponentMessageApiTest, QueuedMessagesKeepTheirOwnCopyOfTheName) {
    Recorder target;
    std::u16string name = u"First";
    ENG_CAPI_ComponentBase_PostMessage(target.Low(), target.High(), name.c_str(), 0, a, b);
    // Both names have five characters, so the new text overwrites the storage whose address was
    // posted.
    name.assign(u"Other");
    PassAt(0.0);
    EXPECT_EQ(target.names, std::vector<std::string>{"First"});
}

TEST_F(ComponentMessageApiTest, TimedMessageArrivesOnceAtTheFirstPassTwoSecondsLater) {
    Recorder target;
    clock.now = 10.0;
    EXPECT_EQ(ENG_CAPI_ComponentBase_TimedMessage(target.Low(), target.High(), u"Ring", 2.0, 4, a, b), 0);
    // Sent at 10.0 with a delay of 2.0, it is due at 12.0; the last of these passes is just short
    // of that.
    for (double t : {10.0, 11.0, 11.9}) {
        PassAt(t);
    }
    EXPECT_TRUE(target.names.empty());
    PassAt(12.5);
    EXPECT_EQ(target.names, std::vector<std::string>{"Ring"});
    EXPECT_EQ(target.last.value, 4);
    // 14.5 is another 2.0 after the delivery at 12.5, where a repeating message would come again.
    for (double t : {14.5, 20.0, 100.0}) {
        PassAt(t);
    }
    EXPECT_EQ(target.names.size(), 1u);
    EXPECT_FALSE(delivery.IsWaiting(&target));
}

TEST_F(ComponentMessageApiTest, PeriodicMessageWithRepeatThreeArrivesThreeTimesThenLeaves) {
    Recorder target;
    clock.now = 0.0;
    EXPECT_EQ(ENG_CAPI_ComponentBase_PeriodicMessage(target.Low(), target.High(), u"Tick", 1.0, 3, 0, a, b),
              0);
    // Six passes for three repeats leave room for a fourth arrival to show.
    for (int pass = 1; pass <= 6; ++pass) {
        PassAt(pass * 1.0);
    }
    EXPECT_EQ(target.names.size(), 3u);
    EXPECT_FALSE(delivery.IsWaiting(&target));
    EXPECT_EQ(target.GetQueuedCount(), 0);
}

TEST_F(ComponentMessageApiTest, PeriodicMessageWithRepeatZeroArrivesEveryIntervalUntilCancelled) {
    Recorder target;
    clock.now = 0.0;
    ENG_CAPI_ComponentBase_PeriodicMessage(target.Low(), target.High(), u"Tick", 0.5, 0, 0, a, b);
    PassAt(0.25);
    EXPECT_TRUE(target.names.empty());
    for (int pass = 1; pass <= 10; ++pass) {
        // Passes at 0.5, 1.0 and so on to 5.0, one for each interval, which makes ten arrivals.
        PassAt(pass * 0.5);
    }
    EXPECT_EQ(target.names.size(), 10u);
    EXPECT_TRUE(target.CancelMessages("Tick"));
    PassAt(20.0);
    EXPECT_EQ(target.names.size(), 10u);
}

TEST_F(ComponentMessageApiTest, ScriptComponentAnswersZeroToSend) {
    std::unique_ptr<Component::ComponentBase> script(Script::ScriptComponent::Create());
    ASSERT_NE(script, nullptr);
    // An unknown id answers 0 as well, so the component gets a real id before the send.
    script->AssignNewId();
    const uint64_t id = script->GetId();
    EXPECT_EQ(ENG_CAPI_ComponentBase_SendMessage(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32),
                                                 u"Hit", 1, a, b),
              0);
}
