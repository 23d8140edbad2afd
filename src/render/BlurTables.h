#pragma once
// The tap tables of the separable Gaussian blur passes: texture-coordinate offsets along x and y
// and the normalised weights, kBlurTableSize entries each (x used; y for the vertical offsets).
namespace Tovra {
namespace Math3D {
class Vector4;
}
namespace Renderer {

constexpr int kBlurTableSize = 30;

// Entry 0 is no offset; entries 2i + 1 and 2i + 2 are +-(2i + 1.5) / size for i < sampleCount / 2.
// Entries past the tables' end are not stored; entries beyond 2 x (sampleCount / 2) keep their values.
void ComputeBlurOffsets(Math3D::Vector4* horizontal, Math3D::Vector4* vertical, int sampleCount, float width,
                        float height);
// Entry 0 weighs exp(0), entries 2i + 1 and 2i + 2 exp(-(i + 1)^2 / (2 amount^2)); entries 0 to
// sampleCount - 1 are divided by the total. An amount of 0 keeps only the centre tap (weight 1).
void ComputeBlurWeights(Math3D::Vector4* weights, int sampleCount, float amount);

}  // namespace Renderer
}  // namespace Tovra
