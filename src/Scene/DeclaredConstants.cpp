#include "Scene/DeclaredConstants.h"

#include <algorithm>

#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

bool DeclaredConstants::Key::operator==(const Key& other) const {
    return program == other.program && generation == other.generation && vertex == other.vertex &&
           pixel == other.pixel && vertexLayout == other.vertexLayout && pixelLayout == other.pixelLayout;
}

uint32_t DeclaredConstants::Of(Renderer::ShaderProgram& program, const BasicType::InternString* names,
                               int count) {
    Renderer::ShaderProgramImpl* impl = program.GetImpl();
    if (!impl || !impl->IsComplete())
        return 0;
    Key key;
    key.program = &program;
    key.generation = impl->buildGeneration;
    key.vertex = impl->GetVertexObject();
    key.pixel = impl->GetPixelObject();
    key.vertexLayout = key.vertex->GetLayoutStamp();
    key.pixelLayout = key.pixel->GetLayoutStamp();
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
