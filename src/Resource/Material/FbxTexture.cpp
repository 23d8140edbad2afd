/*
 * Saves and loads the texture records of an imported material as nested versioned records: a typed
 * texture holds a list of textures, and each of those holds a list of infos. Every level writes
 * its own version first and then its fields by position alone, so each Load has to read in exactly
 * the order of its Save.
 */
#include "Resource/Material/FbxTexture.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {
const char* const kTextureSource = "Object\\Fbx\\Base\\FbxTexture";
}

bool TextureInfo::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WriteText(ar, firstText);
    ar.WriteInt32(value1);
    WriteText(ar, secondText);
    // The sizes are byte counts fixed by the format: two floats make 8, four 64-bit values make
    // 32. Changing a member's type or length changes the record.
    WriteBytes(ar, pairA, 8);
    WriteBytes(ar, pairB, 8);
    ar.WriteUInt8(flag);
    WriteBytes(ar, vector, 16);
    ar.WriteInt32(value2);
    WriteBytes(ar, wide, 32);
    WriteBytes(ar, triple, 12);
    WriteBytes(ar, &wide2, 8);
    WriteBytes(ar, pair, 8);
    return true;
}

bool TextureInfo::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 78, kTextureSource))
        return false;
    // Version 0 or below means no fields follow: the load succeeds and the members keep their
    // values.
    if (version <= 0)
        return true;
    // The chain stops at the first failed read, so the order of the operands is the record's
    // layout.
    return ReadText(ar, firstText) && ReadI32(ar, value1) && ReadText(ar, secondText) &&
           ReadBytes(ar, pairA, 8) && ReadBytes(ar, pairB, 8) && ReadU8(ar, flag) &&
           ReadBytes(ar, vector, 16) && ReadI32(ar, value2) && ReadBytes(ar, wide, 32) &&
           ReadBytes(ar, triple, 12) && ReadBytes(ar, &wide2, 8) && ReadBytes(ar, pair, 8);
}

bool Texture::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteInt32(firstValue);
    ar.WriteInt32(secondValue);
    WriteOwnedList(ar, infos);
    WriteText(ar, name);
    return true;
}

bool Texture::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 143, kTextureSource))
        return false;
    if (version <= 0)
        return true;
    return ReadI32(ar, firstValue) && ReadI32(ar, secondValue) && ReadOwnedList(ar, infos) &&
           ReadText(ar, name);
}

bool TypedTexture::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteInt32(firstValue);
    ar.WriteInt32(secondValue);
    WriteText(ar, name);
    // The list comes after the name here, while Texture puts its list before the name; the Load
    // methods differ in the same way.
    WriteOwnedList(ar, textures);
    return true;
}

bool TypedTexture::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 198, kTextureSource))
        return false;
    if (version <= 0)
        return true;
    return ReadI32(ar, firstValue) && ReadI32(ar, secondValue) && ReadText(ar, name) &&
           ReadOwnedList(ar, textures);
}

}  // namespace Fbx
}  // namespace Tovra
