/*
 * Fills a property group whose properties point at value members, so that editing a property
 * changes the value the effect holds.
 */
#include "render/PropertyPostEffect.h"

#include "Component/Property.h"

namespace Tovra {
namespace Renderer {

// Gamma and Enabled get their defaults here but join the group only when AddGamma and AddEnabled
// are called.
PropertyPostEffect::PropertyPostEffect(const char* groupName) {
    name = BasicType::InternString(groupName);
    key = -1;
    gamma.value = 1.0f;
    enabled.value = true;
}

PropertyPostEffect::~PropertyPostEffect() {}

void PropertyPostEffect::AddEffectProperty(const char* propertyKey, Component::TypeBase* value,
                                           const char* description) {
    AddProperty(new Component::Property(propertyKey, "Size", "", value, 0, 0, description));
}

void PropertyPostEffect::AddGamma() {
    AddEffectProperty("Gamma", &gamma, "감마값");
}

void PropertyPostEffect::AddEnabled() {
    AddEffectProperty("Enabled", &enabled, "활성화 여부");
}

}  // namespace Renderer
}  // namespace Tovra
