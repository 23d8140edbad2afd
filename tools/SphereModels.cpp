#include "SphereModels.h"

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

namespace SphereModels {
namespace {

struct SphereLayout {
    float radius;
    int rings, segments;
    // Column s of the texture lies at the angle firstAngle + turn * 2 pi s / segments, measured
    // in the x-z plane from +x towards +z.
    double firstAngle, turn;
    // Normals towards the centre and triangles wound to face it.
    bool inward;
    // The converted models' mirror in z (the model flip flag).
    int flip;
};

void BuildSphere(Fbx::ModelBuilder& model, const std::string& name, const SphereLayout& layout) {
    model.GetScene().flip = layout.flip;
    Fbx::Node* body = model.AddNode(nullptr, name.c_str());
    model.AddMaterial((name + ".fmat").c_str());
    Fbx::Mesh* mesh = model.AddMesh((name + ".fmesh").c_str(), body);
    Fbx::MeshVertexBuffer* sphere = new Fbx::MeshVertexBuffer();
    Fbx::NormalElement* normals = new Fbx::NormalElement();
    Fbx::UVElement* uvs = new Fbx::UVElement();
    Fbx::TangentElement* tangents = new Fbx::TangentElement();
    const float radius = layout.radius, facing = layout.inward ? -1.0f : 1.0f;
    for (int r = 0; r <= layout.rings; ++r) {
        const double polar = M_PI * r / layout.rings;
        for (int s = 0; s <= layout.segments; ++s) {
            const double around = layout.firstAngle + layout.turn * (2.0 * M_PI * s / layout.segments);
            const Math3D::Vector3 n(static_cast<float>(std::sin(polar) * std::cos(around)),
                                    static_cast<float>(std::cos(polar)),
                                    static_cast<float>(std::sin(polar) * std::sin(around)));
            sphere->positions.Add(Math3D::Vector3(n.x * radius, n.y * radius, n.z * radius));
            normals->values.Add(Math3D::Vector3(n.x * facing, n.y * facing, n.z * facing));
            uvs->values.Add(Math3D::Vector2(static_cast<float>(s) / layout.segments,
                                            static_cast<float>(r) / layout.rings));
            // Along the texture's u.
            tangents->values.Add(Math3D::Vector4(static_cast<float>(-layout.turn * std::sin(around)), 0.0f,
                                                 static_cast<float>(layout.turn * std::cos(around)), 1.0f));
        }
    }
    const int row = layout.segments + 1;
    for (int r = 0; r < layout.rings; ++r) {
        for (int s = 0; s < layout.segments; ++s) {
            const int a = r * row + s, b = a + row;
            // Outwards: wound for the mirror in z that converted models are drawn with. Inwards
            // (no mirror): clockwise as seen from the centre.
            const int outward[6] = {a, b, a + 1, a + 1, b, b + 1};
            const int inward[6] = {a, a + 1, b, a + 1, b + 1, b};
            for (int i : layout.inward ? inward : outward)
                sphere->indices.Add(i);
        }
    }
    sphere->normalSets.Add(normals);
    sphere->uvSets.Add(uvs);
    sphere->tangentSets.Add(tangents);
    mesh->vertexBuffers.Add(sphere);
    mesh->materialIndices.Add(0);
    mesh->box = Geometry::BoundingBox(-radius, -radius, -radius, radius, radius, radius);
}

}  // namespace

// The file name keeps the spelling the panorama asks for.
bool WriteHotspotMarker(const std::string& enginedata) {
    Fbx::ModelBuilder model;
    BuildSphere(model, "hotspot_shpere001", {0.3f, 12, 16, 0.0, 1.0, false, 1});
    return model.Write(enginedata + "/panorama", "hotspot_shpere001");
}

// Radius 50, beyond the hotspot markers (10 from the centre), in the engine's own axes. Its
// texture takes an equirectangular image as a viewer inside expects it: u 0 straight behind
// (-z), a quarter to the left (-x), the middle ahead (+z), three quarters to the right (+x); the
// image's top row straight up.
void BuildPanoramaSphere(Fbx::ModelBuilder& model, const std::string& name) {
    BuildSphere(model, name, {50.0f, 32, 64, 1.5 * M_PI, -1.0, true, 0});
}

}  // namespace SphereModels
