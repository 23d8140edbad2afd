/*
 * Turns a raw mesh and a material into an interleaved vertex buffer for the material's shader
 * program. Both load functions fetch the two resources and call Rebuild, which takes over a
 * matching shared buffer, fills a new one or rewrites the one it has. RebuildInto does the
 * writing: it passes each stream through WriteAttribute, checks the indices and uploads.
 * InstallLoaders lets the two vertex pools create and delete these sets.
 */
#include "Resource/VerticesFormatted.h"

#include <algorithm>
#include <cstdint>

#include "Resource/Material/MaterialFile.h"
#include "Resource/RawMesh.h"
#include "Resource/ResourceVerticesPools.h"
#include "Resource/VertexBufferShare.h"
#include "foundation/InternString.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Resource {

using BasicType::InternString;
using Renderer::VertexBufferImpl;

namespace {

// Writes Count values of every vertex into one attribute, each only when it
// differs; values stays null for zeros. Never more floats than the program
// declares for the attribute.
template <int Count, class Values>
void WriteAttribute(VertexBufferImpl& impl, int access, int vertices, Values values) {
    // Offset and stride count floats, not bytes: with 12 floats per vertex and an offset of 3,
    // vertex 2 starts at float 27.
    const Renderer::ShaderAttributeAccess& a = impl.accesses[size_t(access)];
    // An attribute declared with 2 floats takes the first two of Count = 4. One declared larger
    // than Count keeps what its remaining floats held.
    const int floats = std::min(Count, static_cast<int>(a.size));
    const size_t stride = size_t(impl.floatsPerVertex);
    float* at = impl.vertices.data() + size_t(a.offset);
    // A select rather than a branch: which floats change is no pattern to predict.
    const auto write = [](float* to, const float* v, int n) {
        for (int k = 0; k < n; ++k)
            to[k] = to[k] != v[k] ? v[k] : to[k];
    };
    for (int i = 0; i < vertices; ++i, at += stride) {
        float v[Count] = {};
        values(i, v);
        // The whole count, the usual case, as a constant: the values stay in registers.
        if (floats == Count)
            write(at, v, Count);
        else
            write(at, v, floats);
    }
}

VerticesFormatted* LoadByFiles(const Path& materialPath, const Path& meshPath) {
    VerticesFormatted* vertices = new VerticesFormatted();
    if (vertices->LoadFiles(materialPath, meshPath))
        return vertices;
    delete vertices;
    return nullptr;
}

VerticesFormatted* LoadByObject(const Path& meshPath, MaterialFile* materialObject) {
    VerticesFormatted* vertices = new VerticesFormatted();
    if (vertices->LoadWithMaterial(materialObject, meshPath))
        return vertices;
    delete vertices;
    return nullptr;
}

void Destroy(VerticesFormatted* vertices) {
    delete vertices;
}

}  // namespace

VerticesFormatted::VerticesFormatted() {}

// Clears the buffer only as its last holder; with a higher use count other sets still draw from
// it, and only this reference is dropped.
VerticesFormatted::~VerticesFormatted() {
    // The buffer goes before the mesh: a shared buffer is found by its mesh's address.
    if (buffer.impl && buffer.impl.use_count() == 1)
        buffer.impl->Clear();
    buffer.impl.reset();
    mesh.Release();
    // A pooled material goes back only while its pool lives; the handle checks.
    material.Release();
}

bool VerticesFormatted::LoadFiles(const Path& materialFile, const Path& meshFile) {
    // The results of the two loads are not tested here, because Rebuild fails when either the mesh
    // or the material is missing.
    mesh.Load(meshFile);
    material.Load(materialFile);
    if (!Rebuild())
        return false;
    materialPath = materialFile;
    meshPath = meshFile;
    return true;
}

bool VerticesFormatted::LoadWithMaterial(MaterialFile* materialObject, const Path& meshFile) {
    mesh.Load(meshFile);
    material.Attach(materialObject);
    if (!Rebuild())
        return false;
    // Only the mesh path is recorded, since the material came as an object and not from a path.
    meshPath = meshFile;
    return true;
}

bool VerticesFormatted::Rebuild() {
    RawMesh* raw = mesh.GetMesh();
    MaterialFile* file = material.GetMaterial();
    if (!raw || !file)
        return false;
    // This refers to the buffer held on entry. Once buffer.impl is replaced below it must not be
    // used again, which is why that branch returns at once.
    VertexBufferImpl& impl = *buffer.GetImpl();
    const int n = raw->positions.GetCount();
    Renderer::ShaderProgram* program = file->material.program.GetProgram();
    // First use: nothing is laid out or allocated yet, so a buffer of another set may still be
    // taken instead.
    if (program && !impl.laidOut && impl.vertexCount == 0) {
        // The program is set before the search, because Find compares the attribute layout in impl
        // with those on record.
        buffer.SetProgram(program);
        if (std::shared_ptr<VertexBufferImpl> built = VertexBufferShare::Find(raw, impl)) {
            // A recorded buffer was filled and uploaded before it was offered, so nothing needs
            // writing.
            buffer.impl = std::move(built);
            return true;
        }
        impl.Allocate(n);
        if (!impl.laidOut || !RebuildInto(*raw, impl))
            return false;
        // Offered only after RebuildInto succeeded, so a buffer whose first fill failed is not
        // handed to other sets.
        VertexBufferShare::Remember(raw, buffer.impl);
        return true;
    }
    if (!impl.laidOut)
        return false;
    // Later calls rewrite the same buffer in place; if it is shared, its other holders see the new
    // contents too.
    return RebuildInto(*raw, impl);
}

bool VerticesFormatted::RebuildInto(const RawMesh& mesh, VertexBufferImpl& impl) {
    const RawMesh* raw = &mesh;
    const int n = raw->positions.GetCount();
    // The buffer keeps the size of its first allocation; a mesh that grew since
    // is cut to it rather than written past the end.
    const int count = std::min(n, static_cast<int>(impl.vertexCount));

    static const InternString kPosition("Position"), kNormal("Normal"), kTangent("Tangent"), kUV("UV"),
        kDiffuse("Diffuse");
    // A negative index means the program does not declare the attribute, and its stream is then
    // skipped.
    const int position = impl.IndexOf(kPosition);
    const int normal = impl.IndexOf(kNormal);
    const int tangent = impl.IndexOf(kTangent);
    const int uv = impl.IndexOf(kUV);
    const int diffuse = impl.IndexOf(kDiffuse);
    if (position >= 0) {
        WriteAttribute<3>(impl, position, count, [&](int i, float* v) {
            const Vector3& p = raw->positions[i];
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
        });
    }
    auto directions = [&](int access, const DataCollection::Array<Vector3>& stream) {
        if (access < 0)
            return;
        // The length is compared with the mesh's own n, not with the cut count. As count is at
        // most n, stream[i] stays in range for a whole stream.
        const bool whole = stream.GetCount() == n;
        WriteAttribute<4>(impl, access, count, [&](int i, float* v) {
            if (!whole) {
                v[0] = v[1] = v[2] = v[3] = 0.0f;
                return;
            }
            const Vector3& d = stream[i];
            // The fourth float is 1 for real data and 0 for a missing stream, so the two differ
            // even where the direction itself is zero.
            v[0] = d.x, v[1] = d.y, v[2] = d.z, v[3] = 1.0f;
        });
    };
    directions(normal, raw->normals);
    directions(tangent, raw->tangents);
    if (uv >= 0) {
        const bool whole = raw->uvs.GetCount() == n;
        WriteAttribute<4>(impl, uv, count, [&](int i, float* v) {
            if (!whole) {
                v[0] = v[1] = v[2] = v[3] = 0.0f;
                return;
            }
            v[0] = raw->uvs[i].x, v[1] = raw->uvs[i].y, v[2] = 0.0f, v[3] = 1.0f;
        });
    }
    if (diffuse >= 0) {
        const bool whole = raw->colours.GetCount() == n;
        WriteAttribute<4>(impl, diffuse, count, [&](int i, float* v) {
            if (!whole) {
                v[0] = v[1] = v[2] = v[3] = 0.0f;
                return;
            }
            const Color& c = raw->colours[i];
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
        });
    }

    // Indices that name a vertex the buffer lacks would send the draw past it.
    auto inside = [&](const auto& indices) {
        for (const auto index : indices) {
            // Widening to 64 bits lets one test serve signed and unsigned indices. With count =
            // 100, index 99 passes while 100 and -1 fail.
            if (static_cast<int64_t>(index) < 0 || static_cast<int64_t>(index) >= count)
                return false;
        }
        return true;
    };
    // 32-bit indices win when the mesh has both kinds; with neither, the vertices are uploaded
    // without indices. A bad index returns false after impl.vertices was changed but before the
    // upload call.
    if (raw->indices32.GetCount() > 0) {
        if (!inside(raw->indices32))
            return false;
        impl.UploadIndices32(raw->indices32.GetCount(),
                             reinterpret_cast<const uint32_t*>(raw->indices32.GetData()));
    } else if (raw->indices16.GetCount() == 0) {
        impl.Upload(count);
    } else {
        if (!inside(raw->indices16))
            return false;
        impl.UploadIndices16(raw->indices16.GetCount(), raw->indices16.GetData());
    }
    return true;
}

void VerticesFormatted::InstallLoaders() {
    // Each pool is checked by itself, so one may keep other loaders while the second gets these.
    if (!ResourceVerticesMaterialFilePool::kind.IsInstalled())
        ResourceVerticesMaterialFilePool::kind.Install(&LoadByFiles, &Destroy);
    if (!ResourceVerticesMaterialPool::kind.IsInstalled())
        ResourceVerticesMaterialPool::kind.Install(&LoadByObject, &Destroy);
}

}  // namespace Resource
}  // namespace Tovra
