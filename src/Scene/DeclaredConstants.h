#pragma once
// Which of a provider's constants a program declares, kept for the last few program builds: a
// provider that writes many names skips, for one comparison, those the program lacks instead of
// looking each up on every draw. Valid as long as the program's slot cache would be (same
// build, same stage objects, same layouts).
#include <cstdint>

#include "foundation/InternString.h"

namespace Tovra {
namespace Renderer {
class ShaderImpl;
class ShaderProgram;
}  // namespace Renderer
namespace Scene {

class DeclaredConstants {
public:
    static constexpr int kMaxNames = 32;

    // Bit i set when the program declares names[i] (at most kMaxNames); 0 for a program that is
    // not complete. One object serves one list of names: the kept answers do not say which.
    uint32_t Of(Renderer::ShaderProgram& program, const BasicType::InternString* names, int count);

private:
    struct Key {
        const Renderer::ShaderProgram* program = nullptr;
        uint64_t generation = 0;
        const Renderer::ShaderImpl* vertex = nullptr;
        const Renderer::ShaderImpl* pixel = nullptr;
        uint64_t vertexLayout = 0;
        uint64_t pixelLayout = 0;
        bool operator==(const Key& other) const;
    };
    struct Entry {
        Key key;
        uint32_t declared = 0;
    };
    static constexpr int kEntries = 8;

    Entry entries[kEntries];
    int used = 0;
    int next = 0;
};

}  // namespace Scene
}  // namespace Tovra
