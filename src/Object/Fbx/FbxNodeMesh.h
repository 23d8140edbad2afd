#pragma once
// The node component of a model node with a mesh: one GPU mesh per material
// group, drawn in an opaque and a transparent pass, skinned on the GPU from a
// bone palette of the tree's node matrices; a CPU-skinned copy serves picking
// and bounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Object/Fbx/FbxNodeBase.h"
#include "Object/Fbx/PropertyFbxNodeMesh.h"
#include "foundation/Matrix.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {
class VertexBuffer;
}
namespace Resource {
class MaterialFile;
class PropertyMaterial;
}  // namespace Resource
namespace Fbx {

class FbxVBOMesh;

class FbxNodeMesh : public FbxNodeBase {
public:
    static constexpr int kMeshRecordVersion = 1;
    // The palette the "Default" shader declares.
    static constexpr int kMaxPaletteMatrices = 200;
    // The material groups offered for editing.
    static constexpr int kMaxDynamicGroups = 10;
    // Influences at or below this weight are left out of the CPU copy.
    static constexpr float kMinInfluence = 0.0001f;

    FbxNodeMesh();
    ~FbxNodeMesh() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The independent material's group, else each model material's group (at most 10).
    bool CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) override;
    // Acquires model, mesh and material, builds the GPU meshes and a CPU copy.
    void OnLoaded() override;
    // A "Material" group edit writes the edited material files back.
    bool NotifyPropertyGroupChanged(Component::PropertyGroup* group, int code) override;
    bool Update() override { return true; }
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    bool IsVisible() override;
    bool IsTransparent() override;
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;
    Geometry::BoundingBox& GetWorldBox(Geometry::BoundingBox& out) override;
    // The segment start..end against the triangles; the first hit in buffer and index order.
    bool IntersectRay(const Math3D::Vector3& start, const Math3D::Vector3& end, float& distance) override;
    // Builds the CPU-skinned copies the ray test reads.
    void PrepareRayTest() override;
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;

    void CreateGpuMeshes();
    // Refreshes the mesh world and the palettes; with cpuCopy, the CPU-skinned copies too.
    bool BuildMesh(bool cpuCopy);
    void UpdateMeshWorld();
    void UpdateBonePalette(Mesh* mesh, int group);
    bool DrawMaterialGroup(Renderer::VertexBuffer* buffer, Scene::Camera* camera,
                           Renderer::ShaderComponentLinkSet* links, Resource::PropertyMaterial* material,
                           Renderer::ShaderProgram* program);

    // The material scripts edit through this node, or null.
    Resource::PropertyMaterial* GetMaterialProperty();
    bool HasMaterialProperty();
    // Sets the diffuse colour of the material this node draws with (the light gizmo's tint).
    void SetMaterialColor(const Math3D::Color& colour);

    Mesh* GetMesh() const { return meshProperty.GetMesh(); }
    // The material of group m: the independent one, else the model's by the mesh's material index.
    Resource::MaterialFile* GetGroupMaterial(int group) const;
    bool IsGpuSkinned(int group) const;
    FbxVBOMesh* GetGpuMesh(int group) const;
    int GetGpuMeshCount() const { return static_cast<int>(gpuMeshes.size()); }
    const std::vector<Math3D::Matrix>& GetBonePalette() const { return bonePalette; }
    const Math3D::Matrix& GetMeshWorld() const { return meshWorld; }
    bool IsCpuCopyValid() const { return cpuCopyValid; }
    Renderer::VertexBuffer* GetCpuCopy(int group) const;

    static BasicType::InternString ClassName();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyFbxNodeMesh meshProperty;
    int32_t currentGroup = -1;

private:
    struct ConstantLookups;

    bool BuildCpuCopy(int group, FbxVBOMesh& gpu, Resource::MaterialFile& material);
    void DropCpuCopies();
    bool InEditorHighlight(Scene::Camera* camera);
    static bool OnIndependentMaterialChanged(void* context, Component::TypeBase* value);

    std::vector<Math3D::Matrix> bonePalette;
    std::vector<std::unique_ptr<Resource::ResourceFbxVBOMesh>> gpuMeshes;
    bool cpuCopyValid = false;
    Math3D::Matrix copyMatrix;
    Geometry::BoundingBox skinnedWorldBox;
    Geometry::BoundingBox skinnedLocalBox;
    std::vector<std::unique_ptr<Renderer::VertexBuffer>> cpuCopies;
    std::vector<Renderer::VertexBuffer*> pickBuffers;
    bool inDraw = false;
    Math3D::Matrix meshWorld;
    Math3D::Matrix meshWorldInverse;
    std::unique_ptr<ConstantLookups> lookups;
};

}  // namespace Fbx
}  // namespace Tovra
