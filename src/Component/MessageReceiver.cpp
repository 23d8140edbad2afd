#include "Component/MessageReceiver.h"

#include "Component/MessageData.h"
#include "Component/MessageDelivery.h"

#include <algorithm>
#include <cstring>

namespace Tovra {
namespace Component {

MessageReceiver::MessageReceiver() {}

MessageReceiver::~MessageReceiver() {
    if (mailbox) {
        if (mailbox->destroyedFlag != nullptr) {
            *mailbox->destroyedFlag = true;
        }
        mailbox->queue.clear();
    }
    MessageDelivery::Instance().Leave(this);
}

int32_t MessageReceiver::OnMessage(const char*, const uint8_t*, int32_t) {
    return 0;
}

int MessageReceiver::GetQueuedCount() const {
    int count = 0;
    if (!mailbox) {
        return 0;
    }
    for (const std::unique_ptr<MessageData>& message : mailbox->queue) {
        if (!message->removed) {
            ++count;
        }
    }
    return count;
}

void MessageReceiver::Enqueue(std::unique_ptr<MessageData> message) {
    if (!mailbox) {
        mailbox.reset(new Mailbox);
    }
    mailbox->queue.push_back(std::move(message));
}

void MessageReceiver::PurgeRemoved() {
    if (!mailbox) {
        return;
    }
    std::vector<std::unique_ptr<MessageData>>& queue = mailbox->queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [](const std::unique_ptr<MessageData>& message) { return message->removed; }),
                queue.end());
}

bool MessageReceiver::CancelMessages(const char* name) {
    const char* text = name != nullptr ? name : "";
    bool found = false;
    if (!mailbox) {
        return false;
    }
    for (std::unique_ptr<MessageData>& message : mailbox->queue) {
        if (!message->removed && std::strcmp(message->name.GetText(), text) == 0) {
            message->removed = true;
            found = true;
        }
    }
    // While the queue is being served the messages are only marked; the pass drops them at its end.
    if (found && !mailbox->processing) {
        PurgeRemoved();
    }
    return found;
}

bool MessageReceiver::ProcessQueue(double now) {
    if (!mailbox) {
        return true;  // never had a message
    }
    // The mailbox lives as long as the receiver: it is touched only while this one is not destroyed.
    Mailbox& box = *mailbox;
    std::vector<std::unique_ptr<MessageData>>& queue = box.queue;
    const bool outerProcessing = box.processing;
    bool* const outerFlag = box.destroyedFlag;
    bool destroyed = false;
    box.processing = true;
    box.destroyedFlag = &destroyed;

    bool completed = true;
    size_t index = 0;
    while (index < queue.size()) {
        // The next message is the one behind the current at the moment of delivery: a message posted by
        // the handler of the last one waits for the next pass.
        const bool hasNext = index + 1 < queue.size();
        MessageData* message = queue[index].get();
        if (!message->removed) {
            const bool due = message->kind == 1 || now - message->postTime >= message->interval;
            if (due) {
                const int32_t result =
                    OnMessage(message->name.GetText(), message->GetPayload(), message->GetLength());
                if (destroyed) {
                    // The handler destroyed this receiver: nothing of it may be touched any more.
                    if (outerFlag != nullptr) {
                        *outerFlag = true;
                    }
                    return false;
                }
                if (result != 0) {
                    completed = false;
                    break;
                }
                if (!message->removed) {
                    if (message->kind == 1 || message->kind == 2) {
                        message->removed = true;
                    } else {
                        message->postTime += message->interval;
                        if (message->repeat > 0 && --message->repeat == 0) {
                            message->removed = true;
                        }
                    }
                }
            }
        }
        if (!hasNext) {
            break;
        }
        ++index;
    }

    box.processing = outerProcessing;
    box.destroyedFlag = outerFlag;
    if (!box.processing) {
        PurgeRemoved();
    }
    return completed;
}

}  // namespace Component
}  // namespace Tovra
