#pragma once
// The "Fog" group of the World: fog mode, the distances between which fog applies and its colour.
// It is also the provider of the fog constants of every scene draw.
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Scene/SceneValueTypes.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Math3D {
class Vector4;
}
namespace Scene {

class PropertyFog : public Component::PropertyGroup, public Renderer::ShaderComponentLink {
public:
    PropertyFog();
    ~PropertyFog() override;

    // The fog values take effect per draw, so there is nothing to apply.
    bool Apply() override { return true; }
    // Writes "FogFactor" and "FogColor" on both stages.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;
    uint64_t ConstantsStamp() override;

    // (mode, near, far, density) while far lies beyond near; (0, 0, 100, 0) otherwise.
    Math3D::Vector4 GetFogFactor() const;

    TypeFogType fogMode;
    Component::TypeFloat fogNearPlane;
    Component::TypeFloat fogFarPlane;
    // Not a property: neither shown, saved nor reachable by scripts.
    Component::TypeFloat fogDensity;
    Component::TypeColor fogColor;

private:
    // The two constants' places in the program that last drew: no look-up by name per draw.
    Renderer::ShaderConstantSlots slots;
    struct ConstantValues {
        float factor[4], colour[4];
    };
    Renderer::ShaderConstantsStamp<ConstantValues> constantsStamp;
};

}  // namespace Scene
}  // namespace Tovra
