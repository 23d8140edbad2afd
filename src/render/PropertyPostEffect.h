#pragma once
// What the property groups of the post effects share: every property with the hint "Size", no
// unit and key 0; "Gamma" first and "Enabled" last, the effect's own properties between them.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"

namespace Tovra {
namespace Component {
class TypeBase;
}
namespace Renderer {

class PropertyPostEffect : public Component::PropertyGroup {
public:
    // The group of the effect named groupName; its properties are added by the effect's group.
    explicit PropertyPostEffect(const char* groupName);
    ~PropertyPostEffect() override;

    // Reaches the shaders as "Gamma"; the effects themselves do not use it.
    Component::TypeFloat gamma;
    // Whether the camera's chain may use the effect.
    Component::TypeBool enabled;

protected:
    void AddEffectProperty(const char* key, Component::TypeBase* value, const char* description);
    void AddGamma();
    void AddEnabled();
};

}  // namespace Renderer
}  // namespace Tovra
