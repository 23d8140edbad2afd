#pragma once
// The engine's random numbers: one process-wide generator whose draws run from 0 to 32767 on every
// platform, so that a seeded run gives the same effects everywhere and owes nothing to the C
// library's rand, whose range and sequence differ between libraries. It has no lock: every user
// draws on the UI thread.
#include <cstdint>

namespace Tovra {
namespace Random {

// The largest draw.
constexpr int kMax = 32767;

// Restarts the sequence; before the first call the generator runs as if seeded with 1.
void Seed(uint32_t seed);
// The next number, 0 to kMax inclusive.
int Next();
// Next() / 32767.0: 0 to 1 inclusive, so the largest draw gives exactly 1.
float Unit();

}  // namespace Random
}  // namespace Tovra
