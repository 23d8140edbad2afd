/*
 * Reads and writes an imported material description field by field; each Save has a Load that must
 * take the same fields in the same order and width. MaterialImplementation is the outermost record
 * and nests an entry list, two fixed-size blocks and an owned list of textures. The entry list,
 * its entries and the blocks each begin with a version of their own. A Load stops at its first
 * failed read, so an object whose Load returned false may be partly filled.
 */
#include "Resource/Material/MaterialImplementation.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {
const char* const kSource = "Object\\Fbx\\Base\\FbxMaterial";
}

// Colours and matrices are copied as raw memory, so padding or another member would shift every
// field that follows in the archive.
static_assert(sizeof(Math3D::Color) == 16, "colours are stored as four floats");
static_assert(sizeof(Math3D::Matrix) == 64, "matrices are stored as sixteen floats");

bool MaterialImplementationEntry::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WriteText(ar, name);
    WriteText(ar, secondText);
    ar.WriteInt32(value1);
    ar.WriteUInt8(flag);
    ar.WriteInt32(value2);
    WriteBytes(ar, &wide, 8);
    WriteText(ar, thirdText);
    WriteBytes(ar, vector2, 8);
    WriteBytes(ar, vector3, 12);
    WriteBytes(ar, vector4, 16);
    WriteBytes(ar, matrix.m, 64);
    WriteStringList(ar, firstTexts);
    WriteStringList(ar, secondTexts);
    WriteStringList(ar, thirdTexts);
    return true;
}

bool MaterialImplementationEntry::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 137, kSource))
        return false;
    // A version of 0 or less marks a record without fields: Load succeeds, reads nothing more and
    // leaves the members as they were.
    if (version <= 0)
        return true;
    // && runs left to right, so this chain is the read order; it follows Save, not the order of
    // the members in the class.
    return ReadText(ar, name) && ReadText(ar, secondText) && ReadI32(ar, value1) && ReadU8(ar, flag) &&
           ReadI32(ar, value2) && ReadBytes(ar, &wide, 8) && ReadText(ar, thirdText) &&
           ReadBytes(ar, vector2, 8) && ReadBytes(ar, vector3, 12) && ReadBytes(ar, vector4, 16) &&
           ReadBytes(ar, matrix.m, 64) && ReadStringList(ar, firstTexts) && ReadStringList(ar, secondTexts) &&
           ReadStringList(ar, thirdTexts);
}

bool MaterialEntryList::Save(FileIO::Archive& ar) const {
    // This version takes two bytes where the other records use four; a four-byte read would
    // swallow the start of name.
    ar.WriteUInt16(1);
    WriteText(ar, name);
    WriteOwnedList(ar, entries);
    return true;
}

bool MaterialEntryList::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ReadVersion16(ar, version, 1, 339, kSource))
        return false;
    if (version == 0)
        return true;
    return ReadText(ar, name) && ReadOwnedList(ar, entries);
}

bool MaterialColorBlockA::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    // Four colours of 16 bytes and three doubles make 88 bytes after the version.
    WriteBytes(ar, colors, sizeof colors);
    WriteBytes(ar, values, sizeof values);
    return true;
}

bool MaterialColorBlockA::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 216, kSource))
        return false;
    return version <= 0 || (ReadBytes(ar, colors, sizeof colors) && ReadBytes(ar, values, sizeof values));
}

bool MaterialColorBlockB::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WriteBytes(ar, colors, sizeof colors);
    WriteBytes(ar, &value, 8);
    return true;
}

bool MaterialColorBlockB::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 276, kSource))
        return false;
    return version <= 0 || (ReadBytes(ar, colors, sizeof colors) && ReadBytes(ar, &value, 8));
}

bool MaterialImplementation::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteInt32(id);
    WriteText(ar, name);
    ar.WriteInt32(storedValue);
    entryList.Save(ar);
    blockA.Save(ar);
    blockB.Save(ar);
    WriteText(ar, secondName);
    WriteOwnedList(ar, typedTextures);
    return true;
}

bool MaterialImplementation::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 509, kSource))
        return false;
    if (version <= 0)
        return true;
    return ReadI32(ar, id) && ReadText(ar, name) && ReadI32(ar, storedValue) && entryList.Load(ar) &&
           blockA.Load(ar) && blockB.Load(ar) && ReadText(ar, secondName) && ReadOwnedList(ar, typedTextures);
}

}  // namespace Fbx
}  // namespace Tovra
