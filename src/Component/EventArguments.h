#pragma once

#include <cstdint>

namespace Tovra {
namespace Component {

// The 36-byte payload of every event that scripts see: an integer and two four-float vectors, no gaps.
// Each sender gives the fields their meaning; the delivery passes the block as opaque bytes.
struct EventArguments {
    int32_t value;
    float a[4];
    float b[4];

    static EventArguments Make(int32_t value, const float a[4], const float b[4]);
};

static_assert(sizeof(EventArguments) == 36, "event blocks are exactly 36 bytes");

}  // namespace Component
}  // namespace Tovra
