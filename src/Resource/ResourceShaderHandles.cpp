/*
 * Two handles that take a shader or a shader program from the pool of their context and hold one
 * reference to it. Each load first gives the old reference back, and the destructor gives back the
 * last one. The pool is looked up anew for every acquire and release.
 */
#include "Resource/ResourceShaderHandles.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceShaderPools.h"

namespace Tovra {
namespace Resource {

ResourceShader::~ResourceShader() {
    Release();
}

bool ResourceShader::Load(InternString shaderName, int32_t shaderKind) {
    Release();
    // Release leaves the kind alone, so it is reset here for the loads that fail below.
    kind = 0;
    if (shaderName.IsEmpty())
        return false;
    ResourceShaderPool* pool = PoolOfContext<ResourceShaderPool>(*this, Context::ContextImpl::ShaderPool);
    if (!pool)
        return false;
    const InternString* heldName = nullptr;
    const int32_t* heldKind = nullptr;
    shader = pool->Acquire(shaderName, shaderKind, &heldName, &heldKind);
    if (!shader)
        return false;
    // The name and kind are copied from the record's own keys, which live only as long as the
    // record.
    name = *heldName;
    kind = *heldKind;
    return true;
}

void ResourceShader::Release() {
    if (shader) {
        if (ResourceShaderPool* pool =
                PoolOfContext<ResourceShaderPool>(*this, Context::ContextImpl::ShaderPool))
            pool->Release(shader);
    }
    shader = nullptr;
    name = InternString();
}

ResourceShaderProgram::~ResourceShaderProgram() {
    Release();
}

bool ResourceShaderProgram::Load(InternString vertex, InternString pixel) {
    Release();
    if (vertex.IsEmpty() || pixel.IsEmpty())
        return false;
    // The names are set before the acquire and stay set even when it fails, so only the program
    // pointer tells success.
    vertexName = vertex;
    pixelName = pixel;
    if (ResourceShaderProgramPool* pool =
            PoolOfContext<ResourceShaderProgramPool>(*this, Context::ContextImpl::ShaderProgramPool))
        program = pool->Acquire(vertex, pixel);
    return program != nullptr;
}

void ResourceShaderProgram::Release() {
    if (program) {
        if (ResourceShaderProgramPool* pool =
                PoolOfContext<ResourceShaderProgramPool>(*this, Context::ContextImpl::ShaderProgramPool))
            pool->Release(program);
    }
    program = nullptr;
    vertexName = InternString();
    pixelName = InternString();
}

}  // namespace Resource
}  // namespace Tovra
