/*
 * Moves four local corners into world space and joins them into a closed loop of lines. The
 * rectangle form only builds the corners and passes them on with its main group.
 */
#include "Sources/GuiOutline.h"

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiRect.h"
#include "render/LineDrawer.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector3;

void OutlineWorldCorners(Scene::TransformGroup* group, const Vector3 local[4], Vector3 out[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = local[i];
        // Without a group the local corners are used as world positions.
        if (group != nullptr) {
            Math3D::TransformCoord(out[i], local[i], group->worldMatrix);
        }
    }
}

void DrawOutline(Scene::Camera* camera, Scene::TransformGroup* group, const Vector3 local[4],
                 const Math3D::Color& colour) {
    // Declared before the line drawer that receives its address, so it is destroyed after it.
    Renderer::ShaderComponentLinkSet links;
    if (camera != nullptr) {
        links.Add(camera);
    }
    Vector3 world[4];
    OutlineWorldCorners(group, local, world);
    Renderer::LineDrawer3D lines(&links);
    for (int i = 0; i < 4; ++i) {
        // The remainder closes the loop: for i = 3 the end is corner 0.
        lines.AddLine(world[i], world[(i + 1) % 4], colour, colour);
    }
}

void DrawRectOutline(EGuiRect* rect, Scene::Camera* camera, const Vector3& min, const Math3D::Vector2& max,
                     const Math3D::Color& colour) {
    const Vector3 local[4] = {Vector3(min.x, min.y, min.z), Vector3(min.x, max.y, min.z),
                              Vector3(max.x, max.y, min.z), Vector3(max.x, min.y, min.z)};
    DrawOutline(camera, rect ? rect->GetMainGroup() : nullptr, local, colour);
}

}  // namespace Gui
}  // namespace Tovra
