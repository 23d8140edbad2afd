#pragma once
// A provider's fixed list of constant names resolved to their records in the program that draws,
// found again only when another program draws or a stage is rebuilt: each draw's setters then
// write by record with no name lookup.
#include <cstdint>

#include "foundation/InternString.h"
#include "render/ShaderSlotCache.h"

namespace Tovra {
namespace Math3D {
class Matrix;
}
namespace Renderer {

class ShaderImpl;
class ShaderObjectPixel;
class ShaderProgram;

// What a program's resolved places depend on: the program, its build, its stage objects and their
// layouts.
struct ShaderLayoutKey {
    const ShaderProgram* program = nullptr;
    uint64_t generation = 0;
    ShaderImpl* vertex = nullptr;
    ShaderObjectPixel* pixel = nullptr;
    uint64_t vertexLayout = 0;
    uint64_t pixelLayout = 0;

    // False, the key left empty, for a program without both stages.
    bool Read(ShaderProgram& program);
    bool operator==(const ShaderLayoutKey& other) const;
};

// The bytes into the records of the slot in either stage; false when neither declares it.
bool WriteShaderSlot(ShaderImpl* vertex, ShaderImpl* pixel, const ShaderSlot& slot, const void* bytes,
                     int byteCount);

class ShaderConstantSlots {
public:
    static constexpr int kMaxNames = 5;  // the lights' list is the longest

    // The names' places in the program (at most kMaxNames; one object serves one list of names);
    // false for a program that is not complete, which the writes then leave alone.
    bool Resolve(ShaderProgram& program, const BasicType::InternString* names, int count);
    // Write into the program last resolved; false when it does not declare names[i].
    bool Write(int i, const void* bytes, int byteCount);
    bool WriteMatrix(int i, const Math3D::Matrix& value);
    bool WriteFloat(int i, float value) { return Write(i, &value, 4); }

private:
    ShaderLayoutKey key;
    bool complete = false;
    ShaderSlot slots[kMaxNames];
};

}  // namespace Renderer
}  // namespace Tovra
