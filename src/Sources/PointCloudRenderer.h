#pragma once
// A rigid mesh that draws a point cloud of its own in place of the mesh its properties name. It
// keeps the cloud's points, value lists, mesh data, geometry and local bounds; nothing in the
// engine fills them yet, so a new one draws nothing and has an empty box. Saved as a rigid mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Object/RigidMesh.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Resource {
class RawMesh;
class VerticesFormatted;
}  // namespace Resource
namespace Gui {

class EPointCloudRenderer : public Scene::RigidMesh {
public:
    EPointCloudRenderer();
    ~EPointCloudRenderer() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Draws the cloud geometry through the rigid mesh's path inside a world-space line scope. The
    // geometry the rigid mesh acquired for its own paths goes back to its pool here.
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    // A copy of the bounds.
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    std::unique_ptr<Resource::VerticesFormatted> cloudGeometry;
    std::unique_ptr<Resource::RawMesh> cloudMesh;
    std::vector<Math3D::Vector3> points;
    std::vector<Math3D::Vector4> vector4Lists[2];
    std::vector<float> scalarLists[2];
    int32_t listCount = 0;
    Geometry::BoundingBox bounds;
};

}  // namespace Gui
}  // namespace Tovra
