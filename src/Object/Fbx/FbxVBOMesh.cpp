/*
 * Turns one vertex buffer of a mesh into interleaved vertices and indices for a material's shader
 * program. Create loads both resources and calls Build, which lets BindAttributes allocate the
 * storage and fill the inputs table, then writes the vertices and passes the triangles to
 * UploadIndices. ReleaseDeviceObjects clears the buffer but keeps the resources and the buffer
 * index, so RestoreDeviceObjects can simply build again. Load and InstallLoader offer the same
 * path to a resource pool.
 */
#include "Object/Fbx/FbxVBOMesh.h"

#include <algorithm>
#include <vector>

#include "Object/Fbx/Base/FbxMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/ResourceFbxPools.h"
#include "foundation/InternString.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;
using Renderer::VertexBufferImpl;

namespace {

// The order must match the Input enum, because BindAttributes uses the enum value as index into
// this table. A new input needs its name at the same position.
const InternString* FbxVBOInputNames() {
    static const InternString names[FbxVBOMesh::InputCount] = {
        InternString("Position"), InternString("Normal"),      InternString("UV"),
        InternString("UV2"),      InternString("UV3"),         InternString("UV4"),
        InternString("Tangent"),  InternString("Diffuse"),     InternString("EdgeNormal"),
        InternString("Weight"),   InternString("PaletteIndex")};
    return names;
}

// Writes at most four floats, and never more than the program declared for
// the input, so a narrower input leaves its neighbour alone.
void WriteFbxVBOInput(VertexBufferImpl& impl, int access, int vertex, const float (&value)[4]) {
    // An input the program lacks has index -1, so callers may pass an entry of inputs without
    // testing it.
    if (access < 0)
        return;
    const Renderer::ShaderAttributeAccess& a = impl.accesses[size_t(access)];
    const int floats = std::min(4, static_cast<int>(a.size));
    // Offsets count floats, not bytes. With 12 floats per vertex, vertex 2 and offset 3, writing
    // starts at float 27; an input of size 2 then fills floats 27 and 28 only.
    float* at = impl.vertices.data() + size_t(vertex) * size_t(impl.floatsPerVertex) + size_t(a.offset);
    for (int k = 0; k < floats; ++k)
        at[k] = value[k];
}

// The value of a layer element at vertex, or false when the element is shorter.
template <class Element>
const Element* ElementValue(const DataCollection::InstanceArray<Element*>& sets, int set, int vertex) {
    // Only upper bounds are tested, so set and vertex must not be negative. A non-null result
    // means that values[vertex] can be read.
    if (set >= sets.GetCount() || !sets[set] || vertex >= sets[set]->values.GetCount())
        return nullptr;
    return sets[set];
}

}  // namespace

FbxVBOMesh::FbxVBOMesh() {
    // Marks all inputs as absent until BindAttributes looks them up.
    std::fill(inputs, inputs + InputCount, -1);
    bounds.Reset();
}

FbxVBOMesh::~FbxVBOMesh() {
    if (vertexBuffer.GetImpl())
        vertexBuffer.GetImpl()->Clear();
    mesh.Release();
    material.Release();
}

bool FbxVBOMesh::Create(const FileIO::Path& materialPath, const FileIO::Path& meshPath, int32_t index) {
    material.Load(materialPath);
    mesh.Load(meshPath);
    // Must be stored before Build, which reads it, and is kept for later rebuilds.
    bufferIndex = index;
    return Build();
}

// A layout without vertices counts as not built. The const_cast only serves to reach the impl,
// which is read and not changed.
bool FbxVBOMesh::IsBuilt() const {
    const VertexBufferImpl* impl = const_cast<Renderer::VertexBuffer&>(vertexBuffer).GetImpl();
    return impl && impl->laidOut && !impl->vertices.empty();
}

bool FbxVBOMesh::BindAttributes(Renderer::ShaderProgram* program, int vertexCount) {
    VertexBufferImpl* impl = vertexBuffer.GetImpl();
    // Clearing comes before the program test, so a null program leaves an empty buffer rather than
    // the old vertices.
    impl->Clear();
    if (!program)
        return false;
    // The program comes before Allocate because its layout decides how many floats a vertex takes;
    // the input indices are looked up in that same layout.
    vertexBuffer.SetProgram(program);
    impl->Allocate(vertexCount);
    const InternString* names = FbxVBOInputNames();
    for (int i = 0; i < InputCount; ++i)
        inputs[i] = impl->IndexOf(names[i]);
    return true;
}

bool FbxVBOMesh::Build() {
    Resource::MaterialFile* file = material.GetMaterial();
    Mesh* source = mesh.GetMesh();
    // These checks, and the program check below, run before anything is cleared, so a Build that
    // fails here leaves earlier vertices and bounds as they were.
    if (!file || !source || bufferIndex < 0 || bufferIndex >= source->vertexBuffers.GetCount() ||
        !source->vertexBuffers[bufferIndex])
        return false;
    Renderer::ShaderProgram* program = file->material.program.GetProgram();
    if (!program)
        return false;
    const MeshVertexBuffer& buffer = *source->vertexBuffers[bufferIndex];
    bounds.Reset();
    const int n = buffer.GetVertexCount();
    BindAttributes(program, n);
    VertexBufferImpl& impl = *vertexBuffer.GetImpl();
    // The program is known to be non-null here, so this catches a buffer that got no storage, such
    // as one with zero vertices.
    if (impl.vertices.empty())
        return false;

    // Skinning data is written only when the program takes both weights and palette indices and
    // the mesh has weights; one input alone is not enough.
    const bool skinned =
        inputs[InputWeight] >= 0 && inputs[InputPaletteIndex] >= 0 && buffer.blendWeights.GetCount() > 0;
    const int uvInputs[4] = {inputs[InputUV], inputs[InputUV2], inputs[InputUV3], inputs[InputUV4]};
    for (int i = 0; i < n; ++i) {
        const Math3D::Vector3& p = buffer.positions[i];
        // With w = 1 a 4x4 matrix applies its translation to the position.
        WriteFbxVBOInput(impl, inputs[InputPosition], i, {p.x, p.y, p.z, 1.0f});
        bounds.AddPoint(p);
        if (skinned) {
            // A short weight array gives the missing vertices no influence.
            if (i < buffer.blendWeights.GetCount()) {
                const BlendWeight& w = buffer.blendWeights[i];
                WriteFbxVBOInput(impl, inputs[InputWeight], i,
                                 {w.weights[0], w.weights[1], w.weights[2], w.weights[3]});
                WriteFbxVBOInput(impl, inputs[InputPaletteIndex], i,
                                 {float(w.paletteIndices[0]), float(w.paletteIndices[1]),
                                  float(w.paletteIndices[2]), float(w.paletteIndices[3])});
            }
        }
        for (int set = 0; set < 4; ++set) {
            if (uvInputs[set] < 0)
                continue;
            const UVElement* uv = ElementValue(buffer.uvSets, set, i);
            if (!uv) {
                // A missing or too short set is written as four zeros, which differs from real
                // coordinates, where z or w is 1.
                WriteFbxVBOInput(impl, uvInputs[set], i, {0.0f, 0.0f, 0.0f, 0.0f});
                continue;
            }
            const Math3D::Vector2& t = uv->values[i];
            // The fourth set carries its 1 in z instead of w: (0.25, 0.5) becomes (0.25, 0.5, 1,
            // 0) here and (0.25, 0.5, 0, 1) in sets 0 to 2. A two-float input receives the same
            // values either way.
            if (set == 3)
                WriteFbxVBOInput(impl, uvInputs[set], i, {t.x, t.y, 1.0f, 0.0f});
            else
                WriteFbxVBOInput(impl, uvInputs[set], i, {t.x, t.y, 0.0f, 1.0f});
        }
        if (inputs[InputNormal] >= 0) {
            const NormalElement* normal = ElementValue(buffer.normalSets, 0, i);
            if (normal) {
                const Math3D::Vector3& v = normal->values[i];
                // w tells the cases apart: 1 for a normal from the mesh, 0 for a missing one.
                WriteFbxVBOInput(impl, inputs[InputNormal], i, {v.x, v.y, v.z, 1.0f});
            } else {
                WriteFbxVBOInput(impl, inputs[InputNormal], i, {0.0f, 0.0f, 0.0f, 0.0f});
            }
        }
        if (inputs[InputTangent] >= 0) {
            const TangentElement* tangent = ElementValue(buffer.tangentSets, 0, i);
            if (tangent) {
                const Math3D::Vector4& v = tangent->values[i];
                WriteFbxVBOInput(impl, inputs[InputTangent], i, {v.x, v.y, v.z, v.w});
            } else {
                WriteFbxVBOInput(impl, inputs[InputTangent], i, {0.0f, 0.0f, 0.0f, 0.0f});
            }
        }
        // No test is needed here, since WriteFbxVBOInput returns at once on -1.
        WriteFbxVBOInput(impl, inputs[InputDiffuse], i, {0.0f, 0.0f, 0.0f, 0.0f});
    }

    UploadIndices(impl, buffer.indices, n);
    return true;
}

bool FbxVBOMesh::UploadIndices(VertexBufferImpl& impl,
                               const DataCollection::Array<int32_t, const int32_t&>& indices,
                               int vertexCount) {
    // A triangle naming a vertex the buffer lacks is left out; a trailing partial triangle too.
    std::vector<uint32_t> kept;
    kept.reserve(static_cast<size_t>(indices.GetCount()));
    // Seven indices give triangles at t = 0 and t = 3; at t = 6 the test 8 < 7 fails and the
    // seventh index is dropped.
    for (int t = 0; t + 2 < indices.GetCount(); t += 3) {
        const int32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        kept.push_back(uint32_t(a));
        kept.push_back(uint32_t(b));
        kept.push_back(uint32_t(c));
    }
    const int count = static_cast<int>(kept.size());
    // The width follows the vertex count, not the largest index in use. Kept indices are below
    // vertexCount, so with at most 32766 vertices the highest is 32765 and the narrowing below
    // loses nothing.
    if (vertexCount >= kWideIndexVertexCount)
        return impl.UploadIndices32(count, kept.data());
    std::vector<uint16_t> narrow(kept.begin(), kept.end());
    return impl.UploadIndices16(count, narrow.data());
}

bool FbxVBOMesh::ReleaseDeviceObjects() {
    vertexBuffer.GetImpl()->Clear();
    return true;
}

bool FbxVBOMesh::RestoreDeviceObjects() {
    // Works from the material, mesh and buffer index that ReleaseDeviceObjects kept. The outcome
    // shows through IsBuilt, not through the return value.
    Build();
    return true;
}

// On success the caller receives the new object; on failure it is deleted here, so no half-built
// mesh gets out.
FbxVBOMesh* FbxVBOMesh::Load(const FileIO::Path& materialPath, const FileIO::Path& meshPath, int32_t index) {
    auto* created = new FbxVBOMesh();
    if (created->Create(materialPath, meshPath, index))
        return created;
    delete created;
    return nullptr;
}

namespace {
void DestroyFbxVBOMesh(FbxVBOMesh* object) {
    delete object;
}
}  // namespace

// Installs Load together with the matching delete function. The test makes repeated calls
// harmless.
void FbxVBOMesh::InstallLoader() {
    if (!Resource::ResourceFbxVBOMeshPool::kind.IsInstalled())
        Resource::ResourceFbxVBOMeshPool::kind.Install(&FbxVBOMesh::Load, &DestroyFbxVBOMesh);
}

}  // namespace Fbx
}  // namespace Tovra
