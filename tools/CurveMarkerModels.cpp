// The diamond is an octahedron of unit radius, one node, one mesh and one
// material; the editors scale it (0.15 for keys, 0.1 for tangents) and set
// the material's colour themselves, so the material carries no texture.
#include "CurveMarkerModels.h"

#include "Object/Fbx/Base/FbxElement.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

using namespace Tovra;
using Math3D::Vector3;

namespace CurveMarkerModels {
namespace {

Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void AddDiamondMesh(Fbx::ModelBuilder& model, Fbx::Node* node) {
    Fbx::Mesh* mesh = model.AddMesh("Diamond.fmesh", node);
    auto* buffer = new Fbx::MeshVertexBuffer();
    auto* normals = new Fbx::NormalElement();
    auto* uvs = new Fbx::UVElement();
    auto* tangents = new Fbx::TangentElement();
    const Vector3 top(0, 1, 0), bottom(0, -1, 0);
    const Vector3 ring[4] = {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(-1, 0, 0), Vector3(0, 0, -1)};
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = ring[i];
        const Vector3& b = ring[(i + 1) % 4];
        // Outward winding for both halves.
        const Vector3 faces[2][3] = {{top, b, a}, {bottom, a, b}};
        for (const auto& face : faces) {
            Vector3 n = Cross(Sub(face[1], face[0]), Sub(face[2], face[0]));
            n.Normalize();
            Vector3 t = Sub(face[1], face[0]);
            t.Normalize();
            for (const Vector3& p : face) {
                buffer->indices.Add(buffer->positions.GetCount());
                buffer->positions.Add(p);
                normals->values.Add(n);
                uvs->values.Add(Math3D::Vector2(0.5f, 0.5f));
                tangents->values.Add(Math3D::Vector4(t.x, t.y, t.z, 1.0f));
                mesh->box.AddPoint(p);
            }
        }
    }
    buffer->normalSets.Add(normals);
    buffer->uvSets.Add(uvs);
    buffer->tangentSets.Add(tangents);
    mesh->vertexBuffers.Add(buffer);
    mesh->materialIndices.Add(0);
}

}  // namespace

bool Write(const std::string& enginedata) {
    Fbx::ModelBuilder model;
    model.GetScene().root.name.AssignText("Diamond");
    Resource::MaterialFile* material = model.AddMaterial("Diamond.fmat");
    // Lit from every side: the marker reads the same whichever way it faces the light.
    material->material.ambientColorRate.value = 1.0f;
    AddDiamondMesh(model, model.AddNode(nullptr, "Diamond"));
    return model.Write(enginedata + "/model", "Diamond");
}

}  // namespace CurveMarkerModels
