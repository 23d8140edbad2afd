#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovra {
namespace Component {

class MessageData;

// The mailbox of a component: named messages queued for it, delivered first in, first out.
class MessageReceiver {
public:
    MessageReceiver();
    // Drops the queued messages undelivered and leaves the delivery's receivers.
    virtual ~MessageReceiver();
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;

    // Handles one message; a non-zero result postpones the rest of this receiver's queue to the next pass.
    // A zero-length payload arrives as a null pointer.
    virtual int32_t OnMessage(const char* name, const uint8_t* data, int32_t length);

    // Removes every queued message of that name; true when one was removed.
    bool CancelMessages(const char* name);
    // This receiver's part of a delivery pass; false when a handler postponed the queue.
    bool ProcessQueue(double now);

    int GetQueuedCount() const;

private:
    friend class MessageDelivery;
    void Enqueue(std::unique_ptr<MessageData> message);
    void PurgeRemoved();

    // Made by the first message: most components never get one.
    struct Mailbox {
        std::vector<std::unique_ptr<MessageData>> queue;  // posting order
        bool processing = false;
        bool* destroyedFlag = nullptr;  // set while a pass runs, so that a handler may destroy this receiver
        uint64_t waitNumber = 0;        // its place among the delivery's waiting receivers; 0 while idle
    };
    std::unique_ptr<Mailbox> mailbox;
};

}  // namespace Component
}  // namespace Tovra
