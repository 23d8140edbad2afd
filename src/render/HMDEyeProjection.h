#pragma once
// The headset's per-eye projection. Binding an eye's render target in headset mode supplies it; from then on
// it replaces every camera's own projection for the rest of the run.

#include <cstdint>

namespace Tovra {
namespace Math3D {
class Matrix;
}

namespace Renderer {

class HMDEyeProjection {
public:
    // Near and far planes the eye projection is built with.
    static constexpr float EyeNear = 0.2f;
    static constexpr float EyeFar = 1000.0f;

    // Stores the projection and its inverse and switches the override on.
    static void Supply(const Math3D::Matrix& projection);
    static bool IsEnabled();
    static const Math3D::Matrix& GetProjection();
    static const Math3D::Matrix& GetInverseProjection();
    // Grows each time a different projection is supplied; 0 while none has been.
    static uint32_t GetRevision();
    // Back to the start state: no override.
    static void Reset();
};

}  // namespace Renderer
}  // namespace Tovra
