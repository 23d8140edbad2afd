#include "Object/Fbx/Base/FbxGeometry.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {
const char* const kGeometrySource = "Object\\Fbx\\Base\\FbxGeometry";
}

static_assert(sizeof(GeometrySkinLinkVertex) == 8, "skin link vertices are stored as they lie in memory");

bool GeometrySkinLinkData::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteInt32(value1);
    WriteText(ar, name);
    ar.WriteInt32(value2);
    ar.WriteFloats(matrix1.m, 16);
    ar.WriteFloats(matrix2.m, 16);
    ar.WriteUInt8(flag);
    ar.WriteFloats(matrix3.m, 16);
    WriteText(ar, secondText);
    WritePlainArray(ar, vertices);
    return true;
}

bool GeometrySkinLinkData::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 59, kGeometrySource))
        return false;
    if (version <= 0)
        return true;
    return ReadI32(ar, value1) && ReadText(ar, name) && ReadI32(ar, value2) && ar.ReadFloats(matrix1.m, 16) &&
           ar.ReadFloats(matrix2.m, 16) && ReadU8(ar, flag) && ar.ReadFloats(matrix3.m, 16) &&
           ReadText(ar, secondText) && ReadPlainArray(ar, vertices);
}

bool GeometrySkinLink::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WriteOwnedList(ar, data);
    return true;
}

bool GeometrySkinLink::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 114, kGeometrySource))
        return false;
    return version <= 0 || ReadOwnedList(ar, data);
}

}  // namespace Fbx
}  // namespace Tovra
