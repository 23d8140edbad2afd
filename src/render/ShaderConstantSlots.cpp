/*
 * Looks up a short list of constant names once and afterwards writes by record index. Resolve must
 * come before a draw's writes: it compares the program, build, stage objects and layouts with the
 * last key and repeats the lookup only when something differs. Write then goes through the stage
 * pointers kept in that key.
 */
#include "render/ShaderConstantSlots.h"

#include <algorithm>

#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

bool ShaderLayoutKey::Read(ShaderProgram& from) {
    *this = ShaderLayoutKey();
    ShaderProgramImpl* impl = from.GetImpl();
    ShaderObjectVertex* vs = impl ? impl->GetVertexObject() : nullptr;
    ShaderObjectPixel* ps = impl ? impl->GetPixelObject() : nullptr;
    if (!vs || !ps)
        return false;
    program = &from;
    generation = impl->buildGeneration;
    vertex = vs;
    pixel = ps;
    vertexLayout = vs->GetLayoutStamp();
    pixelLayout = ps->GetLayoutStamp();
    return true;
}

bool ShaderLayoutKey::operator==(const ShaderLayoutKey& other) const {
    return program == other.program && generation == other.generation && vertex == other.vertex &&
           pixel == other.pixel && vertexLayout == other.vertexLayout && pixelLayout == other.pixelLayout;
}

bool WriteShaderSlot(ShaderImpl* vertex, ShaderImpl* pixel, const ShaderSlot& slot, const void* bytes,
                     int byteCount) {
    // Both writes run before their results are joined; a direct || would skip the pixel stage once
    // the vertex stage had accepted the bytes.
    const bool inVertex = slot.vertex >= 0 && vertex->WriteConstant(slot.vertex, bytes, byteCount);
    const bool inPixel = slot.pixel >= 0 && pixel->WriteConstant(slot.pixel, bytes, byteCount);
    return inVertex || inPixel;
}

bool ShaderConstantSlots::Resolve(ShaderProgram& program, const BasicType::InternString* names, int count) {
    ShaderLayoutKey now;
    complete = now.Read(program);
    if (!complete) {
        // Storing the empty key drops the old stage pointers and makes the next complete program
        // compare as different, so its names are looked up.
        key = now;
        return false;
    }
    if (now == key)
        return true;
    key = now;
    const int n = std::min(count, kMaxNames);
    // Names past kMaxNames are ignored, and unused places are reset so that none from the former
    // program remains.
    for (int i = 0; i < kMaxNames; ++i)
        slots[i] = i < n ? program.GetImpl()->slots.Find(names[i], key.vertex, key.pixel) : ShaderSlot();
    return true;
}

bool ShaderConstantSlots::Write(int i, const void* bytes, int byteCount) {
    if (!complete || i < 0 || i >= kMaxNames)
        return false;
    return WriteShaderSlot(key.vertex, key.pixel, slots[i], bytes, byteCount);
}

bool ShaderConstantSlots::WriteMatrix(int i, const Math3D::Matrix& value) {
    float t[16];
    ShaderMatrixBytes(value, t);
    return Write(i, t, 64);
}

}  // namespace Renderer
}  // namespace Tovra
