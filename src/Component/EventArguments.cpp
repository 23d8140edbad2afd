/*
 * Builds an event block by copying its inputs, with a null vector pointer giving four zeros in
 * that vector's place.
 */
#include "Component/EventArguments.h"

namespace Tovra {
namespace Component {

EventArguments EventArguments::Make(int32_t value, const float a[4], const float b[4]) {
    EventArguments block;
    block.value = value;
    for (int i = 0; i < 4; ++i) {
        block.a[i] = a != nullptr ? a[i] : 0.0f;
        block.b[i] = b != nullptr ? b[i] : 0.0f;
    }
    return block;
}

}  // namespace Component
}  // namespace Tovra
