// A latitude-longitude sphere of radius 50 around the origin, wound to face its centre and built
// in the engine's own axes (no mirror in z). Its texture coordinates take an equirectangular
// image as a viewer inside expects it: the image's middle column straight ahead (+z), its right
// quarter to the right (+x), its top row straight up.
#include "PanoramaSphereModel.h"

#include <cmath>

#include "Geometry/BoundingBox.h"
#include "Object/Fbx/Base/FbxElement.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

using namespace Tovra;

namespace PanoramaSphereModel {

bool Write(const std::string& folder, const std::string& name) {
    // Beyond the hotspot markers, which stand 10 from the centre.
    const float radius = 50.0f;
    const int rings = 32, segments = 64;
    Fbx::ModelBuilder model;
    model.GetScene().flip = 0;
    Fbx::Node* body = model.AddNode(nullptr, name.c_str());
    model.AddMaterial((name + ".fmat").c_str());
    Fbx::Mesh* mesh = model.AddMesh((name + ".fmesh").c_str(), body);
    auto* sphere = new Fbx::MeshVertexBuffer();
    auto* normals = new Fbx::NormalElement();
    auto* uvs = new Fbx::UVElement();
    auto* tangents = new Fbx::TangentElement();
    for (int r = 0; r <= rings; ++r) {
        const double polar = M_PI * r / rings;
        for (int s = 0; s <= segments; ++s) {
            // From straight behind (-z), through the left, ahead and the right, back to behind.
            const double around = 2.0 * M_PI * s / segments - M_PI;
            const Math3D::Vector3 out(static_cast<float>(std::sin(polar) * std::sin(around)),
                                      static_cast<float>(std::cos(polar)),
                                      static_cast<float>(std::sin(polar) * std::cos(around)));
            sphere->positions.Add(Math3D::Vector3(out.x * radius, out.y * radius, out.z * radius));
            // Seen from inside: the normals point at the centre.
            normals->values.Add(Math3D::Vector3(-out.x, -out.y, -out.z));
            uvs->values.Add(Math3D::Vector2(static_cast<float>(s) / segments, static_cast<float>(r) / rings));
            tangents->values.Add(Math3D::Vector4(static_cast<float>(std::cos(around)), 0.0f,
                                                 static_cast<float>(-std::sin(around)), 1.0f));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s, b = a + row;
            // Clockwise as seen from the centre.
            const int quad[6] = {a, a + 1, b, a + 1, b + 1, b};
            for (int i : quad)
                sphere->indices.Add(i);
        }
    }
    sphere->normalSets.Add(normals);
    sphere->uvSets.Add(uvs);
    sphere->tangentSets.Add(tangents);
    mesh->vertexBuffers.Add(sphere);
    mesh->materialIndices.Add(0);
    mesh->box = Geometry::BoundingBox(-radius, -radius, -radius, radius, radius, radius);
    return model.Write(folder, name);
}

}  // namespace PanoramaSphereModel
