#pragma once
// A drawable for trying a shader pair in a scene: a unit quad drawn with the vertex and pixel
// shaders its group names and one texture bound to "TextureDiffuse", with fixed device states
// and no material file. The vertex layout is made once, for the first program it draws with.
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Object/ShaderTester/PropertyShaderTester.h"
#include "Scene/DrawableComponent.h"
#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Scene {

class ShaderTester : public DrawableComponent {
public:
    static constexpr int kRecordVersion = 1;

    ShaderTester();
    ~ShaderTester() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Applies the group, then builds the mesh.
    void OnLoaded() override;
    // Nothing but the selection boxes without a program; true once placed by a group.
    bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;
    // "UseMatrixPalette" = (0, 0, 0, 0) when the program has both stages.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;

    // The unit quad in the xy plane; values are written only where they differ.
    virtual bool GenerateGeometry(int& topology, std::vector<Math3D::Vector3>& positions,
                                  std::vector<Math3D::Vector3>& normals,
                                  std::vector<Math3D::Vector3>& tangents, std::vector<int>& indices,
                                  std::vector<Math3D::Vector2>& uvs, std::vector<Math3D::Color>& colors,
                                  Geometry::BoundingBox* box, bool winding);
    // Generates the geometry and writes it into the buffer, laid out on first use; false
    // without a program to lay it out for.
    bool BuildMesh();

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();
    static Component::ComponentBase* Create();

    PropertyShaderTester testerProperty;
    Geometry::BoundingBox meshBox;
    Renderer::VertexBuffer vertexBuffer;

private:
    bool IsHighlighted();
};

}  // namespace Scene
}  // namespace Tovra
