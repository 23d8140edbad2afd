/*
 * Gives a light its starting values and registers each of them as a property under a fixed name.
 * The work is done in the constructor, in order: values, then properties that point at the
 * members, then the default table. That table is filled by the first light constructed and shared
 * by later ones.
 */
#include "Scene/PropertyLight.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

using Component::Property;

namespace {
Component::PropertyDefault lightDefaults;
}  // namespace

PropertyLight::PropertyLight() {
    name = EngineNames::Light;
    key = -1;
    // Light kinds count from 1, so a zero here would match no entry in TypeLightType's name table.
    lightType.value = TypeLightType::Directional;
    lightColor.value = Math3D::Color(1.0f, 1.0f, 1.0f, 1.0f);
    lightIntensity.value = 1.0f;
    lightFallOff.value = TypeLightFallOff::Quatratic;
    lightRange.value = TypeLightRange::Local;
    spotAngle.value = 25.0f;
    // With the inner angle of 25 above, the outer cone comes to 25 + 3 = 28 degrees.
    spotAngleSmooth.value = 3.0f;
    pickerSize.value = 0.5f;
    effectiveRange.value = 5.0f;
    castShadowMap.value = false;
    AddProperty(new Property("LightType", "", "", &lightType, 0, 0,
                             "라이트 타입 \tDirectional=1,Point = 2, Spot = 3"));
    AddProperty(new Property("LightColor", "Color", "", &lightColor, 0, 0, "라이트 색상"));
    AddProperty(new Property("LightIntensity", "Intensity", "", &lightIntensity, 0, 0, "라이트 강도"));
    AddProperty(new Property("LightFallOff", "FallOff", "", &lightFallOff, 0, 0, "감쇄 유형"));
    AddProperty(new Property("LightRange", "", "", &lightRange, 0, 0, "라이트 거리"));
    AddProperty(
        new Property("SpotAngle", "Degree", "", &spotAngle, 0, 0, "스포트라이트 각도 안쪽   // theta"));
    AddProperty(new Property("SpotAngleSmooth", "Degree", "", &spotAngleSmooth, 0, 0, "바깥쪽 add  // phi"));
    AddProperty(new Property("PickerSize", "Size", "", &pickerSize, 0, 0, "라이트 인식"));
    AddProperty(new Property("EffectiveRange", "Distance", "", &effectiveRange, 0, 0,
                             "Dynamic Lighting 계산시 영향 받는 거리를 계산 하기 위한 최대 거리 값"));
    AddProperty(new Property("CastShadowMap", "", "", &castShadowMap, 0, 0, "ShadowMap에 캐스트될지 여부 "));
    if (lightDefaults.IsEmpty())
        BuildDefaults(lightDefaults);
    // Points at file-level storage, not at anything this light owns, so destroying one light
    // leaves the table in place for the others.
    defaults = &lightDefaults;
}

PropertyLight::~PropertyLight() {}

}  // namespace Scene
}  // namespace Tovra
