// Drawing and ray tests of a mesh node.
#include <cmath>

#include "Geometry/GeometricTests.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/FbxVBOMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Vector4.h"
#include "render/LineShapes.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;
using Resource::MaterialFile;
using Resource::PropertyMaterial;

namespace {

// The uniform report is asked for once per process for each kind of apply.
bool meshNodeFirstApply = true;
bool meshNodeFirstHighlightApply = true;

// Returns 2 on the first call for a flag and 0 from then on, clearing the caller's flag as it
// goes.
int MeshNodeReportLevel(bool& first) {
    const int level = first ? 2 : 0;
    first = false;
    return level;
}

// The selection overlay's values, applied after the material's so they win.
struct MeshNodeHighlight : Renderer::ShaderComponentLink {
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override {
        static const InternString kDiffuseColor("DiffuseColor"), kShadingModel("ShadingModel");
        program.SetColor(kDiffuseColor, Math3D::Color(0.8f, 0.8f, 0.0f, 1.0f));
        program.SetVector4(kShadingModel, Math3D::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    }
};

// Opaque needs both conditions: opacity 0.5 fails, and so does opacity 1 with alpha blending on.
// Draw uses this to pick the pass.
bool IsOpaqueMaterial(const PropertyMaterial& material) {
    return material.opacity.value >= 1.0f && material.alphaBlending.value == 0;
}

// Three positions of a triangle from a buffer's "Position" input; false when an index is outside.
bool ReadTrianglePositions(const Renderer::VertexBufferImpl& impl, int access, int triangle,
                           Math3D::Vector3 (&out)[3]) {
    const Renderer::ShaderAttributeAccess& a = impl.accesses[size_t(access)];
    if (a.size < 3)
        return false;
    for (int k = 0; k < 3; ++k) {
        // Triangle 4 reads indices 12, 13 and 14. The caller makes sure that these exist; only the
        // vertex number found there is checked here.
        const size_t at = size_t(triangle) * 3 + size_t(k);
        uint32_t index = 0;
        if (!impl.indices32.empty())
            index = impl.indices32[at];
        else
            index = impl.indices16[at];
        if (index >= uint32_t(impl.vertexCount))
            return false;
        const float* p =
            impl.vertices.data() + size_t(index) * size_t(impl.floatsPerVertex) + size_t(a.offset);
        out[k] = Math3D::Vector3(p[0], p[1], p[2]);
    }
    return true;
}

}  // namespace

// Shadow cameras are left out so that the selection boxes don't end up in a shadow map.
bool FbxNodeMesh::InEditorHighlight(Scene::Camera* camera) {
    return IsSelectedWithModel() && InEditorMode() && !(camera && camera->isShadowCamera);
}

bool FbxNodeMesh::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    Scene::TransformGroup* group = GetDrawGroup(camera);
    if (!group)
        return false;
    // Tells GetWorldBox that meshWorld is current, so it isn't recomputed. It must be false again
    // on leaving, or later box queries would miss a moved node.
    inDraw = true;
    // Drops any CPU copies, so the boxes drawn below come from the mesh's stored box.
    BuildMesh(false);
    if (GetMesh()) {
        // Pass 0 draws the opaque groups and pass 1 the others, so that transparent groups blend
        // over opaque ones that are already there.
        for (int pass = 0; pass < 2; ++pass) {
            for (int m = 0; m < GetGpuMeshCount(); ++m) {
                FbxVBOMesh* gpu = GetGpuMesh(m);
                MaterialFile* material = GetGroupMaterial(m);
                Renderer::ShaderProgram* program =
                    material ? material->material.program.GetProgram() : nullptr;
                if (!gpu || !program || !gpu->IsBuilt())
                    continue;
                if (IsOpaqueMaterial(material->material) != (pass == 0))
                    continue;
                // ApplyShaderConstants, reached through DrawMaterialGroup, reads currentGroup to
                // tell skinned from unskinned, so it is set before the call.
                currentGroup = m;
                if (Renderer::ShaderProgramImpl* impl = program->GetImpl())
                    impl->Bind();
                DrawMaterialGroup(&gpu->GetVertexBuffer(), camera, links, &material->material, program);
            }
        }
    }
    if (InEditorHighlight(camera)) {
        Geometry::BoundingBox world, local;
        GetWorldBox(world);
        GetLocalBox(local);
        Renderer::LineShapes::DrawSelectionBoxes(world, local, meshWorld, links);
    }
    inDraw = false;
    return true;
}

bool FbxNodeMesh::DrawMaterialGroup(Renderer::VertexBuffer* buffer, Scene::Camera* camera,
                                    Renderer::ShaderComponentLinkSet* links, PropertyMaterial* material,
                                    Renderer::ShaderProgram* program) {
    buffer->Bind();
    // A local set, so the links added here serve this draw only. The node comes before the
    // material: it sets DiffuseColor to zero, and the material's colour has to come later to win.
    Renderer::ShaderComponentLinkSet drawLinks(links);
    drawLinks.Add(this);
    drawLinks.Add(material);
    if (camera)
        drawLinks.Add(camera);
    drawLinks.Apply(*program, MeshNodeReportLevel(meshNodeFirstApply));
    // Leaves before the material's wire frame flag is touched, so there is nothing to restore.
    if (!GetRoot())
        return false;
    const bool highlight = IsSelected() && InEditorMode() && !(camera && camera->isShadowCamera);
    const bool wireFrame = material->wireFrame.value;
    // The camera's wire frame mode is lent to the material for this draw, because the render
    // states are applied from the material. The saved value goes back at the end, as other draws
    // may share the material.
    if (camera && camera->GetProperty().wireFrame.value)
        material->wireFrame.value = true;
    Renderer::ShaderProgramImpl* impl = program->GetImpl();
    if (Renderer::ShaderObjectPixel* pixel = impl ? impl->GetPixelObject() : nullptr)
        pixel->BindTextures();
    Resource::MaterialImpl* states = material->GetImpl();
    Renderer::VertexBufferImpl* vertices = buffer->GetImpl();
    // Skips the normal draw only when the group is both wire frame and highlighted, since the
    // overlay below would draw the same lines again. A solid highlighted group is drawn twice,
    // filled and then as yellow lines.
    if (!material->wireFrame.value || !highlight) {
        if (states)
            states->Apply();
        vertices->DrawIndexed();
    }
    if (highlight) {
        material->wireFrame.value = true;
        if (states)
            states->Apply();
        MeshNodeHighlight values;
        drawLinks.Add(&values);
        drawLinks.Apply(*program, MeshNodeReportLevel(meshNodeFirstHighlightApply));
        vertices->DrawIndexed();
    }
    material->wireFrame.value = wireFrame;
    return true;
}

// Has to run after a Draw and before IntersectRay on a skinned mesh: Draw leaves the pick buffers
// on the GPU meshes' unposed vertices.
void FbxNodeMesh::PrepareRayTest() {
    BuildMesh(true);
}

// Returns at the first triangle hit, which need not be the nearest one. distance is written only
// on a hit.
bool FbxNodeMesh::IntersectRay(const Math3D::Vector3& start, const Math3D::Vector3& end, float& distance) {
    Mesh* mesh = GetMesh();
    if (!GetTransformGroup() || !mesh || mesh->vertexBuffers.GetCount() == 0 || !mesh->vertexBuffers[0])
        return false;
    const bool local = mesh->vertexBuffers[0]->paletteSize < 1;
    for (int m = 0; m < static_cast<int>(pickBuffers.size()); ++m) {
        Renderer::VertexBuffer* buffer = pickBuffers[size_t(m)];
        FbxVBOMesh* gpu = GetGpuMesh(m);
        if (!buffer || !gpu || !gpu->IsBuilt())
            continue;
        const Renderer::VertexBufferImpl& impl = *buffer->GetImpl();
        static const InternString kPosition("Position");
        const int access = impl.IndexOf(kPosition);
        if (access < 0 || impl.vertices.empty())
            continue;
        const int triangles = impl.indexCount / 3;
        // Limits the loop to the indices really held: with indexCount 9 but 7 indices stored,
        // triangles 0 and 1 are tested and triangle 2, which needs index 8, is not.
        const int held =
            static_cast<int>(impl.indices32.empty() ? impl.indices16.size() : impl.indices32.size());
        for (int t = 0; t < triangles && t * 3 + 2 < held; ++t) {
            Math3D::Vector3 corners[3];
            if (!ReadTrianglePositions(impl, access, t, corners))
                continue;
            // Vertices without a palette are in mesh space and are moved to the world here, where
            // the segment lies; skinned copies are already there.
            if (local) {
                for (Math3D::Vector3& corner : corners)
                    corner.TransformCoord(meshWorld);
            }
            Math3D::Vector3 hit;
            if (Geometry::IntersectSegmentTrianglePlane(corners, start, end, hit)) {
                const float dx = hit.x - start.x, dy = hit.y - start.y, dz = hit.z - start.z;
                // A length in world units, not a fraction of the segment: from (0,0,0) to a hit at
                // (3,4,0) it is 5.
                distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                return true;
            }
        }
    }
    return false;
}

}  // namespace Fbx
}  // namespace Tovra
