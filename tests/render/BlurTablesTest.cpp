// The tap tables of the blur passes: offsets in texels of the full frame and normalised Gaussian
// weights, never written past their 30 entries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/Vector4.h"
#include "render/BlurTables.h"

namespace BlurTablesTest {

using Tovra::Math3D::Vector4;
using Tovra::Renderer::ComputeBlurOffsets;
using Tovra::Renderer::ComputeBlurWeights;
using Tovra::Renderer::kBlurTableSize;

// Heap tables of exactly 30 entries, so that AddressSanitizer sees a write past the end; every
// entry starts as a marker value.
struct BlurTableSet {
    BlurTableSet()
        : horizontal(kBlurTableSize, Marker()),
          vertical(kBlurTableSize, Marker()),
          weights(kBlurTableSize, Marker()) {}
    static Vector4 Marker() { return Vector4(-9, -9, -9, -9); }
    std::vector<Vector4> horizontal, vertical, weights;
};

TEST(BlurTablesTest, DefaultWeightsAreTheNormalisedGaussianOfNineTaps) {
    BlurTableSet t;
    ComputeBlurWeights(t.weights.data(), 9, 5.0f);
    const float expected[] = {0.12611f, 0.12361f, 0.12361f, 0.11642f, 0.11642f,
                              0.10534f, 0.10534f, 0.09158f, 0.09158f};
    float sum = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(expected[i], t.weights[size_t(i)].x, 5e-6) << i;
        sum += t.weights[size_t(i)].x;
    }
    EXPECT_NEAR(1.0f, sum, 1e-5);
    EXPECT_EQ(-9.0f, t.weights[9].x) << "entries past the taps keep their values";
}

TEST(BlurTablesTest, OffsetsAreInTexelsOfTheFullFrame) {
    BlurTableSet t;
    ComputeBlurOffsets(t.horizontal.data(), t.vertical.data(), 9, 1280.0f, 716.0f);
    EXPECT_FLOAT_EQ(0.0f, t.horizontal[0].x);
    EXPECT_FLOAT_EQ(1.5f / 1280.0f, t.horizontal[1].x);
    EXPECT_FLOAT_EQ(-1.5f / 1280.0f, t.horizontal[2].x);
    EXPECT_FLOAT_EQ(7.5f / 1280.0f, t.horizontal[7].x);
    EXPECT_FLOAT_EQ(0.0f, t.horizontal[1].y);
    EXPECT_FLOAT_EQ(3.5f / 716.0f, t.vertical[3].y);
    EXPECT_FLOAT_EQ(-3.5f / 716.0f, t.vertical[4].y);
    EXPECT_FLOAT_EQ(0.0f, t.vertical[3].x);
    EXPECT_EQ(-9.0f, t.horizontal[9].x);
}

TEST(BlurTablesTest, SampleCountsAtTheEdgesOfTheTables) {
    struct Case {
        int sampleCount;
        int lastWritten;     // the highest entry written
        int lastNormalised;  // the highest entry divided by the total (-1: none)
    };
    const Case cases[] = {
        {30, 29, 29},  // the pair loop reaches index 30, which is not stored
        {8, 8, 7},     // entry 8 keeps its raw weight
        {0, 0, -1},    // only the centre, weight 1
        {-3, 0, -1},  {40, 29, 29},
    };
    for (const Case& c : cases) {
        BlurTableSet t;
        ComputeBlurOffsets(t.horizontal.data(), t.vertical.data(), c.sampleCount, 64.0f, 32.0f);
        ComputeBlurWeights(t.weights.data(), c.sampleCount, 5.0f);
        for (int i = 0; i < kBlurTableSize; ++i) {
            const bool written = i <= c.lastWritten;
            EXPECT_EQ(written, t.weights[size_t(i)].x != -9.0f) << c.sampleCount << " entry " << i;
            EXPECT_EQ(written, t.horizontal[size_t(i)].x != -9.0f) << c.sampleCount << " entry " << i;
        }
        // Every pair of the loop counts in the total, also one whose second entry is not stored.
        double total = 1.0;
        for (int k = 1; k <= c.sampleCount / 2; ++k)
            total += 2.0 * std::exp(-double(k * k) / 50.0);
        for (int i = 0; i <= c.lastWritten; ++i) {
            const int k = (i + 1) / 2;
            const double raw = std::exp(-double(k * k) / 50.0);
            const double expected = i <= c.lastNormalised ? raw / total : raw;
            EXPECT_NEAR(expected, t.weights[size_t(i)].x, 2e-6) << c.sampleCount << " entry " << i;
        }
    }
}

TEST(BlurTablesTest, NoSpreadKeepsOnlyTheCentreTap) {
    BlurTableSet t;
    ComputeBlurWeights(t.weights.data(), 9, 0.0f);
    EXPECT_EQ(1.0f, t.weights[0].x);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(0.0f, t.weights[size_t(i)].x) << i;
}

}  // namespace BlurTablesTest
