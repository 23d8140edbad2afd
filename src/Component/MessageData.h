#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <vector>

namespace Tovra {
namespace Component {

// One queued message, owned by its receiver's queue.
class MessageData {
public:
    MessageData() : kind(1), interval(0.0), postTime(0.0), repeat(0), removed(false) {}

    int32_t kind;     // 1 next pass, 2 once after a delay, other values periodic
    double interval;  // delay of kind 2, period of the periodic kinds, in seconds
    double postTime;  // delivery clock at posting; advanced by one interval per periodic delivery
    int32_t repeat;   // remaining periodic deliveries; 0 or less means without end
    BasicType::String name;
    std::vector<uint8_t> payload;
    bool removed;  // delivered for the last time or cancelled while its queue was being served

    const uint8_t* GetPayload() const { return payload.empty() ? nullptr : payload.data(); }
    int32_t GetLength() const { return static_cast<int32_t>(payload.size()); }
};

}  // namespace Component
}  // namespace Tovra
