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
           ReadI32(ar, paletteSize) && ReadPlainArray(ar, paletteMap) && HasPlausiblePalette() &&
           ReadOwnedList(ar, uvSets) && ReadOwnedList(ar, normalSets) && ReadOwnedList(ar, tangentSets) &&
           ReadOwnedList(ar, binormalSets) && ReadOwnedList(ar, colorSets);
}

bool MeshVertexBuffer::HasPlausiblePalette() const {
    // Only slots that the map can name are ever filled, and the shader holds 200: a palette larger
    // than both is a damaged count, and sizing the palette from it would cost memory out of
    // proportion to the file.
    if (paletteSize < 0 || paletteSize > PaletteLimit())
        return false;
    // An unskinned buffer (palette size 0) may carry weights: nothing reads its indices.
    for (int i = 0; paletteSize > 0 && i < blendWeights.GetCount(); ++i) {
        const BlendWeight& w = blendWeights[i];
        for (int k = 0; k < 4; ++k) {
            if (w.weights[k] != 0.0f && (w.paletteIndices[k] < 0 || w.paletteIndices[k] >= paletteSize))
                return false;
        }
    }
    return true;
}

}  // namespace Fbx
}  // namespace Tovra
