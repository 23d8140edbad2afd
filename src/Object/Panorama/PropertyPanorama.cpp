/*
 * Sets up the panorama property group: it gives the start values, registers each member under its
 * property name and points the group at a defaults table that all instances share.
 */
#include "Object/Panorama/PropertyPanorama.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Scene {

using Component::Property;

namespace {
Component::PropertyDefault panoramaDefaults;
}  // namespace

PropertyPanorama::PropertyPanorama() {
    name = BasicType::InternString("Panorama");
    key = -1;
    panoramaTime.value = 0.0f;
    AddProperty(new Property("Position", "", "", &position, 0, 0, ""));
    AddProperty(new Property("PanoramaXML", "", "", &panoramaXml, 0, 0, ""));
    AddProperty(new Property("PanoramaTexturePath", "", "", &panoramaTexturePath, 0, 0, ""));
    AddProperty(new Property("PanoramaTime", "", "", &panoramaTime, 0, 0, ""));
    // This follows the start values and the AddProperty calls; later instances find the table
    // filled and only point to it.
    if (panoramaDefaults.IsEmpty())
        BuildDefaults(panoramaDefaults);
    defaults = &panoramaDefaults;
}

PropertyPanorama::~PropertyPanorama() {}

}  // namespace Scene
}  // namespace Tovra
