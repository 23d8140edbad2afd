/*
 * Draws a unit quad with the program and texture held by its property group. OnLoaded applies the
 * groups before BuildMesh, because the vertex buffer is laid out for the loaded program; Draw
 * calls BuildMesh again, so a program that arrives later still gets a mesh. Shader constants come
 * from nested link sets: the caller's, then one with the transform group and this object, then one
 * with the property group and, for a highlighted tester, two extra values.
 */
#include "Object/ShaderTester/ShaderTester.h"

#include <cstring>

#include "Component/ArchiveFields.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/SharedResource.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/InternString.h"
#include "foundation/Vector4.h"
#include "render/LineShapes.h"
#include "render/Shader.h"
#include "render/ShaderComponentLinkValue.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;

namespace {

// The uniform report is asked for once per process for each kind of apply.
bool testerFirstApply = true;
// Separate from the flag above, so the plain pass does not use up the highlight pass's report.
bool testerFirstHighlightApply = true;

// Gives 2 on the first call for a flag and 0 afterwards, clearing the flag through the reference.
int TesterReportLevel(bool& first) {
    const int level = first ? 2 : 0;
    first = false;
    return level;
}

// Compares bytes, not values, so 0.0f and -0.0f count as different and are written. An array that
// already has the right size and content is left untouched.
template <class T>
void AssignIfDifferent(std::vector<T>& into, const T* values, size_t count) {
    if (into.size() != count)
        into.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (std::memcmp(&into[i], &values[i], sizeof(T)) != 0)
            into[i] = values[i];
    }
}

// Writes n floats of one attribute of one vertex, only where they differ.
void WriteAttribute(Renderer::VertexBufferImpl& buffer, int vertex, const InternString& name,
                    const float* values, int n) {
    // The const reference selects the read-only overload of AttributeAddress for the comparison;
    // the writable one is called only when a write follows. If the first lookup gives null,
    // nothing is written.
    const Renderer::VertexBufferImpl& reader = buffer;
    const float* now = reader.AttributeAddress(vertex, name);
    if (!now || std::memcmp(now, values, sizeof(float) * size_t(n)) == 0)
        return;
    float* target = buffer.AttributeAddress(vertex, name);
    std::memcpy(target, values, sizeof(float) * size_t(n));
}

}  // namespace

ShaderTester::ShaderTester() {
    shown = true;
    testerProperty.owner = this;
    testerProperty.key = -1;
    AddPropertyGroup(&testerProperty);
}

ShaderTester::~ShaderTester() {}

InternString ShaderTester::ClassName() {
    static const InternString name("ShaderTester");
    return name;
}

bool ShaderTester::IsKindOfClass(InternString className) {
    return className == ClassName() || DrawableComponent::IsKindOfClass(className);
}

bool ShaderTester::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString ShaderTester::GetClassName() const {
    return ClassName();
}

Component::ComponentBase* ShaderTester::Create() {
    return new ShaderTester;
}

bool ShaderTester::Save(FileIO::Archive& ar) {
    // The version goes ahead of the base record, and Load reads the two in the same order.
    // Changing one side alone would shift everything after it.
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool ShaderTester::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // A version that cannot be read or is refused ends the load before the base record is read.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 458, "Object\\ShaderTester\\ShaderTester"))
        return false;
    return ComponentBase::Load(ar);
}

void ShaderTester::OnLoaded() {
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    BuildMesh();
}

Geometry::BoundingBox& ShaderTester::GetLocalBox(Geometry::BoundingBox& out) {
    // This is the box of the last BuildMesh that succeeded. A call that returns early leaves it as
    // it was.
    out = meshBox;
    return out;
}

void ShaderTester::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    Renderer::ShaderProgramImpl* impl = program.GetImpl();
    if (!impl || !impl->GetVertex() || !impl->GetPixel())
        return;
    static const InternString kUseMatrixPalette("UseMatrixPalette");
    program.SetVector4(kUseMatrixPalette, Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

// The unnamed tangent and colour outputs stay as they were passed in. BuildMesh passes them empty,
// so it writes zeros for both attributes.
bool ShaderTester::GenerateGeometry(int& topology, std::vector<Math3D::Vector3>& positions,
                                    std::vector<Math3D::Vector3>& normals, std::vector<Math3D::Vector3>&,
                                    std::vector<int>& indices, std::vector<Math3D::Vector2>& uvs,
                                    std::vector<Math3D::Color>&, Geometry::BoundingBox* box, bool winding) {
    static const Math3D::Vector3 kCorners[4] = {
        Math3D::Vector3(-0.5f, -0.5f, 0.0f), Math3D::Vector3(0.5f, -0.5f, 0.0f),
        Math3D::Vector3(0.5f, 0.5f, 0.0f), Math3D::Vector3(-0.5f, 0.5f, 0.0f)};
    static const Math3D::Vector3 kNormals[4] = {Math3D::Vector3(0, 0, 1), Math3D::Vector3(0, 0, 1),
                                                Math3D::Vector3(0, 0, 1), Math3D::Vector3(0, 0, 1)};
    // V runs against y: the corners at y = -0.5 have v = 1 and those at y = 0.5 have v = 0.
    static const Math3D::Vector2 kUVs[4] = {Math3D::Vector2(0, 1), Math3D::Vector2(1, 1),
                                            Math3D::Vector2(1, 0), Math3D::Vector2(0, 0)};
    // Seen from +z with x to the right and y up, triangle 0, 3, 1 runs from (-0.5, -0.5) to (-0.5,
    // 0.5) to (0.5, -0.5), which is clockwise. kBack swaps the last two corners of each triangle
    // and so runs counter-clockwise.
    static const int kFront[6] = {0, 3, 1, 1, 3, 2};
    static const int kBack[6] = {0, 1, 3, 1, 2, 3};
    AssignIfDifferent(positions, kCorners, 4);
    AssignIfDifferent(normals, kNormals, 4);
    AssignIfDifferent(uvs, kUVs, 4);
    AssignIfDifferent(indices, winding ? kBack : kFront, 6);
    if (box)
        *box = Geometry::BoundingBox(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.0f);
    topology = Renderer::PrimitiveTriangleList;
    return true;
}

bool ShaderTester::BuildMesh() {
    int topology = 0;
    std::vector<Math3D::Vector3> positions, normals, tangents;
    std::vector<int> indices;
    std::vector<Math3D::Vector2> uvs;
    std::vector<Math3D::Color> colors;
    Geometry::BoundingBox box;
    if (!GenerateGeometry(topology, positions, normals, tangents, indices, uvs, colors, &box, false))
        return false;
    Renderer::VertexBufferImpl* buffer = vertexBuffer.GetImpl();
    Renderer::ShaderProgram* program = testerProperty.program.GetProgram();
    const int count = static_cast<int>(positions.size());
    // Laid out once: a later program keeps the first layout.
    if (program && buffer->vertices.empty() && buffer->vertexCount == 0) {
        vertexBuffer.SetProgram(program);
        buffer->Allocate(count);
    }
    // Still empty when no program was there to lay the buffer out for. The mesh then waits for a
    // later call.
    if (buffer->vertices.empty())
        return false;
    static const InternString kPosition("Position"), kNormal("Normal"), kTangent("Tangent"), kUV("UV"),
        kDiffuse("Diffuse");
    // GenerateGeometry can be overridden and the buffer keeps its first size, so the loop is
    // bounded by both counts. With 4 vertices allocated and 6 positions generated, 4 are written.
    const int vertices = buffer->vertexCount < count ? buffer->vertexCount : count;
    const size_t n = positions.size();
    for (int v = 0; v < vertices; ++v) {
        const Math3D::Vector3& p = positions[v];
        const float position[3] = {p.x, p.y, p.z};
        WriteAttribute(*buffer, v, kPosition, position, 3);
        // A list whose length differs from the positions counts as absent and is written as four
        // zeros; otherwise w becomes 1. For the quad the normal is (0, 0, 1, 1) and the tangent
        // (0, 0, 0, 0).
        auto direction = [&](const std::vector<Math3D::Vector3>& from, const InternString& name) {
            float value[4] = {0, 0, 0, 0};
            if (from.size() == n)
                value[0] = from[v].x, value[1] = from[v].y, value[2] = from[v].z, value[3] = 1.0f;
            WriteAttribute(*buffer, v, name, value, 4);
        };
        direction(normals, kNormal);
        direction(tangents, kTangent);
        // UV takes four floats with the third left at 0 and the fourth set to 1, so corner 0 is
        // written as (0, 1, 0, 1).
        float uv[4] = {0, 0, 0, 0};
        if (uvs.size() == n)
            uv[0] = uvs[v].x, uv[1] = uvs[v].y, uv[3] = 1.0f;
        WriteAttribute(*buffer, v, kUV, uv, 4);
        float colour[4] = {0, 0, 0, 0};
        if (colors.size() == n)
            colour[0] = colors[v].r, colour[1] = colors[v].g, colour[2] = colors[v].b,
            colour[3] = colors[v].a;
        WriteAttribute(*buffer, v, kDiffuse, colour, 4);
    }
    meshBox = box;
    if (!indices.empty()) {
        // The generator yields signed indices and the upload takes unsigned 32-bit ones, hence the
        // copy. An override must not return negative indices, as they would wrap to huge values.
        std::vector<uint32_t> wide(indices.begin(), indices.end());
        buffer->UploadIndices32(static_cast<int>(wide.size()), wide.data());
    } else {
        buffer->Upload(vertices);
    }
    return true;
}

// Selection alone is enough outside a World. Inside one, its editMode must be on as well.
bool ShaderTester::IsHighlighted() {
    if (!IsSelected())
        return false;
    Component::ContainerComponent* world = GetWorld();
    if (!world || !world->IsKindOf(EngineNames::World))
        return true;
    return static_cast<World*>(world)->editMode;
}

bool ShaderTester::Draw(Camera*, Renderer::ShaderComponentLinkSet* links) {
    TransformGroup* group = GetTransformGroup();
    if (!group)
        return false;
    // Unlike a rigid mesh, also in the shadow pass.
    const bool highlight = IsHighlighted();
    // The result is not checked here: a failed first build shows as an empty vertex list, which
    // skips the quad below. On later draws, attributes that already match are not rewritten.
    BuildMesh();
    // Extends the caller's set for this draw. The selection boxes at the end use it too, without
    // the property group and the highlight values, which go into drawLinks.
    Renderer::ShaderComponentLinkSet child(links);
    child.Add(group);
    child.Add(this);
    Renderer::VertexBufferImpl* buffer = vertexBuffer.GetImpl();
    Renderer::ShaderProgram* program = testerProperty.program.GetProgram();
    if (!buffer->vertices.empty() && program) {
        Renderer::ShaderProgramImpl* impl = program->GetImpl();
        if (impl)
            impl->Bind();
        vertexBuffer.Bind();
        // The draw's own set: the overlay's providers live only as long as the draw.
        Renderer::ShaderComponentLinkSet drawLinks(&child);
        drawLinks.Add(static_cast<Renderer::ShaderComponentLink*>(&testerProperty));
        drawLinks.Apply(*program, TesterReportLevel(testerFirstApply));
        // Without a pixel object the texture step is skipped and the quad is still drawn.
        if (Renderer::ShaderObjectPixel* pixel = impl ? impl->GetPixelObject() : nullptr) {
            static const InternString kTextureDiffuse("TextureDiffuse");
            Resource::Texture* texture = testerProperty.texture.GetTexture();
            // With no texture loaded, the shared diffuse fallback is used. If that is missing too,
            // a null view is set explicitly instead of leaving the earlier one in place.
            if (!texture) {
                Resource::SharedResource* shared = Resource::SharedResource::Current();
                texture =
                    shared ? shared->GetDefaultTexture(Resource::SharedResource::kDiffuseFallback) : nullptr;
            }
            pixel->SetTextureView(kTextureDiffuse,
                                  texture && texture->GetImpl() ? texture->GetImpl()->GetView() : nullptr);
            pixel->BindTextures();
        }
        testerProperty.materialStates->Apply();
        buffer->DrawIndexed();
        // The same quad is drawn again with the same program, texture and states, and only two
        // constants are added. Blending is off and the depth test passes in every case, so the
        // pixels this pass writes replace those of the first.
        if (highlight) {
            Renderer::ShaderComponentLinkValue<Math3D::Color> colour("DiffuseColor",
                                                                     Math3D::Color(0.8f, 0.8f, 0.0f, 1.0f));
            Renderer::ShaderComponentLinkValue<Math3D::Vector4> shading(
                "ShadingModel", Math3D::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
            drawLinks.Add(&colour);
            drawLinks.Add(&shading);
            drawLinks.Apply(*program, TesterReportLevel(testerFirstHighlightApply));
            buffer->DrawIndexed();
        }
    }
    // Kept outside the block above, so the boxes do not depend on the program or the vertex data.
    // One box is in world space; the other is local and goes with the group's matrix.
    if (highlight) {
        Geometry::BoundingBox world, local;
        group->GetWorldBox(world);
        GetLocalBox(local);
        Renderer::LineShapes::DrawSelectionBoxes(world, local, group->worldMatrix, &child);
    }
    return true;
}

}  // namespace Scene
}  // namespace Tovra
