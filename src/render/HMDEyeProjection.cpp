/*
 * Holds one process-wide projection with its inverse, and a revision number by which users can
 * notice a change.
 */
#include "render/HMDEyeProjection.h"

#include "foundation/Matrix.h"

namespace Tovra {
namespace Renderer {

namespace {

struct EyeProjectionState {
    Math3D::Matrix projection;
    Math3D::Matrix inverseProjection;
    bool enabled = false;
    uint32_t revision = 0;
};

EyeProjectionState& State() {
    static EyeProjectionState state;
    return state;
}

}  // namespace

void HMDEyeProjection::Supply(const Math3D::Matrix& projection) {
    EyeProjectionState& state = State();
    // Supplying an equal projection again skips the inversion and leaves the revision alone.
    if (state.enabled && state.projection == projection) {
        return;
    }
    state.projection = projection;
    state.inverseProjection = projection.Inverse();
    state.enabled = true;
    ++state.revision;
    // After the counter wraps, 0 is skipped because GetRevision uses it for no override.
    if (state.revision == 0) {
        state.revision = 1;
    }
}

bool HMDEyeProjection::IsEnabled() {
    return State().enabled;
}

const Math3D::Matrix& HMDEyeProjection::GetProjection() {
    return State().projection;
}

const Math3D::Matrix& HMDEyeProjection::GetInverseProjection() {
    return State().inverseProjection;
}

uint32_t HMDEyeProjection::GetRevision() {
    return State().enabled ? State().revision : 0;
}

// The revision is kept: after a reset at 3, GetRevision gives 0, and the next supply gives 4, even
// for the same projection.
void HMDEyeProjection::Reset() {
    EyeProjectionState& state = State();
    state.projection.SetIdentity();
    state.inverseProjection.SetIdentity();
    state.enabled = false;
}

}  // namespace Renderer
}  // namespace Tovra
