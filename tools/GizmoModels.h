#pragma once
// The transform gizmo's three models (move, scale, rotate) for the engine data.
#include <string>

namespace GizmoModels {

// Writes ENGINEDATA/Gizmo_T, Gizmo_S and Gizmo_R; true when every file was written.
bool Write(const std::string& enginedata);

}  // namespace GizmoModels
