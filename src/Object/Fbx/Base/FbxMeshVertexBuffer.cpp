#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

static_assert(sizeof(BlendWeight) == 64, "blend weights are stored as they lie in memory");

bool MeshVertexBuffer::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WritePlainArray(ar, indices);
    WritePlainArray(ar, positions);
    WritePlainArray(ar, blendWeights);
    ar.WriteInt32(paletteSize);
    WritePlainArray(ar, paletteMap);
    WriteOwnedList(ar, uvSets);
    WriteOwnedList(ar, normalSets);
    WriteOwnedList(ar, tangentSets);
    WriteOwnedList(ar, binormalSets);
    WriteOwnedList(ar, colorSets);
    return true;
}

bool MeshVertexBuffer::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 477, "Object\\Fbx\\Base\\FbxMesh"))
        return false;
    if (version <= 0)
        return true;
    return ReadPlainArray(ar, indices) && ReadPlainArray(ar, positions) && ReadPlainArray(ar, blendWeights) &&
           ReadI32(ar, paletteSize) && ReadPlainArray(ar, paletteMap) && ReadOwnedList(ar, uvSets) &&
           ReadOwnedList(ar, normalSets) && ReadOwnedList(ar, tangentSets) &&
           ReadOwnedList(ar, binormalSets) && ReadOwnedList(ar, colorSets);
}

}  // namespace Fbx
}  // namespace Tovra
