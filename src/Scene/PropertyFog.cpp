/*
 * Holds the fog settings as named properties and hands them to shader programs as two four-float
 * constants. GetFogFactor packs mode, distances and density; ConstantsStamp and
 * ApplyShaderConstants both draw on it and on fogColor, so the stamp covers the same values that
 * get written. The first instance constructed fills the default table that later ones share.
 */
#include "Scene/PropertyFog.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/Color.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector4.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

using Component::Property;

namespace {
Component::PropertyDefault fogDefaults;
}  // namespace

PropertyFog::PropertyFog() {
    name = EngineNames::Fog;
    key = -1;
    fogMode.value = TypeFogType::None;
    fogNearPlane.value = 0.0f;
    fogFarPlane.value = 1000.0f;
    fogDensity.value = 10.0f;
    fogColor.value = Math3D::Color(1.0f, 1.0f, 1.0f, 1.0f);
    AddProperty(new Property("FogMode", "", "", &fogMode, 0, 0, "안개 타입"));
    AddProperty(new Property("FogNearPlane", "Distance", "", &fogNearPlane, 0, 0, "안개 최소 시야 평면"));
    AddProperty(new Property("FogFarPlane", "Distance", "", &fogFarPlane, 0, 0, "안개 최대 시야 평면"));
    AddProperty(new Property("FogColor", "Color", "", &fogColor, 0, 0, "안개 색상"));
    // Comes after the values and AddProperty calls, so that BuildDefaults finds the group in its
    // initial state.
    if (fogDefaults.IsEmpty())
        BuildDefaults(fogDefaults);
    defaults = &fogDefaults;
}

PropertyFog::~PropertyFog() {}

Math3D::Vector4 PropertyFog::GetFogFactor() const {
    // The test is strict: near 50 and far 50 give (0, 0, 100, 0), whose first component equals
    // TypeFogType::None.
    if (fogFarPlane.value > fogNearPlane.value) {
        return Math3D::Vector4(static_cast<float>(fogMode.value), fogNearPlane.value, fogFarPlane.value,
                               fogDensity.value);
    }
    return Math3D::Vector4(0.0f, 0.0f, 100.0f, 0.0f);
}

uint64_t PropertyFog::ConstantsStamp() {
    const Math3D::Vector4 factor = GetFogFactor();
    const Math3D::Color& colour = fogColor.value;
    // Must hold the same eight floats that ApplyShaderConstants writes; one written there but left
    // out here could change without changing the stamp's input.
    const ConstantValues now = {{factor.x, factor.y, factor.z, factor.w}, {colour.r, colour.g, colour.b, colour.a}};
    return constantsStamp.For(now);
}

void PropertyFog::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    // The order fixes the slot numbers used by the Write calls below: 0 is FogFactor, 1 is
    // FogColor.
    static const BasicType::InternString names[] = {EngineNames::FogFactor, EngineNames::FogColor};
    if (!slots.Resolve(program, names, 2))
        return;
    const Math3D::Vector4 factor = GetFogFactor();
    const float factorBytes[4] = {factor.x, factor.y, factor.z, factor.w};
    slots.Write(0, factorBytes, 16);
    const Math3D::Color& colour = fogColor.value;
    const float colourBytes[4] = {colour.r, colour.g, colour.b, colour.a};
    slots.Write(1, colourBytes, 16);
}

}  // namespace Scene
}  // namespace Tovra
