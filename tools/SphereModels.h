#pragma once
// Latitude-longitude spheres: the panorama's hotspot marker, seen from outside, and the sphere a
// panorama shows its image on, seen from inside.
#include <string>

#include "Object/Fbx/Base/FbxModelBuilder.h"

namespace SphereModels {

// ENGINEDATA/panorama/hotspot_shpere001.ffbx; true when every file was written.
bool WriteHotspotMarker(const std::string& enginedata);
// NAME with its mesh and material (NAME.fmesh, NAME.fmat), for the builder to write.
void BuildPanoramaSphere(Tovra::Fbx::ModelBuilder& model, const std::string& name);

}  // namespace SphereModels
