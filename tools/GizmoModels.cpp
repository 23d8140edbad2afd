// The gizmo models are plain meshes: arrows, plane squares, the uniform-scale
// centre and flat rings, one node and one material per handle, in the
// material order the gizmo's highlight table expects. The model unit is the
// gizmo's drawing scale (0.15 per unit of view distance); the pick lines use
// 0.1, so a pick length of 1.5 is 1.0 here.
#include "GizmoModels.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Object/Fbx/Base/FbxElement.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

using namespace Tovra;
using Math3D::Vector3;

namespace GizmoModels {
namespace {

constexpr float kPickToModel = 0.1f / 0.15f;

Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Mul(const Vector3& a, float s) {
    return Vector3(a.x * s, a.y * s, a.z * s);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Triangles drawn from both sides: the gizmo is seen from every direction.
struct Shape {
    std::vector<Vector3> corners;

    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c) {
        corners.insert(corners.end(), {a, b, c, a, c, b});
    }
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A box along axis from `from` to `to` with the half width across it.
    void Bar(const Vector3& axis, const Vector3& side, const Vector3& up, float from, float to, float half) {
        const Vector3 s = Mul(side, half), u = Mul(up, half);
        Vector3 p[8];
        for (int i = 0; i < 8; ++i) {
            const Vector3 base = Mul(axis, (i & 4) ? to : from);
            p[i] = Add(Add(base, Mul(s, (i & 1) ? 1.0f : -1.0f)), Mul(u, (i & 2) ? 1.0f : -1.0f));
        }
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]]);
    }
    // A pyramid head along axis from `from` to the tip at `to`.
    void Cone(const Vector3& axis, const Vector3& side, const Vector3& up, float from, float to, float half) {
        const Vector3 base = Mul(axis, from), tip = Mul(axis, to);
        const Vector3 s = Mul(side, half), u = Mul(up, half);
        const Vector3 c[4] = {Add(Add(base, s), u), Add(Add(base, Mul(s, -1)), u),
                              Add(Add(base, Mul(s, -1)), Mul(u, -1)), Add(Add(base, s), Mul(u, -1))};
        for (int i = 0; i < 4; ++i)
            Triangle(c[i], c[(i + 1) % 4], tip);
        Quad(c[0], c[1], c[2], c[3]);
    }
    // A flat band of the given radius and width in the plane of a and b.
    void Ring(const Vector3& a, const Vector3& b, float radius, float halfWidth, int segments) {
        for (int i = 0; i < segments; ++i) {
            const double t0 = 2.0 * M_PI * i / segments, t1 = 2.0 * M_PI * (i + 1) / segments;
            const Vector3 d0 = Add(Mul(a, float(std::cos(t0))), Mul(b, float(std::sin(t0))));
            const Vector3 d1 = Add(Mul(a, float(std::cos(t1))), Mul(b, float(std::sin(t1))));
            Quad(Mul(d0, radius - halfWidth), Mul(d1, radius - halfWidth), Mul(d1, radius + halfWidth),
                 Mul(d0, radius + halfWidth));
        }
    }
};

// The triangles as one vertex buffer of the mesh, with the elements the forward shaders read.
void AddShape(Fbx::ModelBuilder& model, Fbx::Node* node, const std::string& name, const Shape& shape,
              int32_t material) {
    Fbx::Mesh* mesh = model.AddMesh((name + ".fmesh").c_str(), node);
    auto* buffer = new Fbx::MeshVertexBuffer();
    auto* normals = new Fbx::NormalElement();
    auto* uvs = new Fbx::UVElement();
    auto* tangents = new Fbx::TangentElement();
    for (size_t i = 0; i + 2 < shape.corners.size(); i += 3) {
        const Vector3& a = shape.corners[i];
        const Vector3& b = shape.corners[i + 1];
        const Vector3& c = shape.corners[i + 2];
        Vector3 n = Cross(Add(b, Mul(a, -1)), Add(c, Mul(a, -1)));
        n.Normalize();
        Vector3 t = Add(b, Mul(a, -1));
        t.Normalize();
        for (const Vector3* p : {&a, &b, &c}) {
            buffer->indices.Add(buffer->positions.GetCount());
            buffer->positions.Add(*p);
            normals->values.Add(n);
            uvs->values.Add(Math3D::Vector2(0.5f, 0.5f));
            tangents->values.Add(Math3D::Vector4(t.x, t.y, t.z, 1.0f));
            mesh->box.AddPoint(*p);
        }
    }
    buffer->normalSets.Add(normals);
    buffer->uvSets.Add(uvs);
    buffer->tangentSets.Add(tangents);
    mesh->vertexBuffers.Add(buffer);
    mesh->materialIndices.Add(material);
}

void AddMaterial(Fbx::ModelBuilder& model, const std::string& name, const char* texture) {
    Resource::MaterialFile* material = model.AddMaterial((name + ".fmat").c_str());
    material->material.textureDiffuse.value.SetText(texture);
    // Lit from every side: the handles read the same whichever way they face the light.
    material->material.ambientColorRate.value = 0.7f;
    // Stored as a scene material would be; the gizmo turns fog off where it draws over the scene.
    material->material.fog.value = true;
}

struct Axis {
    const char* name;
    Vector3 direction, side, up;
};
// +X, -X, +Y, -Y, +Z, -Z: the arrow materials 0 to 5.
const Axis kAxes[6] = {
    {"AxisXP", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {"AxisXN", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"AxisYP", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {"AxisYN", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"AxisZP", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {"AxisZN", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};
const char* const kAxisTextures[6] = {"red.png", "red.png", "green.png", "green.png", "blue.png", "blue.png"};

struct Plane {
    const char* name;
    Vector3 a, b;
};
// The plane materials in the order of the highlight table.
const Plane kPlanes[12] = {
    {"PlaneXPYP", {1, 0, 0}, {0, 1, 0}},   {"PlaneXNYP", {-1, 0, 0}, {0, 1, 0}},
    {"PlaneYPZP", {0, 1, 0}, {0, 0, 1}},   {"PlaneYPZN", {0, 1, 0}, {0, 0, -1}},
    {"PlaneXPYN", {1, 0, 0}, {0, -1, 0}},  {"PlaneXNYN", {-1, 0, 0}, {0, -1, 0}},
    {"PlaneYNZP", {0, -1, 0}, {0, 0, 1}},  {"PlaneYNZN", {0, -1, 0}, {0, 0, -1}},
    {"PlaneXPZP", {1, 0, 0}, {0, 0, 1}},   {"PlaneXPZN", {1, 0, 0}, {0, 0, -1}},
    {"PlaneXNZN", {-1, 0, 0}, {0, 0, -1}}, {"PlaneXNZP", {-1, 0, 0}, {0, 0, 1}},
};

bool WriteColour(const std::string& folder, const char* name, uint8_t r, uint8_t g, uint8_t b) {
    TexImage::TextureImagePNG png;
    if (!png.Create(4, 4, 32, 6))
        return false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            png.SetPixelRGBA(x, y, r, g, b, 255);
    FileIO::Path path;
    path.SetAbsolute((folder + "/" + name).c_str());
    path.GetFolder().CreateFolders();
    return png.Save(path, BasicType::String("png"));
}

bool WriteColours(const std::string& folder) {
    return WriteColour(folder, "red.png", 230, 40, 40) && WriteColour(folder, "green.png", 40, 210, 40) &&
           WriteColour(folder, "blue.png", 50, 80, 240) && WriteColour(folder, "yellow.png", 240, 220, 60) &&
           WriteColour(folder, "grey.png", 170, 170, 170);
}

// Built in the engine's own axes, like the handles' pick lines: drawn without the converted
// models' mirror in z, so that the Z handles show where they are picked.
void NameModel(Fbx::ModelBuilder& model, const char* name) {
    model.GetScene().root.name.AssignText(name);
    model.GetScene().flip = 0;
}

// Arrows: a bar with a pyramid head (move) or a cube end (scale).
void AddArrows(Fbx::ModelBuilder& model, bool cubeEnds) {
    for (const Axis& axis : kAxes)
        AddMaterial(model, axis.name, kAxisTextures[&axis - kAxes]);
    for (const Axis& axis : kAxes) {
        Fbx::Node* node = model.AddNode(nullptr, axis.name);
        Shape shape;
        shape.Bar(axis.direction, axis.side, axis.up, 0.06f, 0.82f, 0.015f);
        if (cubeEnds)
            shape.Bar(axis.direction, axis.side, axis.up, 0.82f, 0.94f, 0.06f);
        else
            shape.Cone(axis.direction, axis.side, axis.up, 0.78f, 1.0f, 0.06f);
        AddShape(model, node, axis.name, shape, static_cast<int32_t>(&axis - kAxes));
    }
}

bool WriteMove(const std::string& folder) {
    Fbx::ModelBuilder model;
    NameModel(model, "Gizmo_T");
    AddArrows(model, false);
    for (const Plane& plane : kPlanes)
        AddMaterial(model, plane.name, "yellow.png");
    const float edge = 0.5f * kPickToModel;
    for (const Plane& plane : kPlanes) {
        Fbx::Node* node = model.AddNode(nullptr, plane.name);
        Shape shape;
        shape.Quad(Vector3(), Mul(plane.a, edge), Add(Mul(plane.a, edge), Mul(plane.b, edge)),
                   Mul(plane.b, edge));
        AddShape(model, node, plane.name, shape, 6 + static_cast<int32_t>(&plane - kPlanes));
    }
    return WriteColours(folder) && model.Write(folder, "Gizmo_T");
}

bool WriteScale(const std::string& folder) {
    Fbx::ModelBuilder model;
    NameModel(model, "Gizmo_S");
    AddArrows(model, true);
    AddMaterial(model, "Uniform", "grey.png");
    for (const Plane& plane : kPlanes)
        AddMaterial(model, plane.name, "yellow.png");
    Fbx::Node* uniform = model.AddNode(nullptr, "Uniform");
    Shape centre;
    centre.Bar(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), -0.07f, 0.07f, 0.07f);
    AddShape(model, uniform, "Uniform", centre, 6);
    const float inner = 0.65f * kPickToModel, outer = 1.15f * kPickToModel;
    for (const Plane& plane : kPlanes) {
        Fbx::Node* node = model.AddNode(nullptr, plane.name);
        Shape shape;
        shape.Quad(Mul(plane.a, inner), Mul(plane.a, outer), Mul(plane.b, outer), Mul(plane.b, inner));
        AddShape(model, node, plane.name, shape, 7 + static_cast<int32_t>(&plane - kPlanes));
    }
    return WriteColours(folder) && model.Write(folder, "Gizmo_S");
}

bool WriteRotate(const std::string& folder) {
    Fbx::ModelBuilder model;
    NameModel(model, "Gizmo_R");
    // Materials: ring about Y, about X, about Z, the view ring, the free-rotation sphere.
    AddMaterial(model, "RingY", "green.png");
    AddMaterial(model, "RingX", "red.png");
    AddMaterial(model, "RingZ", "blue.png");
    AddMaterial(model, "RingView", "grey.png");
    AddMaterial(model, "Sphere", "grey.png");
    const float ring = 1.1f * kPickToModel, view = 1.5f * kPickToModel;
    struct RingNode {
        const char* name;
        Vector3 a, b;
        float radius;
        int32_t material;
    };
    const RingNode rings[4] = {
        {"AxisX", {0, 1, 0}, {0, 0, 1}, ring, 1},
        {"AxisY", {0, 0, 1}, {1, 0, 0}, ring, 0},
        {"AxisZ", {1, 0, 0}, {0, 1, 0}, ring, 2},
        {"ViewAxis", {1, 0, 0}, {0, 1, 0}, view, 3},
    };
    for (const RingNode& r : rings) {
        Fbx::Node* node = model.AddNode(nullptr, r.name);
        Shape shape;
        shape.Ring(r.a, r.b, r.radius, 0.018f, 120);
        AddShape(model, node, r.name, shape, r.material);
    }
    Fbx::Node* sphere = model.AddNode(nullptr, "Sphere");
    Shape centre;
    centre.Bar(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), -0.04f, 0.04f, 0.04f);
    AddShape(model, sphere, "Sphere", centre, 4);
    return WriteColours(folder) && model.Write(folder, "Gizmo_R");
}

}  // namespace

bool Write(const std::string& enginedata) {
    return WriteMove(enginedata + "/Gizmo_T") && WriteScale(enginedata + "/Gizmo_S") &&
           WriteRotate(enginedata + "/Gizmo_R");
}

}  // namespace GizmoModels
