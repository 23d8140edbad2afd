#pragma once
// The sphere a panorama shows its image on, seen from the inside.
#include <string>

namespace PanoramaSphereModel {

// Writes FOLDER/NAME.ffbx with its mesh and material; true when every file was written.
bool Write(const std::string& folder, const std::string& name);

}  // namespace PanoramaSphereModel
