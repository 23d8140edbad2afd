#pragma once
// The context's shader and shader-program pools. The stage and program objects
// belong to the renderer, which installs their loaders.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePool.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Renderer {
class Shader;
class ShaderProgram;
}  // namespace Renderer
namespace Resource {

using Renderer::Shader;
using Renderer::ShaderProgram;

// Keyed by (name, kind): kind 0 is the vertex stage, any other the pixel stage.
class ResourceShaderPool : public ResourcePoolInternStringKey<Shader>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Compiles the stage; logs its own compile lines and answers null on failure.
    static ResourceLoaderSeam<Shader, InternString, int32_t> kind;

    Shader* LoadResource(const InternString& name, const int32_t& stage) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

// Keyed by (vertex shader name, pixel shader name) exactly as requested.
class ResourceShaderProgramPool : public ResourcePoolInternStringPair<ShaderProgram>,
                                  public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    static ResourceLoaderSeam<ShaderProgram, InternString, InternString> kind;

    ShaderProgram* LoadResource(const InternString& vertexName, const InternString& pixelName) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
