#pragma once
// The "Hotspot" group: the mode, the stored position, the XML text of the hotspot's element
// and the panorama time it was last posed for.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"

namespace Tovra {
namespace Scene {

class PropertyHotspot : public Component::PropertyGroup {
public:
    PropertyHotspot();
    ~PropertyHotspot() override;

    Component::TypeBool latLongMode;
    Component::TypeVector3 position;
    Component::TypeString panoramaXml;
    Component::TypeFloat panoramaTime;
};

}  // namespace Scene
}  // namespace Tovra
