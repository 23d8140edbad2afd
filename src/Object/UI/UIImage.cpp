#include "Object/UI/UIImage.h"

#include "Component/ArchiveFields.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"

namespace Tovra {
namespace UI {

using BasicType::InternString;

namespace {

void SetProjectPath(FileIO::Path& path, const char* text) {
    path.SetAliased(InternString("project"), FileIO::Path::NormalizeSeparators(text).GetText());
}

// The pool makes the same unit quad for any "<UI>" key; the numbers are not used.
const char* const kQuadKey = "<UI>1.0x1.0";

bool MaterialFileExists(const FileIO::Path& path) {
    FileIO::File probe;
    if (!probe.Open(path, FileIO::File::kBinary))
        return false;
    probe.Close();
    return true;
}

}  // namespace

UIImage::UIImage() {
    shown = true;
    // Written directly: no observer loads anything before the image is set up. The quad is there
    // from the start, so that a material a script gives the image before its set-up has the
    // geometry to hold the values the script then sets on it.
    SetProjectPath(meshProperty.material.value, "test.fmat");
    SetProjectPath(meshProperty.mesh.value, kQuadKey);
}

UIImage::~UIImage() {}

InternString UIImage::ClassName() {
    static const InternString name("UIImage");
    return name;
}

bool UIImage::IsKindOfClass(InternString className) {
    return className == ClassName() || className == InternString("RigidMesh") ||
           Scene::DrawableComponent::IsKindOfClass(className);
}

bool UIImage::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString UIImage::GetClassName() const {
    return ClassName();
}

Component::ComponentBase* UIImage::Create() {
    return new UIImage;
}

bool UIImage::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kImageRecordVersion);
    return ComponentBase::Save(ar);
}

bool UIImage::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kImageRecordVersion, 131, "Object\\UI\\UIImage"))
        return false;
    return ComponentBase::Load(ar);
}

void UIImage::OnLoaded() {
    SetProjectPath(meshProperty.mesh.value, kQuadKey);
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    // The material pool stands in defaults for a missing file; an image without its material
    // file is not drawn at all.
    const FileIO::Path& materialPath = meshProperty.material.value;
    if (materialPath.GetRelative().GetLength() > 0 && !MaterialFileExists(materialPath)) {
        meshProperty.drawer.vertices.Release();
        meshProperty.localBox.Reset();
        return;
    }
    Resource::MaterialFile* file = meshProperty.drawer.GetGeometryMaterial();
    if (!file)
        return;
    if (meshProperty.drawer.IsSharedDefault(file))
        file = &meshProperty.drawer.GetDefaultMaterial();
    Resource::PropertyMaterial& material = file->material;
    material.vertexShader.value.AssignText("Default");
    material.pixelShader.value.AssignText("Flat");
    material.pixelShader.changed.Invoke(&material.pixelShader);
    material.glossiness.value = 0.0f;
}

}  // namespace UI
}  // namespace Tovra
