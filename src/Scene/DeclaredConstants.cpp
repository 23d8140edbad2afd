#include "Scene/DeclaredConstants.h"

#include <algorithm>

#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

uint32_t DeclaredConstants::Of(Renderer::ShaderProgram& program, const BasicType::InternString* names,
                               int count) {
    Renderer::ShaderLayoutKey key;
    if (!key.Read(program))
        return 0;
    for (int i = 0; i < used; ++i)
        if (entries[i].key == key)
            return entries[i].declared;
    uint32_t declared = 0;
    for (int i = 0; i < std::min(count, kMaxNames); ++i)
        if (program.HasUniform(names[i]))
            declared |= 1u << i;
    Entry& entry = entries[next];
    next = (next + 1) % kEntries;
    used = std::max(used, next == 0 ? kEntries : next);
    entry.key = key;
    entry.declared = declared;
    return declared;
}

}  // namespace Scene
}  // namespace Tovra
