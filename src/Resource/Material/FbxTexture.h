#pragma once
// The texture references of an imported material: kept with the material file
// and written back unchanged, never loaded as textures.
#include <cstdint>

#include "foundation/InstanceArray.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Fbx {

using BasicType::String;

class TextureInfo {
public:
    bool Save(FileIO::Archive& ar) const;
    // False at a newer version or a short read; the fields read so far stay.
    bool Load(FileIO::Archive& ar);

    String firstText;
    int32_t value1 = 0;
    String secondText;
    float pairA[2] = {0, 0};
    float pairB[2] = {0, 0};
    uint8_t flag = 0;
    float vector[4] = {0, 0, 0, 1};
    int32_t value2 = 0;
    uint64_t wide[4] = {0, 0, 0, 0};
    int32_t triple[3] = {0, 0, 0};
    uint64_t wide2 = 0;
    int32_t pair[2] = {0, 0};
};

class Texture {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    DataCollection::InstanceArray<TextureInfo*> infos;
    int32_t firstValue = -1;
    int32_t secondValue = -1;
    String name;
};

class TypedTexture {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    int32_t firstValue = -1;
    int32_t secondValue = -1;
    String name;
    DataCollection::InstanceArray<Texture*> textures;
};

}  // namespace Fbx
}  // namespace Tovra
