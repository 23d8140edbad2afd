// The engine's random generator: its fixed sequence, its range ends, the unit draw and its
// independence from the C library's generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/Random.h"

using namespace Tovra;

namespace {

// The seed whose first draw is wanted: the inverse of the generator's step.
uint32_t SeedGivingFirstDraw(uint32_t draw) {
    const uint32_t multiplier = 1103515245u;
    uint32_t inverse = multiplier;
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - multiplier * inverse;
    }
    return (static_cast<uint32_t>(draw << 16) - 12345u) * inverse;
}

std::vector<int> FirstDraws(uint32_t seed, int count) {
    Random::Seed(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(Random::Next());
    }
    return draws;
}

}  // namespace

TEST(RandomTest, SeedOneGivesThePortableSequence) {
    // The sequence is pinned: seeded effects must look the same on every build.
    EXPECT_EQ(FirstDraws(1, 10),
              (std::vector<int>{16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086}));
    EXPECT_EQ(FirstDraws(12345, 50), FirstDraws(12345, 50));
    EXPECT_NE(FirstDraws(12345, 5), FirstDraws(12346, 5));
}

TEST(RandomTest, DrawsSpanZeroTo32767AndTheUnitDrawEndsAtExactlyOne) {
    struct EndCase {
        int draw;
        float unit;
    };
    const EndCase ends[] = {{0, 0.0f}, {32767, 1.0f}, {16384, static_cast<float>(16384 / 32767.0)}};
    for (const EndCase& end : ends) {
        const uint32_t seed = SeedGivingFirstDraw(static_cast<uint32_t>(end.draw));
        Random::Seed(seed);
        EXPECT_EQ(Random::Next(), end.draw);
        Random::Seed(seed);
        EXPECT_EQ(Random::Unit(), end.unit) << end.draw;
    }
    Random::Seed(99);
    int lowest = Random::kMax;
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int draw = Random::Next();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, Random::kMax);
        lowest = draw < lowest ? draw : lowest;
        highest = draw > highest ? draw : highest;
    }
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, Random::kMax - 100);
}

TEST(RandomTest, TheCLibraryGeneratorLeavesTheSequenceAlone) {
    const std::vector<int> plain = FirstDraws(2024, 20);
    Random::Seed(2024);
    std::vector<int> mixed;
    for (int i = 0; i < 20; ++i) {
        std::srand(static_cast<unsigned>(i));
        (void)std::rand();
        mixed.push_back(Random::Next());
    }
    EXPECT_EQ(mixed, plain);
}
