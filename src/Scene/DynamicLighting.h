#pragma once
// The lights of one draw as shader constants: at most sixteen entries, the directional lights
// first, then the point and spot lights in list order, then the World's default light when the
// draw has no directional light. It is the last provider of every scene draw's link set.
#include "Scene/LightRangeSource.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Scene {

class DynamicLighting : public Renderer::ShaderComponentLink {
public:
    static constexpr int kMaxLights = 16;

    explicit DynamicLighting(Light* defaultLight) : defaultLight(defaultLight) {}

    // "SunLight", "LightFactor" (entries + end entry), "LightFactorSpotDirection",
    // "LightFactorSpotFactor" and "LightColor" on both stages.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;

    Light* defaultLight;
    LightList lights;

private:
    Renderer::ShaderConstantSlots slots;
};

}  // namespace Scene
}  // namespace Tovra
