/*
 * Builds the context's shader and program pools and turns their keys into renderer objects. Both
 * LoadResource methods refuse an empty name with a logged message and a null, and hand other keys
 * to the static seam that holds the renderer's loader.
 */
#include "Resource/ResourceShaderPools.h"

#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<Shader, InternString, int32_t> ResourceShaderPool::kind;
ResourceLoaderSeam<ShaderProgram, InternString, InternString> ResourceShaderProgramPool::kind;

Context::ContextObject* ResourceShaderPool::Create() {
    return new ResourceShaderPool();
}

Shader* ResourceShaderPool::LoadResource(const InternString& name, const int32_t& stage) {
    if (name.IsEmpty()) {
        LogPoolMessage(PoolMessage::ShaderFileOpenError, name.GetText());
        return nullptr;
    }
    return kind.Load(name, stage);
}

Context::ContextObject* ResourceShaderProgramPool::Create() {
    return new ResourceShaderProgramPool();
}

ShaderProgram* ResourceShaderProgramPool::LoadResource(const InternString& vertexName,
                                                       const InternString& pixelName) {
    // One empty name is enough to refuse the pair; the message carries both texts, so the log
    // shows which one was given.
    if (vertexName.IsEmpty() || pixelName.IsEmpty()) {
        LogPoolMessage(PoolMessage::ProgramFileOpenError, vertexName.GetText(), pixelName.GetText());
        return nullptr;
    }
    return kind.Load(vertexName, pixelName);
}

}  // namespace Resource
}  // namespace Tovra
