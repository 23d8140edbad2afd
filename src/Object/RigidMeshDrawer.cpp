/*
 * Draws one mesh with its material and manages the default material used when no material path is
 * given. That default starts as a shared one and is replaced by a private one when somebody asks
 * to change it or a record with other contents is loaded. Drawing binds the program and buffer,
 * applies the linked shader values and render states, and repeats the indexed draw in a highlight
 * colour for a selected mesh.
 */
#include "Object/RigidMeshDrawer.h"

#include "Resource/Material/DefaultMaterialShare.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/Camera.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Renderer {

using BasicType::InternString;
using Resource::MaterialFile;
using Resource::PropertyMaterial;
using Resource::VerticesFormatted;

namespace {

// The uniform report is asked for once per process for each kind of apply.
bool firstApply = true;
bool firstHighlightApply = true;

// Returns 2 on the first call for a flag and 0 afterwards; normal and highlight passes have
// separate flags, so each reports once.
int TakeReportLevel(bool& first) {
    const int level = first ? 2 : 0;
    first = false;
    return level;
}

// The selection overlay's values, applied after the material's so they win.
struct HighlightValues : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& program) override {
        static const InternString kDiffuseColor("DiffuseColor"), kShadingModel("ShadingModel");
        program.SetColor(kDiffuseColor, Math3D::Color(0.8f, 0.8f, 0.0f, 1.0f));
        program.SetVector4(kShadingModel, Math3D::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    }
};

}  // namespace

RigidMeshDrawer::RigidMeshDrawer() {}

RigidMeshDrawer::~RigidMeshDrawer() {
    // The geometry may hold the default material: it goes back first.
    vertices.Release();
}

// Meant for drawing only: it never makes a private material. The shared one is acquired on first
// need and then held by this drawer.
MaterialFile* RigidMeshDrawer::GetDrawingDefaultMaterial() {
    if (ownMaterial)
        return ownMaterial.get();
    if (!sharedMaterial)
        sharedMaterial = Resource::DefaultMaterialShare::Acquire();
    return sharedMaterial.get();
}

// Makes the private material on the first call and returns the same one afterwards. The shared
// default is let go only at the end, after geometry that used it has been moved over.
MaterialFile& RigidMeshDrawer::GetDefaultMaterial() {
    if (ownMaterial)
        return *ownMaterial;
    ownMaterial.reset(new MaterialFile());
    // The path was noted when the default's record was saved or skipped on load, so a material
    // made later still gets it.
    if (recordPath)
        ownMaterial->SetFilePath(*recordPath);
    VerticesFormatted* set = vertices.GetVertices();
    // Geometry with a material from a file fails this test and keeps that material.
    if (set && sharedMaterial && set->material.GetMaterial() == sharedMaterial.get()) {
        // The path is taken first because it belongs to the set that the next call reloads.
        const FileIO::Path meshPath(set->meshPath);
        vertices.LoadWithMaterial(ownMaterial.get(), meshPath);
    }
    sharedMaterial.reset();
    return *ownMaterial;
}

// Without a private material the share writes the record instead, so the archive holds a material
// record in both cases.
void RigidMeshDrawer::SaveDefaultMaterial(FileIO::Archive& ar) {
    if (ownMaterial) {
        ownMaterial->Save(ar);
        return;
    }
    Resource::DefaultMaterialShare::WriteRecord(ar);
    recordPath = Resource::DefaultMaterialShare::ArchivePath(ar);
}

// If SkipRecord accepts the record, no private material is made. If it returns false, the archive
// must still be at the start of the record, because Load then reads it from there.
bool RigidMeshDrawer::LoadDefaultMaterial(FileIO::Archive& ar) {
    if (!ownMaterial && Resource::DefaultMaterialShare::SkipRecord(ar)) {
        recordPath = Resource::DefaultMaterialShare::ArchivePath(ar);
        return true;
    }
    return GetDefaultMaterial().Load(ar);
}

// Draw links the drawer itself, so this runs on each Apply; it does nothing unless the program has
// both a vertex and a pixel shader.
void RigidMeshDrawer::ApplyShaderConstants(ShaderProgram& program) {
    ShaderProgramImpl* impl = program.GetImpl();
    if (!impl || !impl->GetVertex() || !impl->GetPixel())
        return;
    static const InternString kUseMatrixPalette("UseMatrixPalette");
    program.SetVector4(kUseMatrixPalette, Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

MaterialFile* RigidMeshDrawer::GetGeometryMaterial() const {
    VerticesFormatted* set = vertices.GetVertices();
    return set ? set->material.GetMaterial() : nullptr;
}

// An opacity of 0.5 is enough, and so is blending switched on at opacity 1. Without a material the
// mesh counts as opaque.
bool RigidMeshDrawer::IsTransparent() {
    MaterialFile* file = GetGeometryMaterial();
    if (!file)
        return false;
    return file->material.opacity.value < 1.0f || file->material.alphaBlending.value != 0;
}

bool RigidMeshDrawer::DrawsBeforeBackground() {
    MaterialFile* file = GetGeometryMaterial();
    const Resource::MaterialImpl* states = file ? file->material.GetImpl() : nullptr;
    return states && states->ReplacesColourWithLessDepth();
}

// False means there is no geometry or material. A missing program or an empty buffer returns true
// with nothing drawn.
bool RigidMeshDrawer::Draw(Scene::Camera* camera, ShaderComponentLinkSet* links, bool highlight) {
    VerticesFormatted* set = vertices.GetVertices();
    MaterialFile* file = set ? set->material.GetMaterial() : nullptr;
    if (!file)
        return false;
    PropertyMaterial& material = file->material;
    ShaderProgram* program = material.program.GetProgram();
    VertexBufferImpl* buffer = set->buffer.GetImpl();
    if (!program || !buffer || buffer->vertices.empty())
        return true;
    ShaderProgramImpl* programImpl = program->GetImpl();
    if (programImpl)
        programImpl->Bind();
    set->buffer.Bind();

    // Later links win, so the material's values override those of the drawer and of the caller's
    // links.
    ShaderComponentLinkSet drawLinks(links);
    drawLinks.Add(this);
    drawLinks.Add(&material);
    // Apply clears the material's camera after each use.
    const Resource::MaterialCamera* materialCamera = camera ? camera->GetMaterialCamera() : nullptr;
    material.camera = materialCamera;
    drawLinks.Apply(*program, TakeReportLevel(firstApply));

    // The material may be shared with other meshes, so its own setting is kept here and put back
    // at the end. The camera's override has to come before the states are applied.
    const bool wireFrame = material.wireFrame.value;
    if (camera && camera->GetProperty().wireFrame.value)
        material.wireFrame.value = true;
    if (ShaderObjectPixel* pixel = programImpl ? programImpl->GetPixelObject() : nullptr)
        pixel->BindTextures();
    Resource::MaterialImpl* states = material.GetImpl();
    if (states)
        states->Apply();

    set->buffer.Draw(buffer->vertexCount, PrimitivePoints);
    buffer->DrawIndexed();

    // The second pass reuses the bound program and buffer; the highlight values are linked last so
    // that they replace the material's colour.
    if (highlight) {
        HighlightValues values;
        drawLinks.Add(&values);
        material.camera = materialCamera;
        drawLinks.Apply(*program, TakeReportLevel(firstHighlightApply));
        // The overlay is always drawn as lines.
        if (!material.wireFrame.value) {
            // The states are applied again only if wireframe was off; otherwise the first pass has
            // already drawn as lines.
            material.wireFrame.value = true;
            if (states)
                states->Apply();
        }
        buffer->DrawIndexed();
    }
    // This undoes both the camera's override and the highlight's.
    material.wireFrame.value = wireFrame;
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
