#pragma once
// A provider of one named constant: a single four-float value (a colour or a vector) set on both
// stages, or an array of four-float values sent whole. The value is copied at construction, so the
// provider keeps what it was given even when the source changes afterwards.
#include "foundation/InternString.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Renderer {

// T is Math3D::Color or Math3D::Vector4 (explicitly instantiated for those two).
template <class T>
class ShaderComponentLinkValue : public ShaderComponentLink {
public:
    ShaderComponentLinkValue(const char* constantName, const T& single);
    // The array form: copies count values from the source (count at least 1).
    ShaderComponentLinkValue(const char* constantName, const T* values, int valueCount);
    ~ShaderComponentLinkValue() override;
    ShaderComponentLinkValue(const ShaderComponentLinkValue&) = delete;
    ShaderComponentLinkValue& operator=(const ShaderComponentLinkValue&) = delete;

    // One value: the colour or four-float setter on both stages; an array: the array setter.
    void ApplyShaderConstants(ShaderProgram& program) override;

    BasicType::InternString name;
    T* value = nullptr;
    int count = 1;
};

}  // namespace Renderer
}  // namespace Tovra
