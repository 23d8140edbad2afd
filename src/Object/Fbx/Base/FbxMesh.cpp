#include "Object/Fbx/Base/FbxMesh.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

bool MaterialMapping::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteInt32(first);
    ar.WriteInt32(second);
    return true;
}

bool MaterialMapping::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 69, "Object\\Fbx\\Base\\FbxMaterial"))
        return false;
    return version <= 0 || (ReadI32(ar, first) && ReadI32(ar, second));
}

Mesh::Mesh() {}

Mesh::~Mesh() {}

bool Mesh::Save(FileIO::Archive& ar) {
    Serialize(ar);
    ar.WriteInt32(kVersion);
    WriteOwnedList(ar, materialMappings);
    WriteOwnedList(ar, skinLinks);
    WritePlainArray(ar, nodeMatrices1);
    WritePlainArray(ar, nodeMatrices2);
    box.Save(ar);
    WriteOwnedList(ar, vertexBuffers);
    WriteOwnedList(ar, edgeVisibility);
    WriteOwnedList(ar, polygonGroups);
    WritePlainArray(ar, materialIndices);
    ar.WriteFloats(storedVector, 4);
    return true;
}

bool Mesh::Load(FileIO::Archive& ar) {
    Serialize(ar);
    int32_t version = 0;
    if (!ReadVersion(ar, version, kVersion, 136, "Object\\Fbx\\Base\\FbxMesh"))
        return false;
    if (version >= 1) {
        if (!ReadOwnedList(ar, materialMappings) || !ReadOwnedList(ar, skinLinks) ||
            !ReadPlainArray(ar, nodeMatrices1) || !ReadPlainArray(ar, nodeMatrices2) || !box.Load(ar) ||
            !ReadOwnedList(ar, vertexBuffers) || !ReadOwnedList(ar, edgeVisibility) ||
            !ReadOwnedList(ar, polygonGroups) || !ReadPlainArray(ar, materialIndices))
            return false;
    }
    return version < 2 || ar.ReadFloats(storedVector, 4);
}

}  // namespace Fbx
}  // namespace Tovra
