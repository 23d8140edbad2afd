#pragma once
// Latitude-longitude spheres: the panorama's hotspot marker, seen from outside, and the sphere a
// panorama shows its image on, seen from inside.
#include <string>

namespace SphereModels {

// ENGINEDATA/panorama/hotspot_shpere001.ffbx; true when every file was written.
bool WriteHotspotMarker(const std::string& enginedata);
// FOLDER/NAME.ffbx with its mesh and material; true when every file was written.
bool WritePanoramaSphere(const std::string& folder, const std::string& name);

}  // namespace SphereModels
