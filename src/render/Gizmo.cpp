/*
 * Holds the one process-wide pointer to the installed gizmo editing operations, null until
 * Install; a later call replaces it.
 */
#include "render/Gizmo.h"

namespace Tovra {
namespace Renderer {

namespace {
GizmoEditing* installedEditing = nullptr;
}

Gizmo::~Gizmo() {}

GizmoEditing::~GizmoEditing() {}

void GizmoEditing::Install(GizmoEditing* editing) {
    installedEditing = editing;
}

GizmoEditing* GizmoEditing::Installed() {
    return installedEditing;
}

}  // namespace Renderer
}  // namespace Tovra
