#pragma once
// Which of a provider's constants a program declares and where it keeps them, kept for the last
// few program builds: a provider that writes many names skips, for one comparison, those the
// program lacks and writes the others by place instead of looking each up on every draw. Valid as
// long as the program's slot cache would be (same build, same stage objects, same layouts).
#include <cstdint>

#include "foundation/InternString.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Math3D {
class Matrix;
}
namespace Scene {

class DeclaredConstants {
public:
    static constexpr int kMaxNames = 32;

    // One program's answer: bit i of declared set when it declares names[i], and the places.
    struct Places {
        Renderer::ShaderLayoutKey key;
        uint32_t declared = 0;
        Renderer::ShaderSlot slots[kMaxNames];

        // Into the program these places were found in; false when it does not declare names[i].
        bool Write(int i, const void* bytes, int byteCount) const;
        bool WriteMatrix(int i, const Math3D::Matrix& value) const;
    };

    // The program's places of the names (at most kMaxNames); nothing declared and every write
    // refused for a program that is not complete. One object serves one list of names: the kept
    // answers do not say which.
    const Places& For(Renderer::ShaderProgram& program, const BasicType::InternString* names, int count);
    uint32_t Of(Renderer::ShaderProgram& program, const BasicType::InternString* names, int count) {
        return For(program, names, count).declared;
    }

private:
    static constexpr int kEntries = 8;

    Places entries[kEntries];
    Places incomplete;
    int used = 0;
    int next = 0;
};

}  // namespace Scene
}  // namespace Tovra
