/*
 * Fills the tables for one-dimensional blur passes: a centre tap, then pairs of taps mirrored
 * about it. Both functions put pair i at entries 2i + 1 and 2i + 2, so an offset and its weight
 * share an index and must keep doing so.
 */
#include "render/BlurTables.h"

#include <cmath>

#include "foundation/Vector4.h"

namespace Tovra {
namespace Renderer {

void ComputeBlurOffsets(Math3D::Vector4* horizontal, Math3D::Vector4* vertical, int sampleCount, float width,
                        float height) {
    horizontal[0] = Math3D::Vector4(0, 0, 0, 0);
    vertical[0] = Math3D::Vector4(0, 0, 0, 0);
    const int pairs = sampleCount / 2;
    const float texelU = 1.0f / width;
    const float texelV = 1.0f / height;
    for (int i = 0; i < pairs; ++i) {
        // Taps on one side lie two texels apart, the width of one half-size pixel; at width 1000
        // the first two are 0.0015 and 0.0035.
        const float u = (2.0f * static_cast<float>(i) + 1.5f) * texelU;
        const float v = (2.0f * static_cast<float>(i) + 1.5f) * texelV;
        for (int side = 0; side < 2; ++side) {
            const int at = 2 * i + 1 + side;
            // Indices only grow, so the first one past the table ends the work.
            if (at >= kBlurTableSize)
                return;
            const float sign = side == 0 ? 1.0f : -1.0f;
            horizontal[at] = Math3D::Vector4(sign * u, 0, 0, 0);
            vertical[at] = Math3D::Vector4(0, sign * v, 0, 0);
        }
    }
}

void ComputeBlurWeights(Math3D::Vector4* weights, int sampleCount, float amount) {
    const double s = amount;
    // The minus sign sits in the denominator: amount 5 gives -50, so the first pair weighs
    // exp(-1/50), about 0.98, before scaling.
    const double denominator = s * -2.0 * s;
    // Without spread only the centre tap counts (exp(0 / 0) would make every weight not a number).
    const bool spread = denominator != 0.0;
    weights[0].x = spread ? static_cast<float>(std::exp(0.0 / denominator)) : 1.0f;
    double total = weights[0].x;
    const int pairs = sampleCount / 2;
    for (int i = 0; i < pairs; ++i) {
        const double k = i + 1;
        const float w = spread ? static_cast<float>(std::exp(k * k / denominator)) : 0.0f;
        for (int side = 0; side < 2; ++side) {
            const int at = 2 * i + 1 + side;
            if (at < kBlurTableSize)
                weights[at].x = w;
        }
        total += 2.0 * w;
    }
    // For 9 taps at amount 5 the total is about 7.93, so the centre ends near 0.126 and the nine
    // weights sum to 1, which keeps the brightness.
    const int normalised = sampleCount < kBlurTableSize ? sampleCount : kBlurTableSize;
    for (int i = 0; i < normalised; ++i) {
        Math3D::Vector4& entry = weights[i];
        entry = Math3D::Vector4(static_cast<float>(entry.x / total), static_cast<float>(entry.y / total),
                                static_cast<float>(entry.z / total), static_cast<float>(entry.w / total));
    }
}

}  // namespace Renderer
}  // namespace Tovra
