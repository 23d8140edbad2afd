#pragma once
// The alpha of an effect's scene buffer for a camera that leaves its undrawn pixels to the cameras
// before it: how much of each pixel the camera's drawing covers. A shape that does not blend covers
// its pixels whatever the alpha of its colour; one that blends covers them by its share (its
// opacity); nothing drawn covers nothing. While the camera draws, the buffer's alpha holds what
// still shows through instead (the draws can only multiply it), which Cover then turns round.
#include <memory>

#include "render/CBlendState.h"
#include "render/CRasterizerState.h"

namespace Tovra {
namespace Renderer {

class RenderDevice;
class RenderFrameProgramBuffer;

class UndrawnCoverage {
public:
    UndrawnCoverage();
    ~UndrawnCoverage();

    // Before the camera's draws, with its buffer bound: every pixel shows through (colour 0,
    // alpha 1), and the draws keep that share in the alpha.
    static void BeginDraws(RenderDevice* device);
    // After them: the draws' blending as the states bound say again.
    static void EndDraws();
    // With the buffer bound again (colour only) at width x height: alpha := 1 - alpha.
    void Cover(int width, int height);

private:
    bool MakeStates();

    std::unique_ptr<RenderFrameProgramBuffer> program;
    bool programBuilt = false;
    CBlendState turnRound;
    CRasterizerState solid;
};

}  // namespace Renderer
}  // namespace Tovra
