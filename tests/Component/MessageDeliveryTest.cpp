/*
 * Drives the shared MessageDelivery with a hand-set clock and checks when, in what order and how
 * often posted messages reach their receivers. A test posts to a Mailbox, calls PassAt to set the
 * time and run one delivery pass, then compares the mailbox's log with the expected names. Kind 0
 * calls the handler at once, 1 waits for the next pass, 2 for an interval, and 3 repeats at an
 * interval. Handlers can also post, cancel or destroy receivers in the middle of a pass, through
 * the mailbox's reaction.
 */
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "Component/MessageReceiver.h"
#include "foundation/Timer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tovra::Component;

namespace {

// Time stands still until a test sets now, so due times can be hit exactly and no test has to
// sleep.
class FakeClock : public Tovra::Time::Timer {
public:
    double GetTime() override { return now; }
    double now = 0.0;
};

// A mailbox that records what reached it and can run a reaction inside its handler.
class Mailbox : public MessageReceiver {
public:
    // Without a shared log the mailbox writes to its own. A shared one is needed where the log
    // must outlive the mailbox or show the order across several of them.
    explicit Mailbox(std::vector<std::string>* sharedLog = nullptr) : log(sharedLog ? sharedLog : &ownLog) {}
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        log->push_back(name);
        // Only the pointer is kept, which is enough to tell null from non-null later; the contents
        // are copied into lastBlock while the handler still runs.
        lastData = data;
        lastLength = length;
        if (data != nullptr && length == 36) {
            lastBlock = *reinterpret_cast<const EventArguments*>(data);
        }
        // Worked out before the reaction runs, because postponeOn and answer are gone if the
        // reaction destroys this mailbox.
        const int32_t result = postponeOn == name ? 1 : answer;
        if (reaction) {
            reaction(name);  // may destroy this mailbox: nothing of it is touched afterwards
        }
        return result;
    }
    std::vector<std::string> ownLog;
    std::vector<std::string>* log;
    const uint8_t* lastData = nullptr;
    int32_t lastLength = -1;
    EventArguments lastBlock{};
    int32_t answer = 0;
    std::string postponeOn;  // the name whose handler answers 1
    std::function<void(const std::string&)> reaction;
};

class MessageDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override { delivery.SetClock(&clock); }
    // The clock is a member of the fixture while the delivery instance outlives it, so the pointer
    // is taken back before the clock goes.
    void TearDown() override { delivery.SetClock(nullptr); }
    void PassAt(double time) {
        clock.now = time;
        delivery.Deliver();
    }
    // Posts without a payload. For kind 3 a repeat of 0 means without end, and a positive repeat
    // is the total number of deliveries.
    void Post(MessageReceiver* to, const char* name, int kind, double interval = 0.0, int repeat = 0) {
        delivery.Post(to, name, nullptr, 0, kind, interval, repeat);
    }
    MessageDelivery& delivery = MessageDelivery::Instance();
    FakeClock clock;
};

}  // namespace

TEST_F(MessageDeliveryTest, NextPassMessageArrivesOnceOnTheNextPass) {
    Mailbox box;
    Post(&box, "Load", 1);
    EXPECT_TRUE(box.ownLog.empty());
    PassAt(0.0);
    EXPECT_EQ(box.ownLog, std::vector<std::string>{"Load"});
    PassAt(1.0);
    EXPECT_EQ(box.ownLog.size(), 1u);
    EXPECT_FALSE(delivery.IsWaiting(&box));
}

TEST_F(MessageDeliveryTest, DelayedMessageWaitsForItsInterval) {
    // The interval counts from the time of posting: 10.0 + 0.5 makes the message due at 10.5. A
    // pass at 10.4 is too early, and one at exactly 10.5 delivers it.
    clock.now = 10.0;
    Mailbox box;
    Post(&box, "Later", 2, 0.5);
    PassAt(10.4);
    EXPECT_TRUE(box.ownLog.empty());
    PassAt(10.5);
    EXPECT_EQ(box.ownLog.size(), 1u);
    PassAt(11.5);
    EXPECT_EQ(box.ownLog.size(), 1u);
}

TEST_F(MessageDeliveryTest, PeriodicMessageRepeatsAtMostOncePerPass) {
    Mailbox box;
    Post(&box, "Tick", 3, 1.0, 3);
    PassAt(0.5);
    EXPECT_EQ(box.ownLog.size(), 0u);
    PassAt(1.0);
    PassAt(5.0);  // several intervals passed: still one delivery
    EXPECT_EQ(box.ownLog.size(), 2u);
    // The next due time follows from the previous due time, not from the pass. Due at 1, 2 and 3,
    // the message is served at 1.0, at 5.0 and again at 5.0; counted from the pass it would not be
    // due before 6.0.
    PassAt(5.0);
    EXPECT_EQ(box.ownLog.size(), 3u);
    PassAt(9.0);
    EXPECT_EQ(box.ownLog.size(), 3u);
    EXPECT_EQ(box.GetQueuedCount(), 0);
}

TEST_F(MessageDeliveryTest, EndlessPeriodicMessageRunsUntilCancelled) {
    Mailbox box;
    Post(&box, "Beat", 3, 1.0, 0);
    Post(&box, "Other", 2, 100.0);
    for (int second = 1; second <= 5; ++second) {
        PassAt(second);
    }
    EXPECT_EQ(box.ownLog.size(), 5u);
    // Cancelling goes by name: an unknown name answers false and leaves both messages queued,
    // while cancelling Beat leaves Other, which is due only at 100.
    EXPECT_FALSE(box.CancelMessages("Nothing"));
    EXPECT_EQ(box.GetQueuedCount(), 2);
    EXPECT_TRUE(box.CancelMessages("Beat"));
    EXPECT_EQ(box.GetQueuedCount(), 1);
    PassAt(6.0);
    EXPECT_EQ(box.ownLog.size(), 5u);
}

TEST_F(MessageDeliveryTest, NonZeroResultPostponesTheRestOfThatQueue) {
    Mailbox box;
    Post(&box, "a", 1);
    Post(&box, "b", 1);
    Post(&box, "c", 1);
    box.postponeOn = "b";
    PassAt(0.0);
    EXPECT_EQ(box.ownLog, (std::vector<std::string>{"a", "b"}));
    box.postponeOn.clear();
    // The postponed message stayed at the head of the queue, so its handler sees b a second time
    // before c gets its turn.
    PassAt(0.0);
    EXPECT_EQ(box.ownLog, (std::vector<std::string>{"a", "b", "b", "c"}));
}

TEST_F(MessageDeliveryTest, PostedPayloadIsCopiedAndEmptyPayloadIsNull) {
    Mailbox box;
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {5, 6, 7, 8};
    {
        EventArguments block = EventArguments::Make(13, a, b);
        delivery.PostNextFrame(&box, "Key", reinterpret_cast<const uint8_t*>(&block), 36);
        // Changed after posting and out of scope before the pass: the mailbox can only receive 13
        // if the bytes were copied when posted.
        block.value = 99;
    }
    PassAt(0.0);
    EXPECT_EQ(box.lastLength, 36);
    EXPECT_EQ(box.lastBlock.value, 13);
    EXPECT_EQ(box.lastBlock.b[3], 8.0f);
    Post(&box, "Empty", 1);
    PassAt(0.0);
    EXPECT_EQ(box.lastData, nullptr);
    EXPECT_EQ(box.lastLength, 0);
}

TEST_F(MessageDeliveryTest, SendAndImmediatePostCallTheHandlerAtOnce) {
    Mailbox box;
    box.answer = 7;
    const float a[4] = {0.5f, 0, 0, 0};
    const EventArguments block = EventArguments::Make(1, a, nullptr);
    EXPECT_EQ(delivery.Send(&box, "LButtonDown", &block), 7);
    EXPECT_EQ(box.lastLength, 36);
    EXPECT_EQ(box.lastBlock.a[0], 0.5f);
    // Kind 0 bypasses the queue and hands back the handler's result. Even a nonzero answer such as
    // 7 leaves nothing waiting here.
    EXPECT_EQ(delivery.Post(&box, "Now", nullptr, 0, 0, 0.0, 0), 7);
    EXPECT_EQ(box.ownLog.size(), 2u);
    EXPECT_FALSE(delivery.IsWaiting(&box));
    // Mailbox reads the raw bytes as this struct, so its layout is fixed: a starts at 4, b at 4 +
    // 16 = 20, and the block ends at 20 + 16 = 36.
    EXPECT_EQ(sizeof(EventArguments), 36u);
    EXPECT_EQ(offsetof(EventArguments, a), 4u);
    EXPECT_EQ(offsetof(EventArguments, b), 20u);
}

TEST_F(MessageDeliveryTest, DestroyedReceiverGetsNothingAndLeavesNoTrace) {
    const int before = delivery.GetReceiverCount();
    std::vector<std::string> log;
    auto box = std::make_unique<Mailbox>(&log);
    Post(box.get(), "Lost", 1);
    Post(box.get(), "Lost too", 3, 1.0, 0);
    // Two messages to one receiver count as one waiting receiver. The count is compared with the
    // earlier one because the delivery instance is shared.
    EXPECT_EQ(delivery.GetReceiverCount(), before + 1);
    box.reset();
    EXPECT_EQ(delivery.GetReceiverCount(), before);
    PassAt(5.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(MessageDeliveryTest, HandlersMayDestroyReceiversDuringDelivery) {
    std::vector<std::string> log;
    auto first = std::make_unique<Mailbox>(&log);
    auto second = std::make_unique<Mailbox>(&log);
    auto third = std::make_unique<Mailbox>(&log);
    // Whichever is served first destroys all three, itself included, in its first handler.
    // The handler lives inside the mailbox it destroys: take the three out of the closure
    // before the first reset frees it.
    auto destroyAll = [&](const std::string&) {
        std::unique_ptr<Mailbox>* boxes[] = {&first, &second, &third};
        for (std::unique_ptr<Mailbox>* box : boxes) {
            box->reset();
        }
    };
    for (Mailbox* box : {first.get(), second.get(), third.get()}) {
        box->reaction = destroyAll;
        Post(box, "x", 1);
        Post(box, "y", 1);
    }
    PassAt(0.0);
    // Only the first x is heard. The y of the same mailbox and the messages of the other two
    // vanish with their receivers, so the pass must not go on to any of them.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(first || second || third);
    PassAt(1.0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(MessageDeliveryTest, HandlersMayPostToIdleReceiversAndCancelTheirOwnQueue) {
    Mailbox idle;
    Mailbox busy;
    busy.reaction = [&](const std::string& name) {
        if (name == "first") {
            Post(&idle, "woken", 1);
            busy.CancelMessages("second");
            Post(&busy, "tail", 1);
        }
    };
    Post(&busy, "first", 1);
    Post(&busy, "second", 1);
    Post(&busy, "third", 1);
    PassAt(0.0);
    // tail is posted while third is still queued, so it joins behind it and is served in the same
    // pass.
    EXPECT_EQ(busy.ownLog, (std::vector<std::string>{"first", "third", "tail"}));
    // Whether a receiver that starts waiting during a pass is served in that pass is left open;
    // after the next pass the message must have arrived exactly once.
    EXPECT_LE(idle.ownLog.size(), 1u);
    PassAt(0.0);
    EXPECT_EQ(idle.ownLog, std::vector<std::string>{"woken"});
    EXPECT_EQ(busy.ownLog.size(), 3u);
}

TEST_F(MessageDeliveryTest, MessagePostedByTheLastOneWaitsForTheNextPass) {
    Mailbox box;
    box.reaction = [&](const std::string& name) {
        if (name == "only") {
            Post(&box, "again", 1);
        }
    };
    Post(&box, "only", 1);
    PassAt(0.0);
    // Nothing was queued behind the message being handled, so the new one is left for later. A
    // lone message that posts a successor thus cannot keep a single pass running.
    EXPECT_EQ(box.ownLog, std::vector<std::string>{"only"});
    PassAt(0.0);
    EXPECT_EQ(box.ownLog, (std::vector<std::string>{"only", "again"}));
}

// The mailbox is made by the first message: a receiver answers as an empty one before it, and again
// once its messages are delivered or cancelled.
TEST_F(MessageDeliveryTest, AReceiverAnswersAsAnEmptyOneBeforeItsFirstMessageAndAfterItsLast) {
    Mailbox box;
    EXPECT_EQ(box.GetQueuedCount(), 0);
    EXPECT_FALSE(box.CancelMessages("first"));
    EXPECT_TRUE(box.ProcessQueue(0.0));
    EXPECT_TRUE(box.ownLog.empty());
    Post(&box, "first", 1);
    Post(&box, "second", 1);
    EXPECT_EQ(box.GetQueuedCount(), 2);
    EXPECT_TRUE(box.CancelMessages("first"));
    EXPECT_EQ(box.GetQueuedCount(), 1);
    PassAt(0.0);
    EXPECT_EQ(box.ownLog, std::vector<std::string>{"second"});
    EXPECT_EQ(box.GetQueuedCount(), 0);
    EXPECT_FALSE(box.CancelMessages("second"));
    PassAt(0.0);
    EXPECT_EQ(box.ownLog.size(), 1u);
}

// Receivers are served in the order they were first posted to, never by where they lie: six
// mailboxes side by side in memory, posted to in another order, hear in the posting order, each its
// own messages in turn. One posted again while it waits keeps its place; one whose queue emptied
// and is posted to again joins behind the others.
TEST_F(MessageDeliveryTest, ReceiversAreServedInTheOrderTheyWereFirstPostedToWhereverTheyLie) {
    std::vector<std::string> log;
    Mailbox boxes[6] = {Mailbox(&log), Mailbox(&log), Mailbox(&log),
                        Mailbox(&log), Mailbox(&log), Mailbox(&log)};
    const int postingOrder[6] = {3, 0, 5, 1, 4, 2};
    ASSERT_LT(&boxes[0], &boxes[5]) << "the address order this case is for";
    for (const int i : postingOrder) {
        // The name is a temporary that ends with this statement, so the log only comes out right
        // if the queue keeps its own copy.
        Post(&boxes[i], ("R" + std::to_string(i)).c_str(), 1);
    }
    Post(&boxes[3], "R3 again", 1);
    // Due at 1.0, so it is missing from the first pass, but it keeps R0 waiting and thereby holds
    // its place ahead of R4 and R3.
    Post(&boxes[0], "R0 periodic", 3, 1.0, 0);
    PassAt(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"R3", "R3 again", "R0", "R5", "R1", "R4", "R2"}));

    // R0 still waits with its periodic message; R4 and then R3 begin to wait behind it.
    log.clear();
    Post(&boxes[4], "R4 next", 1);
    Post(&boxes[3], "R3 next", 1);
    PassAt(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"R0 periodic", "R4 next", "R3 next"}));
    boxes[0].CancelMessages("R0 periodic");
    PassAt(2.0);
    EXPECT_FALSE(delivery.IsWaiting(&boxes[0]));
}
