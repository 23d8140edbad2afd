#pragma once

#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"

namespace Tovra {
namespace Component {

// The "Instance" group of every archivable object: its name, switches and layer mask.
class PropertyInstance : public PropertyGroup {
public:
    PropertyInstance();
    ~PropertyInstance() override;

    // The class's defaults, recorded from the first instance.
    static PropertyDefault& Defaults();
    int DeclareValues(PropertyDeclaration* out) override;

    TypeString nameValue;
    TypeBool enabled;
    TypeBool show;
    TypeBool locked;
    TypeBool expanded;
    TypeBool selected;
    TypeLayer layer;
};

// The "ContainerComponent" group of every component in a container: its own Enabled switch.
class PropertyContainerComponent : public PropertyGroup {
public:
    PropertyContainerComponent();
    ~PropertyContainerComponent() override;

    static PropertyDefault& Defaults();
    int DeclareValues(PropertyDeclaration* out) override;

    TypeBool enabled;
};

}  // namespace Component
}  // namespace Tovra
