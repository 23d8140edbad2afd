#pragma once
// Handles on pooled shader stages and shader programs.
#include <cstdint>

#include "foundation/InternString.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Renderer {
class Shader;
class ShaderProgram;
}  // namespace Renderer
namespace Resource {

using BasicType::InternString;

class ResourceShader : public Context::ContextObject {
public:
    ResourceShader() {}
    ~ResourceShader() override;

    // Gives back the held stage; with a name acquires (name, kind), kind 0 being
    // the vertex stage. False with an empty name or a failed load.
    bool Load(InternString name, int32_t kind);
    void Release();

    Renderer::Shader* GetShader() const { return shader; }
    InternString GetName() const { return name; }
    int32_t GetKind() const { return kind; }

private:
    Renderer::Shader* shader = nullptr;
    InternString name;
    int32_t kind = 0;
};

class ResourceShaderProgram : public Context::ContextObject {
public:
    ResourceShaderProgram() {}
    ~ResourceShaderProgram() override;

    // Gives back the held program; with two names acquires the pair and keeps
    // the names even when that failed. Answers whether a program is held.
    bool Load(InternString vertex, InternString pixel);
    void Release();

    Renderer::ShaderProgram* GetProgram() const { return program; }
    InternString GetVertexName() const { return vertexName; }
    InternString GetPixelName() const { return pixelName; }

private:
    Renderer::ShaderProgram* program = nullptr;
    InternString vertexName;
    InternString pixelName;
};

}  // namespace Resource
}  // namespace Tovra
