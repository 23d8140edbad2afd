/*
 * Builds three file-path value types that differ in their type id and file-dialog filter. Each
 * constructor starts the path at the project alias, sets the filter and passes its id, its Create
 * function and its flag to RegisterType. Create and Clone both go through that constructor.
 */
#include "Resource/Material/MaterialPathTypes.h"

#include "foundation/InternString.h"

namespace Tovra {
namespace Resource {

namespace {

// One flag per type, shared by all its instances, because every construction calls RegisterType
// again.
bool textureRegistered = false;
bool materialFileRegistered = false;
bool atlasRegistered = false;

void StartAtProject(FileIO::Path& path) {
    path.SetAliased(BasicType::InternString("project"), "");
}

}  // namespace

TypeTexture::TypeTexture() {
    StartAtProject(value);
    // Labels and patterns alternate between bars, semicolons separate the patterns of one label,
    // and a double bar ends the list.
    fileFilter =
        "Image Files Supported (jpg,dds,tga,png,cub) "
        "|*.bmp;*.jpg;*.jpeg;*.dds;*.tga;*.png;*.gif;*.cub|BMP Files (*.bmp)|*.bmp|JPG Files "
        "(*.jpg)|*.jpg;*.jpeg|DDS Files (*.dds)|*.dds|TARGA Files (*.tga)|*.tga|PNG Files "
        "(*.png)|*.png|HDR Files (*.hdr)|*.hdr|Photoshop Files (*.psd)|*.psd|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeTexture::Create, textureRegistered);
}

Component::TypeBase* TypeTexture::Create() {
    return new TypeTexture;
}

Component::TypeBase* TypeTexture::Clone() const {
    TypeTexture* copy = new TypeTexture;
    // Just the path is copied: the filter comes from the constructor, and change callbacks
    // attached to the source stay with the source.
    copy->value.Assign(value);
    return copy;
}

TypeMaterialFile::TypeMaterialFile() {
    StartAtProject(value);
    fileFilter = "Material Files |*.fmat|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeMaterialFile::Create, materialFileRegistered);
}

Component::TypeBase* TypeMaterialFile::Create() {
    return new TypeMaterialFile;
}

Component::TypeBase* TypeMaterialFile::Clone() const {
    TypeMaterialFile* copy = new TypeMaterialFile;
    copy->value.Assign(value);
    return copy;
}

TypeAtlas::TypeAtlas() {
    StartAtProject(value);
    fileFilter = "XML Files (xml) |*.xml;|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeAtlas::Create, atlasRegistered);
}

Component::TypeBase* TypeAtlas::Create() {
    return new TypeAtlas;
}

Component::TypeBase* TypeAtlas::Clone() const {
    TypeAtlas* copy = new TypeAtlas;
    copy->value.Assign(value);
    return copy;
}

}  // namespace Resource
}  // namespace Tovra
