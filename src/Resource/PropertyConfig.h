#pragma once
// The "Config" group of the engine configuration.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"

namespace Tovra {
namespace Resource {

class PropertyConfig : public Component::PropertyGroup {
public:
    PropertyConfig();
    ~PropertyConfig() override;

    void SetDefaults();
    // Observer of RenderPBR: reloads the shader set; true so that later observers run.
    static bool OnRenderPBRChanged(void* group, Component::TypeBase* value);

    Component::TypeBool renderPBR;
    Component::TypeVector2 screenSize;
    Component::TypeVector2 resizeRatio;
    Component::TypeBool enablePython;
    // The address the coding server listens on; the loopback unless the user opens it wider.
    Component::TypeString codingServerAddress;
};

}  // namespace Resource
}  // namespace Tovra
