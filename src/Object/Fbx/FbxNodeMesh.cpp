/*
 * Builds one GPU mesh per material group of a model's mesh, keeps the mesh's world matrix and bone
 * palette current, and skins vertices on the CPU for bounds and ray tests. After loading, control
 * runs from OnLoaded through CreateGpuMeshes to BuildMesh, which refreshes the matrices, drops the
 * old copies and refills the pick buffers. gpuMeshes, cpuCopies and pickBuffers share the group
 * index, so a group that cannot be built keeps an empty place. ApplyShaderConstants passes the
 * matrices to the shader for the group in currentGroup, which has to be set beforehand.
 */
#include "Object/Fbx/FbxNodeMesh.h"

#include <algorithm>
#include <cmath>

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/FbxVBOMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;
using Resource::MaterialFile;
using Resource::PropertyMaterial;

// Holds one lookup per shader constant that ApplyShaderConstants sets. The header only declares
// this type and keeps it in a unique_ptr, so the constructor and destructor have to stay in this
// file, below the definition, where the type is complete.
struct FbxNodeMesh::ConstantLookups {
    Renderer::ShaderConstantCache world;
    Renderer::ShaderConstantCache worldInverse;
    Renderer::ShaderConstantCache useMatrixPalette;
    Renderer::ShaderConstantCache diffuseColor;
    Renderer::ShaderConstantCache matrixPalette;
    Renderer::ShaderConstantCache matrixPaletteFirst;
};

FbxNodeMesh::FbxNodeMesh() : lookups(new ConstantLookups) {
    meshNode = true;
    shown = true;
    meshProperty.owner = this;
    meshProperty.node = this;
    propertyGroups.Add(&meshProperty);
    // Registers this node as the callback's context, which OnIndependentMaterialChanged casts back
    // to FbxNodeMesh. The destructor removes it under the same key.
    meshProperty.independentMaterial.changed.Add(this, &OnIndependentMaterialChanged);
    bonePalette.reserve(5);
    skinnedWorldBox.Reset();
    skinnedLocalBox.Reset();
}

// Unhooks the material callback first, so that it can't be invoked with a destroyed node. The CPU
// copies and pick buffers go before the GPU meshes because pickBuffers holds plain pointers into
// both.
FbxNodeMesh::~FbxNodeMesh() {
    meshProperty.independentMaterial.changed.Remove(this);
    DropCpuCopies();
    gpuMeshes.clear();
}

InternString FbxNodeMesh::ClassName() {
    static const InternString name("FbxNodeMesh");
    return name;
}

InternString FbxNodeMesh::GetClassName() const {
    return ClassName();
}

bool FbxNodeMesh::IsKindOfClass(InternString className) {
    return className == ClassName() || FbxNodeBase::IsKindOfClass(className);
}

bool FbxNodeMesh::IsKindOf(InternString className) const {
    return className == ClassName() || FbxNodeBase::IsKindOf(className);
}

Component::ComponentBase* FbxNodeMesh::Create() {
    return new FbxNodeMesh();
}

// Writes the version ahead of the base record; Load reads them back in the same order, so a change
// to either one needs the matching change in the other.
bool FbxNodeMesh::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kMeshRecordVersion);
    return SaveBaseRecord(ar);
}

bool FbxNodeMesh::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, kMeshRecordVersion, 118, "Object\\Fbx\\FbxNodeMesh"))
        return false;
    return LoadBaseRecord(ar);
}

// The order matters: the property groups are applied first because the GPU meshes need the mesh
// and its materials, and BuildMesh sizes its lists by the number of GPU meshes.
void FbxNodeMesh::OnLoaded() {
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    CreateGpuMeshes();
    BuildMesh(true);
}

// An independent material overrides every group, so it is returned before the group number is even
// checked. Otherwise the group picks an entry of materialIndices, and that entry picks the model's
// material: with indices {2, 0}, group 0 draws with material 2. A negative entry means no material
// and gives null.
MaterialFile* FbxNodeMesh::GetGroupMaterial(int group) const {
    if (MaterialFile* independent = meshProperty.materialResource.GetMaterial())
        return independent;
    Mesh* mesh = GetMesh();
    SceneRoot* model = GetModel();
    if (!mesh || !model || group < 0 || group >= mesh->materialIndices.GetCount())
        return nullptr;
    const int32_t index = mesh->materialIndices[group];
    return index < 0 ? nullptr : model->GetMaterial(index);
}

// A group counts as skinned when its vertex buffer has a palette. This decides whether its
// vertices reach the world through bonePalette or through meshWorld.
bool FbxNodeMesh::IsGpuSkinned(int group) const {
    Mesh* mesh = GetMesh();
    return mesh && group >= 0 && group < mesh->vertexBuffers.GetCount() && mesh->vertexBuffers[group] &&
           mesh->vertexBuffers[group]->paletteSize > 0;
}

FbxVBOMesh* FbxNodeMesh::GetGpuMesh(int group) const {
    if (group < 0 || group >= static_cast<int>(gpuMeshes.size()) || !gpuMeshes[size_t(group)])
        return nullptr;
    return gpuMeshes[size_t(group)]->GetMesh();
}

Renderer::VertexBuffer* FbxNodeMesh::GetCpuCopy(int group) const {
    if (group < 0 || group >= static_cast<int>(cpuCopies.size()))
        return nullptr;
    return cpuCopies[size_t(group)].get();
}

// Rebuilds the list from nothing, one entry per vertex buffer of the mesh. Each handle is loaded
// by material path, mesh path and group, so a change of material calls for a new run.
void FbxNodeMesh::CreateGpuMeshes() {
    gpuMeshes.clear();
    Mesh* mesh = GetMesh();
    if (!mesh)
        return;
    FileIO::Path meshPath;
    const bool haveMeshPath = meshProperty.ResolveMeshPath(meshPath);
    for (int m = 0; m < mesh->vertexBuffers.GetCount(); ++m) {
        MaterialFile* material = GetGroupMaterial(m);
        if (!material || !haveMeshPath) {
            // An empty handle holds the group's place. If group 1 of 3 has no material, the list
            // is {mesh, empty, mesh} and GetGpuMesh(2) still finds the third group; leaving the
            // entry out would shift it to 1.
            gpuMeshes.emplace_back();
            continue;
        }
        std::unique_ptr<Resource::ResourceFbxVBOMesh> handle(new Resource::ResourceFbxVBOMesh);
        if (handle->Load(material->material.GetMaterialPath(), meshPath, m))
            gpuMeshes.push_back(std::move(handle));
        else
            gpuMeshes.emplace_back();
    }
}

// Combines the transform group's world matrix with the model node's matrix1 and then its matrix2;
// the first argument of Multiply receives the result. Without a mesh or a transform group both
// matrices become identity, so later users never read the values of an earlier state.
void FbxNodeMesh::UpdateMeshWorld() {
    Scene::TransformGroup* group = GetTransformGroup();
    if (!GetMesh() || !group) {
        meshWorld.SetIdentity();
        meshWorldInverse.SetIdentity();
        return;
    }
    const Math3D::Matrix& world = group->worldMatrix;
    const Node* node = GetModelNode();
    if (node) {
        Math3D::Matrix nodeWorld;
        node->matrix1.Multiply(nodeWorld, world);
        node->matrix2.Multiply(meshWorld, nodeWorld);
    } else {
        meshWorld = world;
    }
    // The inverse is kept in step here because BuildCpuCopy uses it to bring the skinned world box
    // back to local space, and the shader takes it as WorldInverse.
    meshWorldInverse = meshWorld;
    meshWorldInverse.Invert();
}

// Fills bonePalette with matrices that take the group's vertices straight to world space. The
// palette is a single member shared by the groups, so a call for another group replaces what the
// last one left.
void FbxNodeMesh::UpdateBonePalette(Mesh* mesh, int group) {
    FbxNodeRoot* root = GetRoot();
    if (!root || !mesh || group < 0 || group >= mesh->vertexBuffers.GetCount() || !mesh->vertexBuffers[group])
        return;
    const MeshVertexBuffer& buffer = *mesh->vertexBuffers[group];
    // Within the buffer's palette limit: a loaded buffer is checked, one built in memory is not.
    const size_t size =
        buffer.paletteSize > 0 ? std::min(size_t(buffer.paletteSize), size_t(buffer.PaletteLimit())) : 0;
    // Slots that the map never reaches draw unmoved rather than collapsed.
    if (bonePalette.size() != size)
        bonePalette.resize(size, Math3D::Matrix());
    SceneRoot* model = GetModel();
    if (!model)
        return;
    // For a model with the converted axis code the node's own nodeMatrix is left out of the chain
    // below; otherwise it is applied between the mesh's second node matrix and the node's world
    // matrix.
    const bool converted = GetTransformGroup() && model->axisCode == kAxisCodeConverted;
    for (int i = 0; i < buffer.paletteMap.GetCount(); ++i) {
        // The map runs from node to slot: with {-1, 0, 1}, node 0 moves no vertex of this group,
        // node 1 fills slot 0 and node 2 fills slot 1. The same i also indexes both matrix lists
        // of the mesh and the root's node list, so all of them must keep one order.
        const int32_t slot = buffer.paletteMap[i];
        if (slot < 0 || size_t(slot) >= bonePalette.size())
            continue;
        if (i >= mesh->nodeMatrices1.GetCount() || i >= mesh->nodeMatrices2.GetCount())
            continue;
        FbxNodeBase* node = root->GetListedNode(i);
        Scene::TransformGroup* nodeGroup = node ? node->GetTransformGroup() : nullptr;
        if (!nodeGroup)
            continue;
        const Math3D::Matrix& a = mesh->nodeMatrices1[i];
        const Math3D::Matrix& b = mesh->nodeMatrices2[i];
        Math3D::Matrix bw;
        if (converted) {
            b.Multiply(bw, nodeGroup->worldMatrix);
        } else {
            Math3D::Matrix bn;
            b.Multiply(bn, node->nodeMatrix);
            bn.Multiply(bw, nodeGroup->worldMatrix);
        }
        bw.Multiply(bonePalette[size_t(slot)], a);
    }
}

// Clears the pick buffers together with the copies, since they may point into them. The world box
// is reset here and not per group, which lets it grow over all the groups of the next build.
void FbxNodeMesh::DropCpuCopies() {
    cpuCopies.clear();
    pickBuffers.clear();
    skinnedWorldBox.Reset();
    cpuCopyValid = false;
}

// Fails only without a transform group; a node without a mesh has nothing to build and still
// succeeds. The matrices are refreshed before any skinning because the copy records meshWorld and
// uses its inverse.
bool FbxNodeMesh::BuildMesh(bool cpuCopy) {
    if (!GetTransformGroup())
        return false;
    UpdateMeshWorld();
    DropCpuCopies();
    Mesh* mesh = GetMesh();
    if (!mesh)
        return true;
    for (int m = 0; m < GetGpuMeshCount(); ++m) {
        // Both lists grow before any check can skip the group, so their index stays equal to the
        // group number.
        cpuCopies.emplace_back();
        pickBuffers.push_back(nullptr);
        FbxVBOMesh* gpu = GetGpuMesh(m);
        MaterialFile* material = GetGroupMaterial(m);
        if (!gpu || !material)
            continue;
        currentGroup = m;
        if (material->material.program.GetProgram() && gpu->IsBuilt()) {
            // The palette has to be filled right before the copy is made, because BuildCpuCopy
            // reads bonePalette and not the group's map.
            if (IsGpuSkinned(m))
                UpdateBonePalette(mesh, m);
            if (cpuCopy && IsGpuSkinned(m) && !bonePalette.empty() && BuildCpuCopy(m, *gpu, *material)) {
                pickBuffers[size_t(m)] = cpuCopies[size_t(m)].get();
                continue;
            }
        }
        // Unskinned groups, builds without a CPU copy and copies that failed all fall back to the
        // GPU mesh's own vertex buffer. It holds the vertices before any bone has moved them.
        pickBuffers[size_t(m)] = &gpu->GetVertexBuffer();
    }
    return true;
}

// Skins one group into a new vertex buffer laid out for the material's program. The caller has
// checked that the GPU mesh is built, the program exists and the palette is filled; this method
// relies on it and doesn't test them again.
bool FbxNodeMesh::BuildCpuCopy(int group, FbxVBOMesh& gpu, MaterialFile& material) {
    Mesh* mesh = GetMesh();
    const MeshVertexBuffer& source = *mesh->vertexBuffers[group];
    Renderer::VertexBufferImpl& from = *gpu.GetVertexBuffer().GetImpl();
    skinnedLocalBox.Reset();
    cpuCopyValid = true;
    // Remembers where the mesh stood when it was skinned. GetWorldBox compares this with the
    // current meshWorld to tell whether the boxes still hold.
    copyMatrix = meshWorld;

    std::unique_ptr<Renderer::VertexBuffer> copy(new Renderer::VertexBuffer);
    copy->SetProgram(material.material.program.GetProgram());
    Renderer::VertexBufferImpl& to = *copy->GetImpl();
    const int n = from.vertexCount;
    to.Allocate(n);
    if (to.vertices.empty())
        return false;
    static const InternString kPosition("Position"), kNormal("Normal"), kUV("UV"), kTangent("Tangent");
    // The copy's inputs are found by name and the source's by input index, so the two buffers may
    // place the same input at different offsets.
    const int outPosition = to.IndexOf(kPosition), outNormal = to.IndexOf(kNormal), outUV = to.IndexOf(kUV),
              outTangent = to.IndexOf(kTangent);
    const int inPosition = gpu.GetInputIndex(FbxVBOMesh::InputPosition);
    const int inNormal = gpu.GetInputIndex(FbxVBOMesh::InputNormal);
    const int inUV = gpu.GetInputIndex(FbxVBOMesh::InputUV);
    const int inTangent = gpu.GetInputIndex(FbxVBOMesh::InputTangent);
    // Reads up to four floats of one input and leaves the rest at 0; a missing input gives all
    // zeros. Offsets count floats, not bytes: vertex 2 with 8 floats per vertex and offset 3
    // starts at float 2 * 8 + 3 = 19.
    auto read = [&](int access, int vertex, float(&v)[4]) {
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        if (access < 0)
            return;
        const Renderer::ShaderAttributeAccess& a = from.accesses[size_t(access)];
        const float* at =
            from.vertices.data() + size_t(vertex) * size_t(from.floatsPerVertex) + size_t(a.offset);
        for (int k = 0; k < std::min(4, static_cast<int>(a.size)); ++k)
            v[k] = at[k];
    };
    auto write = [&](int access, int vertex, const float(&v)[4]) {
        if (access < 0)
            return;
        const Renderer::ShaderAttributeAccess& a = to.accesses[size_t(access)];
        float* at = to.vertices.data() + size_t(vertex) * size_t(to.floatsPerVertex) + size_t(a.offset);
        for (int k = 0; k < std::min(4, static_cast<int>(a.size)); ++k)
            at[k] = v[k];
    };
    const int paletteCount = static_cast<int>(bonePalette.size());
    for (int j = 0; j < n; ++j) {
        float p[4], nrm[4], tan[4];
        read(inPosition, j, p);
        read(inNormal, j, nrm);
        read(inTangent, j, tan);
        Math3D::Vector3 position, normal, tangent;
        if (j < source.blendWeights.GetCount()) {
            const BlendWeight& weight = source.blendWeights[j];
            for (int k = 0; k < 4; ++k) {
                const float w = weight.weights[k];
                const int32_t slot = weight.paletteIndices[k];
                // Written as a negated comparison so that a NaN weight is skipped too. The slot is
                // checked against the palette because its size may have been cut to the buffer's
                // limit.
                if (!(w > kMinInfluence) || slot < 0 || slot >= paletteCount)
                    continue;
                const Math3D::Matrix& bone = bonePalette[size_t(slot)];
                Math3D::Vector3 moved;
                Math3D::TransformCoord(moved, Math3D::Vector3(p[0], p[1], p[2]), bone);
                // Each bone moves the original vertex and the results are summed by weight. If two
                // bones of weights 0.75 and 0.25 move x to 4 and 8, the sum is 3 + 2 = 5.
                position = Math3D::Vector3(position.x + w * moved.x, position.y + w * moved.y,
                                           position.z + w * moved.z);
                if (inNormal >= 0) {
                    Math3D::TransformNormal(moved, Math3D::Vector3(nrm[0], nrm[1], nrm[2]), bone);
                    normal = Math3D::Vector3(normal.x + w * moved.x, normal.y + w * moved.y,
                                             normal.z + w * moved.z);
                }
                if (inTangent >= 0) {
                    Math3D::TransformNormal(moved, Math3D::Vector3(tan[0], tan[1], tan[2]), bone);
                    tangent = Math3D::Vector3(tangent.x + w * moved.x, tangent.y + w * moved.y,
                                              tangent.z + w * moved.z);
                }
            }
        }
        write(outPosition, j, {position.x, position.y, position.z, 1.0f});
        skinnedWorldBox.AddPoint(position);
        // The input's fourth component decides whether there is a normal to write; an input of
        // fewer than four floats reads as 0 there and is passed over.
        if (inNormal >= 0 && nrm[3] > 0.0f) {
            // A weighted sum of unit vectors is usually shorter than one: (1,0,0) and (0,1,0) at
            // half weight each give (0.5,0.5,0), of length about 0.707. Hence the rescaling.
            normal.Normalize();
            write(outNormal, j, {normal.x, normal.y, normal.z, 1.0f});
        }
        if (inTangent >= 0 && tan[3] != 0.0f) {
            tangent.Normalize();
            // The tangent's fourth component is passed on unchanged, sign included, unlike the
            // normal's, which becomes 1.
            write(outTangent, j, {tangent.x, tangent.y, tangent.z, tan[3]});
        }
        if (inUV >= 0 && outUV >= 0) {
            float uv[4];
            read(inUV, j, uv);
            write(outUV, j, uv);
        }
    }
    FbxVBOMesh::UploadIndices(to, source.indices, n);
    // The world box already includes the groups skinned before this one, so after the last group
    // the local box covers them all.
    skinnedWorldBox.TransformInto(meshWorldInverse, &skinnedLocalBox);
    cpuCopies[size_t(group)] = std::move(copy);
    return true;
}

// Sets only the constants that the program resolves. Skinned groups get identity for World and its
// inverse because their palette already ends in world space; using meshWorld as well would move
// them twice.
void FbxNodeMesh::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    static const InternString kWorld("World"), kWorldInverse("WorldInverse"),
        kUseMatrixPalette("UseMatrixPalette"), kDiffuseColor("DiffuseColor"), kMatrixPalette("MatrixPalette"),
        kMatrixPaletteFirst("MatrixPalette[0]");
    const bool skinned = IsGpuSkinned(currentGroup);
    if (lookups->world.Resolve(&program, kWorld))
        program.SetMatrix(kWorld, skinned ? Math3D::Matrix() : meshWorld);
    if (lookups->worldInverse.Resolve(&program, kWorldInverse))
        program.SetMatrix(kWorldInverse, skinned ? Math3D::Matrix() : meshWorldInverse);
    Renderer::ShaderProgramImpl* impl = program.GetImpl();
    const bool bothStages = impl && impl->GetVertex() && impl->GetPixel();
    if (!bonePalette.empty() && skinned) {
        if (lookups->useMatrixPalette.Resolve(&program, kUseMatrixPalette))
            program.SetVector4(kUseMatrixPalette,
                               Math3D::Vector4(1.0f, float(bonePalette.size()), 0.0f, 0.0f));
        // Caps the upload at the array size the shader declares: a palette of 250 matrices sends
        // the first 200.
        const int n = std::min(static_cast<int>(bonePalette.size()), kMaxPaletteMatrices);
        if (lookups->matrixPalette.Resolve(&program, kMatrixPalette))
            program.SetMatrixArray(kMatrixPalette, bonePalette.data(), n);
        // The array is looked up under both names, so it is set whichever of them the program
        // knows.
        if (lookups->matrixPaletteFirst.Resolve(&program, kMatrixPaletteFirst))
            program.SetMatrixArray(kMatrixPaletteFirst, bonePalette.data(), n);
    } else if (bothStages && lookups->useMatrixPalette.Resolve(&program, kUseMatrixPalette)) {
        // Turns the palette off explicitly, since the same program may have drawn a skinned group
        // before and could still hold the 1 in x.
        program.SetVector4(kUseMatrixPalette, Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    }
    if (bothStages && lookups->diffuseColor.Resolve(&program, kDiffuseColor))
        program.SetVector4(kDiffuseColor, Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

// True as soon as one group could be drawn, by the same conditions as in Draw: a built GPU mesh
// and a material with a program.
bool FbxNodeMesh::IsVisible() {
    Scene::TransformGroup* group = GetTransformGroup();
    Mesh* mesh = GetMesh();
    if (!group || !group->transform.show.value || !mesh)
        return false;
    const bool independent = meshProperty.materialResource.GetMaterial() != nullptr;
    const int groups =
        independent ? GetGpuMeshCount() : std::min(GetGpuMeshCount(), mesh->materialIndices.GetCount());
    for (int m = 0; m < groups; ++m) {
        FbxVBOMesh* gpu = GetGpuMesh(m);
        MaterialFile* material = GetGroupMaterial(m);
        if (gpu && gpu->IsBuilt() && material && material->material.program.GetProgram())
            return true;
    }
    return false;
}

// One opaque material is enough to make the whole node count as opaque. Indices without a material
// are passed over, so a mesh where none resolves counts as transparent.
bool FbxNodeMesh::IsTransparent() {
    Mesh* mesh = GetMesh();
    SceneRoot* model = GetModel();
    if (!mesh)
        return false;
    for (int i = 0; i < mesh->materialIndices.GetCount(); ++i) {
        const int32_t index = mesh->materialIndices[i];
        MaterialFile* material = (model && index >= 0) ? model->GetMaterial(index) : nullptr;
        if (material && material->material.opacity.value >= 1.0f &&
            material->material.alphaBlending.value == 0)
            return false;
    }
    return true;
}

Geometry::BoundingBox& FbxNodeMesh::GetLocalBox(Geometry::BoundingBox& out) {
    if (cpuCopyValid) {
        out = skinnedLocalBox;
        return out;
    }
    if (Mesh* mesh = GetMesh()) {
        out = mesh->box;
        return out;
    }
    return FbxNodeBase::GetLocalBox(out);
}

// Uses the skinned box only while the mesh stands where it was skinned. Once meshWorld differs
// from copyMatrix the copy is marked invalid, which also makes GetLocalBox below fall back to the
// mesh's stored box, and that box is then moved by the new matrix.
Geometry::BoundingBox& FbxNodeMesh::GetWorldBox(Geometry::BoundingBox& out) {
    if (cpuCopyValid) {
        // During Draw the matrix is already current, because BuildMesh has refreshed it; outside
        // of Draw the node may have moved since.
        if (!inDraw)
            UpdateMeshWorld();
        if (meshWorld != copyMatrix)
            cpuCopyValid = false;
        if (cpuCopyValid) {
            out = skinnedWorldBox;
            return out;
        }
    }
    Geometry::BoundingBox local;
    GetLocalBox(local);
    if (local.IsValid() && GetTransformGroup() && GetMesh()) {
        if (!inDraw)
            UpdateMeshWorld();
        local.TransformInto(meshWorld, &out);
        return out;
    }
    out = local;
    return out;
}

bool FbxNodeMesh::CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) {
    Mesh* mesh = GetMesh();
    if (!mesh)
        return false;
    if (MaterialFile* independent = meshProperty.materialResource.GetMaterial()) {
        groups.Add(&independent->material);
        return true;
    }
    int added = 0;
    // The limit counts materials found, not groups visited, so groups without a material don't use
    // up a place.
    for (int m = 0; m < mesh->vertexBuffers.GetCount() && added < kMaxDynamicGroups; ++m) {
        if (MaterialFile* material = GetGroupMaterial(m)) {
            groups.Add(&material->material);
            ++added;
        }
    }
    return true;
}

// Reacts only to groups named "Material". An independent material is the only one saved when there
// is one; otherwise each material the mesh refers to is saved, not just the edited one. Materials
// without a path have no file and are skipped.
bool FbxNodeMesh::NotifyPropertyGroupChanged(Component::PropertyGroup* group, int code) {
    FbxNodeBase::NotifyPropertyGroupChanged(group, code);
    Mesh* mesh = GetMesh();
    if (!group || !mesh || group->name != InternString("Material"))
        return true;
    if (MaterialFile* independent = meshProperty.materialResource.GetMaterial()) {
        if (!independent->material.GetMaterialPath().IsEmpty())
            independent->SaveToOwnPath();
        return true;
    }
    SceneRoot* model = GetModel();
    if (!model)
        return true;
    for (int i = 0; i < mesh->materialIndices.GetCount(); ++i) {
        const int32_t index = mesh->materialIndices[i];
        MaterialFile* material = index >= 0 ? model->GetMaterial(index) : nullptr;
        if (material && !material->material.GetMaterialPath().IsEmpty())
            material->SaveToOwnPath();
    }
    return true;
}

// A non-empty path loads the independent material, which then takes over the properties of the
// model's first available material. An empty path releases it, so GetGroupMaterial goes back to
// the model's materials.
bool FbxNodeMesh::OnIndependentMaterialChanged(void* context, Component::TypeBase*) {
    auto* node = static_cast<FbxNodeMesh*>(context);
    PropertyFbxNodeMesh& group = node->meshProperty;
    if (group.independentMaterial.value.GetRelative().GetLength() > 0) {
        MaterialFile* loaded = group.materialResource.Load(group.independentMaterial.value);
        SceneRoot* model = node->GetModel();
        if (loaded && node->GetMesh() && model) {
            MaterialFile* first = nullptr;
            for (int i = 0; i < model->materials.GetCount() && !first; ++i)
                first = model->GetMaterial(i);
            // The path may lead to the very material found in the model, and copying it onto
            // itself is pointless.
            if (first && first != loaded)
                first->CopyPropertiesTo(*loaded);
        }
    } else if (group.materialResource.GetMaterial()) {
        group.materialResource.Release();
    }
    // GPU meshes are loaded by material path, so they are remade before the listeners hear of the
    // change.
    node->CreateGpuMeshes();
    Component::ComponentChangedCallbacks.Invoke(node);
    return true;
}

// Without an independent material the answer comes from the first group that has a material index,
// and it is null if that index leads to no material; later groups aren't tried.
PropertyMaterial* FbxNodeMesh::GetMaterialProperty() {
    Mesh* mesh = GetMesh();
    if (!mesh)
        return nullptr;
    if (MaterialFile* independent = meshProperty.materialResource.GetMaterial())
        return &independent->material;
    for (int m = 0; m < mesh->vertexBuffers.GetCount(); ++m) {
        if (m < mesh->materialIndices.GetCount()) {
            MaterialFile* material = GetGroupMaterial(m);
            return material ? &material->material : nullptr;
        }
    }
    return nullptr;
}

// Checks counts only and doesn't look the material up, so GetMaterialProperty can still return
// null after this returned true.
bool FbxNodeMesh::HasMaterialProperty() {
    Mesh* mesh = GetMesh();
    if (!mesh)
        return false;
    if (meshProperty.materialResource.GetMaterial())
        return true;
    return GetModel() && std::min(mesh->vertexBuffers.GetCount(), mesh->materialIndices.GetCount()) > 0;
}

// Writes into the material itself, so groups and nodes that draw with the same material change
// colour too.
void FbxNodeMesh::SetMaterialColor(const Math3D::Color& colour) {
    if (PropertyMaterial* material = GetMaterialProperty())
        material->diffuseColor.value = colour;
}

}  // namespace Fbx
}  // namespace Tovra
