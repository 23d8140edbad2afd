#pragma once

#include <cstdint>

#include "foundation/CreationOrder.h"

namespace Tovra {
namespace Time {
class Timer;
}  // namespace Time

namespace Component {

class MessageReceiver;
struct EventArguments;

// The process-wide pump of queued messages, timed in seconds of the system clock.
class MessageDelivery {
public:
    enum Kind { kImmediate = 0, kNextPass = 1, kDelayed = 2, kPeriodic = 3 };

    static MessageDelivery& Instance();

    // Kind 0 calls the handler at once and answers its result; any other kind queues the message and
    // answers 0.
    int32_t Post(MessageReceiver* receiver, const char* name, const uint8_t* payload, int32_t length,
                 int32_t kind, double interval, int32_t repeat);
    // The handler at once, with a 36-byte block.
    int32_t Send(MessageReceiver* receiver, const char* name, const EventArguments* block);
    void PostNextFrame(MessageReceiver* receiver, const char* name, const uint8_t* payload, int32_t length);
    // One pass over the receivers with queued messages, in the order they began to wait (were first
    // posted to since their queue was last empty), each queue in posting order. Handlers may post,
    // cancel and destroy receivers.
    void Deliver();

    // The clock that times the messages; tests give their own.
    void SetClock(Time::Timer* timer);
    Time::Timer* GetClock() const { return clock; }
    int GetReceiverCount() const { return receivers.GetCount(); }
    bool IsWaiting(const MessageReceiver* receiver) const;

private:
    friend class MessageReceiver;
    MessageDelivery();
    void Join(MessageReceiver* receiver);
    void Leave(MessageReceiver* receiver);
    double Now() const;

    Time::Timer* clock;
    // In the order they began to wait, never by address: the order of delivery shows in what the
    // handlers do, and must be the same in every run.
    DataCollection::CreationOrderedArray<MessageReceiver*> receivers;
    uint64_t lastWaitNumber = 0;
};

}  // namespace Component
}  // namespace Tovra
