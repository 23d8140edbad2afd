/*
 * Registers the four hotspot values under their property names and gives the group its starting
 * values and its defaults.
 */
#include "Object/Hotspot/PropertyHotspot.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Scene {

using Component::Property;

namespace {
Component::PropertyDefault hotspotDefaults;
}  // namespace

PropertyHotspot::PropertyHotspot() {
    name = BasicType::InternString("Hotspot");
    key = -1;
    latLongMode.value = false;
    panoramaTime.value = 0.0f;
    AddProperty(new Property("LatLongMode", "", "", &latLongMode, 0, 0, ""));
    AddProperty(new Property("Position", "", "", &position, 0, 0, ""));
    AddProperty(new Property("PanoramaXML", "", "", &panoramaXml, 0, 0, ""));
    AddProperty(new Property("PanoramaTime", "", "", &panoramaTime, 0, 0, ""));
    // One table serves all instances. It is built only while empty, and after the properties were
    // added, so that the group is complete by then.
    if (hotspotDefaults.IsEmpty())
        BuildDefaults(hotspotDefaults);
    defaults = &hotspotDefaults;
}

PropertyHotspot::~PropertyHotspot() {}

}  // namespace Scene
}  // namespace Tovra
