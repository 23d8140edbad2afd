/*
 * Supplies one named constant from a heap copy that the object owns. A count of 1 goes through the
 * colour or vector setter, a larger count through the array setter as one block. ConstantsStamp is
 * not overridden, so the value is written again in each pass.
 */
#include "render/ShaderComponentLinkValue.h"

#include "foundation/Color.h"
#include "foundation/Vector4.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

// The array path reads T as Vector4 and sends 16 bytes for each value; a larger type would shift
// every element after the first.
static_assert(sizeof(Math3D::Color) == 16 && sizeof(Math3D::Vector4) == 16, "four floats a value");

void SetSingle(ShaderProgram& program, const InternString& name, const Math3D::Color& value) {
    program.SetColor(name, value);
}

void SetSingle(ShaderProgram& program, const InternString& name, const Math3D::Vector4& value) {
    program.SetVector4(name, value);
}

const Math3D::Vector4* AsVectors(const Math3D::Color* values) {
    return reinterpret_cast<const Math3D::Vector4*>(values);
}

const Math3D::Vector4* AsVectors(const Math3D::Vector4* values) {
    return values;
}

}  // namespace

template <class T>
ShaderComponentLinkValue<T>::ShaderComponentLinkValue(const char* constantName, const T& single)
    : name(constantName), value(new T[1]), count(1) {
    value[0] = single;
}

template <class T>
ShaderComponentLinkValue<T>::ShaderComponentLinkValue(const char* constantName, const T* values,
                                                      int valueCount)
    : name(constantName), count(valueCount > 0 && values ? valueCount : 1) {
    // Allocated in the body because value is declared before count: a member initialiser would
    // read count too early. A null source or a count below 1 leaves one default value, so value[0]
    // exists.
    value = new T[size_t(count)];
    for (int i = 0; i < count; ++i)
        value[i] = values && valueCount > 0 ? values[i] : T();
}

template <class T>
ShaderComponentLinkValue<T>::~ShaderComponentLinkValue() {
    delete[] value;
}

template <class T>
void ShaderComponentLinkValue<T>::ApplyShaderConstants(ShaderProgram& program) {
    // The setters write nothing for a program without both stages.
    if (count == 1)
        SetSingle(program, name, value[0]);
    else
        program.SetVector4Array(name, AsVectors(value), count);
}

// The template bodies live in this source file, so another T needs its own line here to link.
template class ShaderComponentLinkValue<Math3D::Color>;
template class ShaderComponentLinkValue<Math3D::Vector4>;

}  // namespace Renderer
}  // namespace Tovra
