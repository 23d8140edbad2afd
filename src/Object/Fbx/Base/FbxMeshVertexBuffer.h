#pragma once
// One material group of a mesh: its vertices, triangles, skin weights, bone
// palette map and per-vertex layer elements.
#include <cstdint>

#include "Object/Fbx/Base/FbxElement.h"
#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Fbx {

// Weight k belongs to palette slot k; the two blocks are carried unread.
struct BlendWeight {
    float weights[4] = {0, 0, 0, 0};
    uint8_t stored1[16] = {};
    int32_t paletteIndices[4] = {0, 0, 0, 0};
    uint8_t stored2[16] = {};
};

class MeshVertexBuffer {
public:
    // The bone palette the "Default" shader declares.
    static constexpr int kShaderPaletteMatrices = 200;

    bool Save(FileIO::Archive& ar) const;
    // False at a newer version, a short read or a damaged layer element.
    bool Load(FileIO::Archive& ar);
    int GetVertexCount() const { return positions.GetCount(); }
    // The largest plausible palette: the palette map's length (the mesh's bones) or the shader's
    // palette, whichever is larger.
    int PaletteLimit() const {
        return paletteMap.GetCount() > kShaderPaletteMatrices ? paletteMap.GetCount()
                                                              : kShaderPaletteMatrices;
    }
    // The palette size lies within the limit and every weighted palette index within the palette.
    bool HasPlausiblePalette() const;

    DataCollection::Array<int32_t, const int32_t&> indices;
    DataCollection::Array<Math3D::Vector3, const Math3D::Vector3&> positions;
    DataCollection::Array<BlendWeight, const BlendWeight&> blendWeights;
    int32_t paletteSize = 0;
    DataCollection::Array<int32_t, const int32_t&> paletteMap;
    DataCollection::InstanceArray<UVElement*> uvSets;
    DataCollection::InstanceArray<NormalElement*> normalSets;
    DataCollection::InstanceArray<TangentElement*> tangentSets;
    DataCollection::InstanceArray<BinormalElement*> binormalSets;
    DataCollection::InstanceArray<VertexColorElement*> colorSets;
};

}  // namespace Fbx
}  // namespace Tovra
