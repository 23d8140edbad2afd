/*
 * Finds where a program keeps each name of a list, keeps the answers of the last eight layouts in
 * a ring, and lets callers write constants by index through the returned entry until a later miss
 * reuses it.
 */
#include "Scene/DeclaredConstants.h"

#include <algorithm>

#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

bool DeclaredConstants::Places::Write(int i, const void* bytes, int byteCount) const {
    if (i < 0 || i >= kMaxNames || !((declared >> i) & 1u))
        return false;
    return Renderer::WriteShaderSlot(key.vertex, key.pixel, slots[i], bytes, byteCount);
}

bool DeclaredConstants::Places::WriteMatrix(int i, const Math3D::Matrix& value) const {
    float t[16];
    Renderer::ShaderMatrixBytes(value, t);
    return Write(i, t, 64);
}

const DeclaredConstants::Places& DeclaredConstants::For(Renderer::ShaderProgram& program,
                                                        const BasicType::InternString* names, int count) {
    Renderer::ShaderLayoutKey key;
    if (!key.Read(program))
        return incomplete;
    for (int i = 0; i < used; ++i)
        if (entries[i].key == key)
            return entries[i];
    Places& entry = entries[next];
    next = (next + 1) % kEntries;
    // The search above reads only the first used entries. After the first miss next and used are
    // both 1; the eighth wraps next to 0 and sets used to 8, where it stays.
    used = std::max(used, next == 0 ? kEntries : next);
    // The loop below only sets bits in declared, so the bits of the ring entry's former program
    // must go first.
    entry = Places();
    entry.key = key;
    Renderer::ShaderProgramImpl* impl = program.GetImpl();
    for (int i = 0; i < std::min(count, kMaxNames); ++i) {
        entry.slots[i] = impl->slots.Find(names[i], key.vertex, key.pixel);
        if (entry.slots[i].vertex >= 0 || entry.slots[i].pixel >= 0)
            entry.declared |= 1u << i;
    }
    return entry;
}

}  // namespace Scene
}  // namespace Tovra
