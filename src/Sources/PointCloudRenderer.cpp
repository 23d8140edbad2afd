/*
 * Puts the object's own geometry into the inherited mesh drawer and leaves the drawing to the
 * rigid mesh. The geometry is owned here and held by the drawer, so Draw checks that hold on each
 * call and the destructor ends it first.
 */
#include "Sources/PointCloudRenderer.h"

#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/Camera.h"
#include "foundation/EngineNames.h"
#include "render/LineDrawer.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

// Constructor and destructor need the complete geometry and mesh types for the unique_ptr members,
// which the header only forward-declares.
EPointCloudRenderer::EPointCloudRenderer() {}

EPointCloudRenderer::~EPointCloudRenderer() {
    // The drawer may hold the cloud geometry: it lets go before the geometry is deleted.
    meshProperty.drawer.vertices.Release();
    cloudMesh.reset();
    cloudGeometry.reset();
}

bool EPointCloudRenderer::IsKindOfClass(InternString className) {
    // RigidMesh is named here because the check goes on at DrawableComponent and does not run the
    // rigid mesh's own.
    return className == EngineNames::EPointCloudRenderer || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOfClass(className);
}

bool EPointCloudRenderer::IsKindOf(InternString className) const {
    return className == EngineNames::EPointCloudRenderer || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOf(className);
}

InternString EPointCloudRenderer::GetClassName() const {
    return EngineNames::EPointCloudRenderer;
}

Component::ComponentBase* EPointCloudRenderer::Create() {
    return new EPointCloudRenderer;
}

bool EPointCloudRenderer::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    if (meshProperty.drawer.vertices.GetVertices() != cloudGeometry.get()) {
        meshProperty.drawer.vertices.Hold(cloudGeometry.get());
    }
    Renderer::ShaderComponentLinkSet lineLinks(links);
    if (camera != nullptr) {
        lineLinks.Add(camera);
    }
    bool result = false;
    {
        // The inner braces end the line drawer while lineLinks, which it was given by address,
        // still exists.
        Renderer::LineDrawer3D lines(&lineLinks);
        result = RigidMesh::Draw(camera, links);
    }
    return result;
}

Geometry::BoundingBox& EPointCloudRenderer::GetLocalBox(Geometry::BoundingBox& out) {
    out = bounds;
    return out;
}

}  // namespace Gui
}  // namespace Tovra
