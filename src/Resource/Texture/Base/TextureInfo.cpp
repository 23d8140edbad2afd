/*
 * Writes and reads a texture's settings record: a version number goes first, and on loading it
 * decides whether the base class reads the rest as an archivable record or as an older bare one.
 */
#include "Resource/Texture/Base/TextureInfo.h"

#include "Component/ArchiveFields.h"
#include "foundation/Archive.h"

namespace Tovra {
namespace Resource {

using Component::ArchiveFields::ReadU16;
using Component::ArchiveFields::WriteU16;

TextureInfo::TextureInfo(Texture* owner) : owner(owner), texture(owner) {
    texture.owner = this;
    texture.key = -1;
    AddPropertyGroup(&texture);
}

TextureInfo::~TextureInfo() {}

bool TextureInfo::Save(FileIO::Archive& ar) {
    WriteU16(ar, kRecordVersion);
    return ComponentArchivable::Save(ar);
}

bool TextureInfo::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ReadU16(ar, version))
        return false;
    // The two bytes are already consumed and belong to the old record, so they are handed on as
    // its start.
    if (version < kRecordVersion)
        return ComponentBase::LoadAfterVersion(version, ar);
    if (!ar.CheckVersion(version, kRecordVersion, 85, "Resource\\Texture\\Base\\TextureInfo"))
        return false;
    return ComponentArchivable::Load(ar);
}

void TextureInfo::SetSidecarPath(const FileIO::Path& sidecar) {
    SetOwnPath(sidecar);
}

}  // namespace Resource
}  // namespace Tovra
