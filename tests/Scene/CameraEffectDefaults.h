#pragma once
// The camera effects' class defaults, which outlive every render context: the tests that draw
// through the effects build them while no context is current.
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/DepthOfField.h"

namespace WorldTest {

inline void BuildCameraEffectDefaults() {
    Tovra::Renderer::PropertyBlur blur;
    Tovra::Renderer::PropertyBloom bloom;
    Tovra::Renderer::PropertyDepthOfField depthOfField;
    Tovra::Renderer::PropertyAntiAliasing antiAliasing;
    Tovra::Renderer::PropertyColorFilter colorFilter;
}

}  // namespace WorldTest
