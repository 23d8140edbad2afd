#include "Component/MessageDelivery.h"

#include "Component/EventArguments.h"
#include "Component/MessageData.h"
#include "Component/MessageReceiver.h"
#include "foundation/SystemTime.h"

#include <memory>

namespace Tovra {
namespace Component {

MessageDelivery& MessageDelivery::Instance() {
    // Never destroyed: receivers destroyed at exit still leave it.
    static MessageDelivery* instance = new MessageDelivery;
    return *instance;
}

MessageDelivery::MessageDelivery() : clock(Time::SystemTime::Instance()) {}

void MessageDelivery::SetClock(Time::Timer* timer) {
    clock = timer != nullptr ? timer : Time::SystemTime::Instance();
}

double MessageDelivery::Now() const {
    return clock->GetTime();
}

bool MessageDelivery::IsWaiting(const MessageReceiver* receiver) const {
    return receiver != nullptr && receiver->mailbox && receiver->mailbox->waitNumber != 0;
}

void MessageDelivery::Join(MessageReceiver* receiver) {
    // A post makes the mailbox before it joins.
    uint64_t& number = receiver->mailbox->waitNumber;
    if (number == 0) {
        number = ++lastWaitNumber;
        receivers.Add(receiver, number);
    }
}

void MessageDelivery::Leave(MessageReceiver* receiver) {
    if (!IsWaiting(receiver)) {
        return;
    }
    uint64_t& number = receiver->mailbox->waitNumber;
    const int index = receivers.IndexOf(receiver, number);
    if (index >= 0) {
        receivers.RemoveAt(index);
    }
    number = 0;
}

int32_t MessageDelivery::Post(MessageReceiver* receiver, const char* name, const uint8_t* payload,
                              int32_t length, int32_t kind, double interval, int32_t repeat) {
    if (receiver == nullptr) {
        return 0;
    }
    if (kind == kImmediate) {
        return receiver->OnMessage(name, length > 0 ? payload : nullptr, length > 0 ? length : 0);
    }
    std::unique_ptr<MessageData> message(new MessageData);
    message->name.AssignText(name);
    if (length > 0 && payload != nullptr) {
        message->payload.assign(payload, payload + length);
    }
    message->kind = kind;
    message->interval = interval;
    message->repeat = repeat;
    message->postTime = Now();
    receiver->Enqueue(std::move(message));
    Join(receiver);
    return 0;
}

int32_t MessageDelivery::Send(MessageReceiver* receiver, const char* name, const EventArguments* block) {
    if (receiver == nullptr) {
        return 0;
    }
    return receiver->OnMessage(name, reinterpret_cast<const uint8_t*>(block), block != nullptr ? 36 : 0);
}

void MessageDelivery::PostNextFrame(MessageReceiver* receiver, const char* name, const uint8_t* payload,
                                    int32_t length) {
    Post(receiver, name, payload, length, kNextPass, 0.0, 0);
}

void MessageDelivery::Deliver() {
    const double now = Now();
    // Handlers post to idle receivers and destroy components, which changes the array: the pass walks
    // the receivers waiting when it began and skips those that left meanwhile, found by the number
    // they joined with, so that nothing of a destroyed one is read, nor a new one at its address served
    // before its turn. Those that leave meanwhile are dropped from the array when the pass ends.
    const DataCollection::CreationOrderWalk<decltype(receivers)> walk(receivers);
    for (const auto& waiting : receivers.Entries()) {
        if (!receivers.Holds(waiting)) {
            continue;
        }
        waiting.member->ProcessQueue(now);
        if (receivers.Holds(waiting) && waiting.member->GetQueuedCount() == 0) {
            Leave(waiting.member);
        }
    }
}

}  // namespace Component
}  // namespace Tovra
