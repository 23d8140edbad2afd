/*
 * Turns the mouse and draw calls of a render window into edits of its selection. The gizmo does
 * the pointer arithmetic and the handler applies the result to the selected nodes; this class only
 * runs the two in the right order. A drag needs a hover that finds a handle, then a button down,
 * any number of drag calls and a button up. Between drags, drawing puts the gizmo back on the
 * selection.
 */
#include "Object/Gizmo/GizmoEditing.h"

#include "Object/Gizmo/Gizmo.h"
#include "Object/Gizmo/GizmoHandler.h"

namespace Tovra {
namespace Scene {

// The handler also enters the process-wide list, so it has to be freed through DeleteHandler,
// which takes it out again.
GizmoHandler* GizmoWindowEditing::CreateHandler() {
    auto* handler = new GizmoHandler();
    GizmoHandlerList::Instance().Append(handler);
    return handler;
}

void GizmoWindowEditing::DeleteHandler(GizmoHandler* handler) {
    // The list keeps no pointer to a freed handler.
    auto& handlers = GizmoHandlerList::Instance().handlers;
    // Runs backwards because removing an entry shifts the later ones down.
    for (int i = handlers.GetCount() - 1; i >= 0; --i) {
        if (handlers[i] == handler)
            handlers.RemoveAt(i);
    }
    delete handler;
}

// The one call here that makes a missing gizmo; the mouse and draw methods do nothing until it
// exists.
Renderer::Gizmo* GizmoWindowEditing::GetGizmo(GizmoHandler* handler) {
    return handler->GetGizmo();
}

void GizmoWindowEditing::DeleteGizmo(GizmoHandler* handler) {
    delete handler->gizmo;
    // Cleared because the handler's destructor deletes the gizmo as well.
    handler->gizmo = nullptr;
}

void GizmoWindowEditing::Hover(GizmoHandler* handler, int x, int y, Camera* camera, int width, int height) {
    if (Gizmo* gizmo = handler->gizmo)
        gizmo->OnMouseMove(x, y, camera, width, height);
}

void GizmoWindowEditing::ButtonDown(GizmoHandler* handler, int x, int y, Camera* camera, int width,
                                    int height) {
    Gizmo* gizmo = handler->gizmo;
    if (!gizmo || gizmo->hoverHandle == Gizmo::kNoHandle)
        return;
    // The gizmo fixes its own start values, then the handler records those of the nodes for the
    // same mode. Drag relies on both.
    gizmo->OnButtonDown(x, y, camera, width, height);
    switch (gizmo->mode) {
        case Gizmo::kMove:
            handler->BeginMove();
            break;
        case Gizmo::kScale:
            handler->BeginScale();
            break;
        case Gizmo::kRotate:
            handler->BeginRotate();
            break;
        default:
            break;
    }
}

void GizmoWindowEditing::Drag(GizmoHandler* handler, int x, int y, Camera* camera, int width, int height) {
    Gizmo* gizmo = handler->gizmo;
    if (!gizmo || gizmo->hoverHandle == Gizmo::kNoHandle)
        return;
    // Runs first, since the handler is given the values it has just computed.
    gizmo->OnDrag(x, y, camera, width, height);
    switch (gizmo->mode) {
        case Gizmo::kMove:
            handler->ApplyMove(gizmo->dragVector);
            break;
        case Gizmo::kScale:
            handler->ApplyScale(gizmo->scaleDelta);
            break;
        case Gizmo::kRotate:
            handler->ApplyRotation(gizmo->rotation);
            GizmoHandlerList::Instance().SetTransform(gizmo->rotation, gizmo->rotationMatrix);
            break;
        default:
            break;
    }
}

void GizmoWindowEditing::ButtonUp(GizmoHandler* handler) {
    if (Gizmo* gizmo = handler->gizmo)
        gizmo->OnButtonUp();
}

void GizmoWindowEditing::Draw(GizmoHandler* handler, Camera* camera, Renderer::ShaderComponentLinkSet* links,
                              int width, int height) {
    Gizmo* gizmo = handler->gizmo;
    if (!gizmo)
        return;
    // During a drag the position and orientation belong to OnDrag and must not be overwritten.
    if (!gizmo->dragging) {
        // Between drags the gizmo sits on the selection and takes the last rotate drag back.
        gizmo->position = handler->GetPivot();
        const GizmoHandlerList& shared = GizmoHandlerList::Instance();
        gizmo->SetRotation(shared.GetRotation());
        gizmo->SetWorldMatrix(shared.GetTransform());
    }
    // Comes after the placing above, so the handles match the position that is drawn.
    gizmo->UpdateHandles(camera, width, height);
    gizmo->Draw(camera, links);
}

void InstallGizmoEditing() {
    // Lives until the process ends, so the installed pointer stays valid.
    static GizmoWindowEditing editing;
    Renderer::GizmoEditing::Install(&editing);
}

}  // namespace Scene
}  // namespace Tovra
