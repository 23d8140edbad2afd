#pragma once
// Which of a provider's constants a program declares, kept for the last few program builds: a
// provider that writes many names skips, for one comparison, those the program lacks instead of
// looking each up on every draw. Valid as long as the program's slot cache would be (same
// build, same stage objects, same layouts).
#include <cstdint>

#include "foundation/InternString.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Scene {

class DeclaredConstants {
public:
    static constexpr int kMaxNames = 32;

    // Bit i set when the program declares names[i] (at most kMaxNames); 0 for a program that is
    // not complete. One object serves one list of names: the kept answers do not say which.
    uint32_t Of(Renderer::ShaderProgram& program, const BasicType::InternString* names, int count);

private:
    struct Entry {
        Renderer::ShaderLayoutKey key;
        uint32_t declared = 0;
    };
    static constexpr int kEntries = 8;

    Entry entries[kEntries];
    int used = 0;
    int next = 0;
};

}  // namespace Scene
}  // namespace Tovra
