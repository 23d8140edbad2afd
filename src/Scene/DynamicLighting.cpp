/*
 * Packs a draw's lights into parallel arrays and writes them to the program's light constants.
 * ApplyShaderConstants resolves the places first, then enters directional lights, then point and
 * spot lights, and last the default light if no directional one was entered. One index i runs
 * through all three steps, so entry i of each array belongs to the same light and the entries have
 * no gaps. The arrays outlive the draw, so an entry is cleared before it is filled.
 */
#include "Scene/DynamicLighting.h"

#include <cmath>

#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

using Math3D::Vector3;
using Math3D::Vector4;

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// The constants in the order of their places in the slots.
enum LightConstant { kSunLight, kLightFactor, kSpotDirection, kSpotFactor, kLightColor, kLightConstantCount };

// The order must follow LightConstant, whose values index this list; the assertion checks only
// that the counts agree.
const BasicType::InternString* LightConstantNames() {
    static const BasicType::InternString names[] = {
        EngineNames::SunLight,
        EngineNames::LightFactor,
        EngineNames::LightFactorSpotDirection,
        EngineNames::LightFactorSpotFactor,
        EngineNames::LightColor,
    };
    static_assert(sizeof names / sizeof names[0] == kLightConstantCount, "one name per constant");
    return names;
}

void WriteVector3(Renderer::ShaderConstantSlots& slots, int i, const Vector3& v) {
    const float bytes[3] = {v.x, v.y, v.z};
    slots.Write(i, bytes, 12);
}

// factor has one element more than the others, so the closing zero entry fits even when all
// kMaxLights entries are taken.
struct LightArrays {
    Vector4 factor[DynamicLighting::kMaxLights + 1];
    Vector4 spotDirection[DynamicLighting::kMaxLights];
    Vector4 spotFactor[DynamicLighting::kMaxLights];
    Vector4 color[DynamicLighting::kMaxLights];

    // Entry i as a new set of arrays holds it: zero in every array.
    void Clear(int i) { factor[i] = spotDirection[i] = spotFactor[i] = color[i] = Vector4(); }
};

// Kept from draw to draw (UI thread): each draw clears only the entries it writes, not all 65.
LightArrays& DrawLightArrays() {
    thread_local LightArrays arrays;
    return arrays;
}

// The intensity scales only the three colour channels. The fourth component is free for the
// caller: 1 for a directional light, the fall-off value for a point or spot light.
Vector4 ScaledColor(const Light& light, float w) {
    const Math3D::Color& c = light.light.lightColor.value;
    const float intensity = light.light.lightIntensity.value;
    return Vector4(c.r * intensity, c.g * intensity, c.b * intensity, w);
}

// The w of a factor tells the kinds apart: 1 here with a direction in xyz, 2 for a point light and
// 3 for a spot light, both with a position.
void WriteDirectional(LightArrays& arrays, int i, const Light& light, const Vector3& direction) {
    arrays.factor[i] = Vector4(direction.x, direction.y, direction.z, 1.0f);
    arrays.color[i] = ScaledColor(light, 1.0f);
}

}  // namespace

void DynamicLighting::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    // Written by the places found once per program build; a program without both stages takes none.
    if (!slots.Resolve(program, LightConstantNames(), kLightConstantCount))
        return;
    LightArrays& arrays = DrawLightArrays();
    int i = 0;
    bool foundDirectional = false;

    // Directional lights go first, so they fill the front of the arrays, and when there are more
    // than kMaxLights lights the point and spot lights are the first to be left out.
    for (int n = 0; n < lights.GetCount() && i < kMaxLights; ++n) {
        Light* light = lights[n];
        if (light == nullptr || light->GetLightType() != TypeLightType::Directional)
            continue;
        TransformGroup* group = light->GetTransformGroup();
        if (group == nullptr)
            continue;
        const Vector3 direction = group->GetDirection();
        // WriteDirectional sets only factor and colour; without this the spot arrays would still
        // hold what an earlier draw put at this index.
        arrays.Clear(i);
        WriteDirectional(arrays, i, *light, direction);
        // i is still 0 only for the first directional light that has a group, so that one gives
        // the sun direction.
        if (i == 0)
            WriteVector3(slots, kSunLight, direction);
        foundDirectional = true;
        ++i;
    }

    // Carries on from the i the first loop reached. A light without a group has no position, so it
    // is passed over without using up an entry.
    for (int n = 0; n < lights.GetCount() && i < kMaxLights; ++n) {
        Light* light = lights[n];
        if (light == nullptr)
            continue;
        const int type = light->GetLightType();
        if (type != TypeLightType::Point && type != TypeLightType::Spot)
            continue;
        TransformGroup* group = light->GetTransformGroup();
        if (group == nullptr)
            continue;
        const Vector3 position = group->GetPosition();
        const float range = light->light.effectiveRange.value;
        arrays.Clear(i);
        arrays.color[i] = ScaledColor(*light, static_cast<float>(light->light.lightFallOff.value));
        if (type == TypeLightType::Spot) {
            const Vector3 direction = group->GetDirection();
            // The angles are full cone angles in degrees, halved before the sine: 60 with a smooth
            // part of 30 gives an outer angle of 90, and so sin 30 = 0.5 and sin 45 = about 0.707.
            const double inner = light->light.spotAngle.value;
            const double outer = inner + light->light.spotAngleSmooth.value;
            arrays.factor[i] = Vector4(position.x, position.y, position.z, 3.0f);
            arrays.spotDirection[i] = Vector4(direction.x, direction.y, direction.z, 1.0f);
            arrays.spotFactor[i] =
                Vector4(static_cast<float>(std::sin(inner * 0.5 * kDegreesToRadians)),
                        static_cast<float>(std::sin(outer * 0.5 * kDegreesToRadians)), 0.0f, range);
        } else {
            arrays.factor[i] = Vector4(position.x, position.y, position.z, 2.0f);
            // The range sits in w, as it does for a spot light, so both kinds keep it in the same
            // place. The spot direction stays zero from Clear.
            arrays.spotFactor[i] = Vector4(0.0f, 0.0f, 0.0f, range);
        }
        ++i;
    }

    // The default light's direction becomes the sun direction whatever its type, but it takes an
    // entry only when it is directional. That entry comes after the point and spot lights, and
    // with the arrays full the default light is not used at all.
    if (!foundDirectional && i < kMaxLights && defaultLight != nullptr) {
        TransformGroup* group = defaultLight->GetTransformGroup();
        if (group != nullptr) {
            const Vector3 direction = group->GetDirection();
            WriteVector3(slots, kSunLight, direction);
            if (defaultLight->GetLightType() == TypeLightType::Directional) {
                arrays.Clear(i);
                WriteDirectional(arrays, i, *defaultLight, direction);
                ++i;
            }
        }
    }

    // The factors end with a zero entry; the vectors are the constants' bytes already.
    arrays.factor[i] = Vector4();
    // The sizes cover only the filled entries, 16 bytes each: two lights write 48 bytes of factors
    // and 32 of each other array. With no lights the factors are just the closing entry.
    slots.Write(kLightFactor, arrays.factor, (i + 1) * 16);
    slots.Write(kSpotDirection, arrays.spotDirection, i * 16);
    slots.Write(kSpotFactor, arrays.spotFactor, i * 16);
    slots.Write(kLightColor, arrays.color, i * 16);
}

}  // namespace Scene
}  // namespace Tovra
