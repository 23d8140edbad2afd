#pragma once
// Where a program keeps each named constant and texture: the record index in
// either stage and the texture slot, found once per program and stage build
// so that a provider's setter costs one hash probe instead of two searches.
#include <cstdint>
#include <vector>

#include "foundation/InternString.h"

namespace Tovra {
namespace Renderer {

class ShaderImpl;
class ShaderObjectPixel;

struct ShaderSlot {
    int32_t vertex = -1;   // uniform record of the vertex stage
    int32_t pixel = -1;    // uniform record of the pixel stage
    int32_t texture = -1;  // texture record of the pixel stage
};

class ShaderSlotCache {
public:
    // The slots of the name in these stages; a stage rebuilt since the last call empties the cache.
    ShaderSlot Find(const BasicType::InternString& name, ShaderImpl* vertex, ShaderObjectPixel* pixel);
    void Clear();

private:
    struct Entry {
        const char* key = nullptr;
        ShaderSlot slot;
    };
    void Grow();
    Entry* Probe(const char* key);

    std::vector<Entry> entries;  // open addressing, size a power of two
    int count = 0;
    const ShaderImpl* cachedVertex = nullptr;
    const ShaderImpl* cachedPixel = nullptr;
    uint64_t vertexLayout = 0;
    uint64_t pixelLayout = 0;
};

}  // namespace Renderer
}  // namespace Tovra
