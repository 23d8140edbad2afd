/*
 * Creates, loads, saves and destroys the file form of a material, and connects it to the material
 * pool. InstallLoader gives the pool LoadMaterial and DestroyMaterial as a pair. Load looks at the
 * first number of a file to choose between the current layout and LoadLegacy, and both can end in
 * ReadImplementation for the optional imported description.
 */
#include "Resource/Material/MaterialFile.h"

#include "Component/ArchiveFields.h"
#include "Resource/Material/MaterialImplementation.h"
#include "Resource/ResourceMaterial.h"
#include "Resource/ResourceMaterialPool.h"
#include "Resource/ResourcePoolMessages.h"
#include "Resource/Texture/Atlas/Atlas.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Resource {

namespace {

const char* const kSource = "Resource\\Material\\Base\\MaterialFile";

// A local static interns the name on first use, so the class checks work even when called during
// static initialisation.
const BasicType::InternString& ClassName() {
    static const BasicType::InternString name("MaterialFile");
    return name;
}

MaterialFile* LoadMaterial(const FileIO::Path& path) {
    MaterialFile* material = new MaterialFile();
    if (!material->LoadFromPath(path)) {
        // A missing or unreadable file still gives a shared material with default values.
        LogPoolMessage(PoolMessage::MaterialFileError, path.GetFullPath().GetText());
    }
    // Both calls run after a failed load too, so a material left at its defaults still has its
    // path and still gets OnLoaded.
    material->SetFilePath(path);
    material->OnLoaded();
    return material;
}

void DestroyMaterial(MaterialFile* material) {
    delete material;
}

}  // namespace

MaterialFile::MaterialFile() {
    // The group points back at this object, and the list below holds the address of a member. A
    // MaterialFile therefore has to stay where it was built; a plain copy would point into the
    // original.
    material.file = this;
    material.owner = this;
    material.key = -1;
    propertyGroups.Add(&material);
}

MaterialFile::~MaterialFile() {
    // Program and textures are released first, while the whole object is still intact. Left to the
    // members' own destruction, the implementation would go before the material, as it is declared
    // after it.
    material.program.Release();
    material.UnloadTextures();
    implementation.reset();
}

Texture* MaterialFile::GetMainTexture(MaterialFile* material) {
    if (material == nullptr) {
        return nullptr;
    }
    PropertyMaterial& m = material->material;
    // A non-empty image name decides alone: when the atlas is missing the result is null, and the
    // plain texture is not used in its place.
    if (m.atlasImageName.GetLength() != 0) {
        Atlas* atlas = m.texture.GetAtlas().GetAtlas();
        return atlas ? atlas->SelectImage(m.atlasImageName.GetText()) : nullptr;
    }
    return m.texture.GetTexture();
}

bool MaterialFile::IsKindOfClass(BasicType::InternString className) {
    return className == ClassName() || ComponentArchivable::IsKindOfClass(className);
}

bool MaterialFile::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString MaterialFile::GetClassName() const {
    return ClassName();
}

void MaterialFile::SetFilePath(const FileIO::Path& path) {
    SetOwnPath(path);
}

bool MaterialFile::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kVersion);
    if (!ComponentArchivable::Save(ar))
        return false;
    // The flag is written even without a description, as 0, so the reader can tell the two cases
    // apart by one byte.
    Component::ArchiveFields::WriteU8(ar, implementation ? 1 : 0);
    if (implementation)
        implementation->Save(ar);
    return true;
}

// The block after the flag; a block that fails its checks is dropped rather
// than kept half-read, and the material loads without it.
static bool ReadImplementation(FileIO::Archive& ar, std::unique_ptr<Fbx::MaterialImplementation>& block) {
    // Dropping the old block first keeps a second load into the same object from leaving the
    // earlier description behind. A file that ends before the flag counts as having none.
    block.reset();
    uint8_t present = 0;
    if (!Component::ArchiveFields::ReadU8(ar, present) || present == 0)
        return true;
    block.reset(new Fbx::MaterialImplementation());
    if (!block->Load(ar))
        block.reset();
    return true;
}

bool MaterialFile::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version))
        return false;
    // Below 100 the number just read is not this class's version but the start of an older layout.
    // The archive is already past it, so it is handed on: a file starting with 7 calls
    // LoadLegacy(7, ar).
    if (version < kVersion)
        return LoadLegacy(version, ar);
    if (!ar.CheckVersion(version, kVersion, 142, kSource))
        return false;
    if (!ComponentArchivable::Load(ar))
        return false;
    return ReadImplementation(ar, implementation);
}

bool MaterialFile::LoadLegacy(uint16_t firstVersion, FileIO::Archive& ar) {
    if (!LoadAfterVersion(firstVersion, ar))
        return false;
    uint16_t materialVersion = 0;
    if (!Component::ArchiveFields::ReadU16(ar, materialVersion) ||
        !ar.CheckVersion(materialVersion, kVersion, 102, kSource))
        return false;
    // A group version of 0 ends the load here with success, and no description is looked for.
    if (materialVersion == 0)
        return true;
    if (materialVersion == 1 && !material.Load(ar))
        return false;
    return ReadImplementation(ar, implementation);
}

// Each hook is tested separately, so calling this again changes nothing, and a partly replaced set
// is completed without touching what is there.
void MaterialFile::InstallLoader() {
    // Kinds a test installed as stand-ins stay.
    if (!ResourceMaterialPool::kind.IsInstalled())
        ResourceMaterialPool::kind.Install(&LoadMaterial, &DestroyMaterial);
    ResourceMaterial::MaterialKind& handles = ResourceMaterial::materialKind;
    if (!handles.onLoaded)
        handles.onLoaded = [](MaterialFile* file) { file->OnLoaded(); };
    if (!handles.setFilePath)
        handles.setFilePath = [](MaterialFile* file, const FileIO::Path& path) { file->SetFilePath(path); };
}

}  // namespace Resource
}  // namespace Tovra
