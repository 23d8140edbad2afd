#pragma once
// Draws the pooled geometry of a rigid mesh with its material, and is the
// shader-constant provider of that draw. Without a Material path the mesh draws
// with the drawer's own default material.
#include "Resource/Material/MaterialFile.h"
#include "Resource/ResourceVerticesFormatted.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Scene {
class Camera;
}
namespace Resource {
class VerticesFormatted;
}
namespace Renderer {

class RigidMeshDrawer : public ShaderComponentLink {
public:
    RigidMeshDrawer();
    ~RigidMeshDrawer() override;

    // "UseMatrixPalette" = (0, 0, 0, 0) when the program has both stages.
    void ApplyShaderConstants(ShaderProgram& program) override;
    // The material's Opacity is below 1 or it blends; false without geometry.
    virtual bool IsTransparent();

    // False without geometry or material file; true without drawing when the
    // material has no program or the buffer no data. The camera's WireFrame
    // turns the material's on for this draw only; highlight adds a yellow
    // wireframe overlay.
    bool Draw(Scene::Camera* camera, ShaderComponentLinkSet* links, bool highlight);

    // The material file of the current geometry, null without geometry.
    Resource::MaterialFile* GetGeometryMaterial() const;

    Resource::ResourceVerticesFormatted vertices;
    Resource::MaterialFile defaultMaterial;
};

}  // namespace Renderer
}  // namespace Tovra
