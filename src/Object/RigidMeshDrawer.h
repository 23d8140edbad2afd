#pragma once
// Draws the pooled geometry of a rigid mesh with its material, and is the
// shader-constant provider of that draw. Without a Material path the mesh draws
// with the drawer's own default material.
#include <memory>

#include "Resource/ResourceVerticesFormatted.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace FileIO {
class Archive;
class Path;
}  // namespace FileIO
namespace Scene {
class Camera;
}
namespace Resource {
class MaterialFile;
class VerticesFormatted;
}  // namespace Resource
namespace Renderer {

class RigidMeshDrawer : public ShaderComponentLink {
public:
    RigidMeshDrawer();
    ~RigidMeshDrawer() override;

    // "UseMatrixPalette" = (0, 0, 0, 0) when the program has both stages.
    void ApplyShaderConstants(ShaderProgram& program) override;
    // The material's Opacity is below 1 or it blends; false without geometry.
    virtual bool IsTransparent();
    // The geometry's material sets states that let its draw come before the sky.
    bool DrawsBeforeBackground();

    // False without geometry or material file; true without drawing when the
    // material has no program or the buffer no data. The camera's WireFrame
    // turns the material's on for this draw only; highlight adds a yellow
    // wireframe overlay.
    bool Draw(Scene::Camera* camera, ShaderComponentLinkSet* links, bool highlight);

    // The material file of the current geometry, null without geometry.
    Resource::MaterialFile* GetGeometryMaterial() const;

    // The drawer's own default material, for callers that may change it. Until the first call the
    // drawer draws with the shared fresh one; the call makes an own copy and moves the geometry to it.
    Resource::MaterialFile& GetDefaultMaterial();
    // The default material to build the geometry with: the own one once made, else the shared one.
    Resource::MaterialFile* GetDrawingDefaultMaterial();
    bool HasOwnDefaultMaterial() const { return ownMaterial != nullptr; }
    // The shared fresh default material, which nobody changes.
    bool IsSharedDefault(const Resource::MaterialFile* material) const {
        return material != nullptr && material == sharedMaterial.get();
    }
    // The default material's record, as the own material would read and write it.
    void SaveDefaultMaterial(FileIO::Archive& ar);
    // False when the embedded material record could not be read: its mesh fails like any group.
    bool LoadDefaultMaterial(FileIO::Archive& ar);

    Resource::ResourceVerticesFormatted vertices;

private:
    std::unique_ptr<Resource::MaterialFile> ownMaterial;
    std::shared_ptr<Resource::MaterialFile> sharedMaterial;
    // The file the default material was last read from or written to: an own copy made later
    // remembers it, as the material itself would have (its textures are looked for there first).
    std::shared_ptr<const FileIO::Path> recordPath;
};

}  // namespace Renderer
}  // namespace Tovra
