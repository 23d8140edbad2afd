#pragma once
// The "Panorama" group: the stored position, the XML description, the path of the panorama image
// or movie and the panorama time.
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"

namespace Tovra {
namespace Scene {

class PropertyPanorama : public Component::PropertyGroup {
public:
    PropertyPanorama();
    ~PropertyPanorama() override;

    Component::TypeVector3 position;
    Component::TypeString panoramaXml;
    Component::TypeString panoramaTexturePath;
    Component::TypeFloat panoramaTime;
};

}  // namespace Scene
}  // namespace Tovra
