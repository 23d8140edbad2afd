#include "Component/MessageDelivery.h"

#include "Component/EventArguments.h"
#include "Component/MessageData.h"
#include "Component/MessageReceiver.h"
#include "foundation/SystemTime.h"

#include <algorithm>
#include <functional>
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
    return std::binary_search(receivers.begin(), receivers.end(), const_cast<MessageReceiver*>(receiver),
                              std::less<MessageReceiver*>());
}

void MessageDelivery::Join(MessageReceiver* receiver) {
    auto it = std::lower_bound(receivers.begin(), receivers.end(), receiver, std::less<MessageReceiver*>());
    if (it == receivers.end() || *it != receiver) {
        receivers.insert(it, receiver);
    }
}

void MessageDelivery::Leave(MessageReceiver* receiver) {
    auto it = std::lower_bound(receivers.begin(), receivers.end(), receiver, std::less<MessageReceiver*>());
    if (it != receivers.end() && *it == receiver) {
        receivers.erase(it);
    }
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
    // a copy and skips receivers that left meanwhile.
    const std::vector<MessageReceiver*> snapshot = receivers;
    for (size_t i = snapshot.size(); i > 0; --i) {
        MessageReceiver* receiver = snapshot[i - 1];
        if (!IsWaiting(receiver)) {
            continue;
        }
        receiver->ProcessQueue(now);
        if (IsWaiting(receiver) && receiver->GetQueuedCount() == 0) {
            Leave(receiver);
        }
    }
}

}  // namespace Component
}  // namespace Tovra
