/*
 * Turns each added constant into a heap-allocated provider owned by the values vector, and
 * registers its bare pointer in the link set. The separate allocation keeps that pointer valid
 * when the vector grows.
 */
#include "render/EffectConstants.h"

#include "foundation/Vector4.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderComponentLinkValue.h"

namespace Tovra {
namespace Renderer {

EffectConstants::EffectConstants() : links(new ShaderComponentLinkSet()) {}

EffectConstants::~EffectConstants() {}

void EffectConstants::Add(const char* name, const Math3D::Vector4& value) {
    values.emplace_back(new ShaderComponentLinkValue<Math3D::Vector4>(name, value));
    links->Add(values.back().get());
}

void EffectConstants::AddArray(const char* name, const Math3D::Vector4* array, int count) {
    values.emplace_back(new ShaderComponentLinkValue<Math3D::Vector4>(name, array, count));
    links->Add(values.back().get());
}

}  // namespace Renderer
}  // namespace Tovra
