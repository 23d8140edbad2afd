#pragma once
// The "Light" group of a light: kind, colour, intensity, fall-off, reach, spot cone, pick size,
// effective range and whether it casts the shadow map.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Scene/SceneValueTypes.h"

namespace Tovra {
namespace Scene {

class PropertyLight : public Component::PropertyGroup {
public:
    PropertyLight();
    ~PropertyLight() override;

    TypeLightType lightType;
    Component::TypeColor lightColor;
    Component::TypeFloat lightIntensity;
    TypeLightFallOff lightFallOff;
    TypeLightRange lightRange;
    // Inner cone angle in degrees (the full opening).
    Component::TypeFloat spotAngle;
    // Added to the inner angle to give the outer one, in degrees.
    Component::TypeFloat spotAngleSmooth;
    Component::TypeFloat pickerSize;
    Component::TypeFloat effectiveRange;
    Component::TypeBool castShadowMap;
};

}  // namespace Scene
}  // namespace Tovra
