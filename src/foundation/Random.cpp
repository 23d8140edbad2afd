#include "foundation/Random.h"

namespace Tovra {
namespace Random {

namespace {

// The portable generator of the C standard's own example: a 32-bit linear congruential state
// whose bits 16 to 30 are the draw.
uint32_t randomState = 1;

}  // namespace

void Seed(uint32_t seed) {
    randomState = seed;
}

int Next() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}

float Unit() {
    return static_cast<float>(Next() / 32767.0);
}

}  // namespace Random
}  // namespace Tovra
