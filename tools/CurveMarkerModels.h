#pragma once
// The curve editors' key and tangent marker model for the engine data.
#include <string>

namespace CurveMarkerModels {

// Writes ENGINEDATA/model/Diamond.ffbx with its mesh and material; true when every file was written.
bool Write(const std::string& enginedata);

}  // namespace CurveMarkerModels
