#include "render/ShaderResources.h"

#include "Resource/ResourcePoolMessages.h"
#include "Resource/ResourceShaderPools.h"
#include "foundation/Debugger.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

constexpr int32_t kResourcesReport = 0x8;

// Without a device (none made yet, or the engine has ended) nothing can be built and nothing drawn:
// the pool answers none, and the source, which is not at fault, is not reported.
Shader* LoadShader(InternString name, int32_t stage) {
    if (!GpuAccess::GetDevice())
        return nullptr;
    Shader* shader =
        stage != 0 ? static_cast<Shader*>(new ShaderPixel()) : static_cast<Shader*>(new ShaderVertex());
    if (shader->Load(name.GetText()))
        return shader;
    Debugger::Instance()->LogFiltered(kResourcesReport, "Resource::Shader Compile Error %s", name.GetText());
    Debugger::Instance()->LogFiltered(kResourcesReport, "%s", shader->errors.GetText());
    delete shader;
    return nullptr;
}

void DestroyShader(Shader* shader) {
    delete shader;
}

ShaderProgram* LoadProgram(InternString vertexName, InternString pixelName) {
    if (!GpuAccess::GetDevice())
        return nullptr;
    ShaderProgram* program = new ShaderProgram();
    if (program->impl && program->impl->Build(vertexName, pixelName, program->errors))
        return program;
    Debugger::Instance()->LogFiltered(kResourcesReport, "Resource::Shader Program Compile Error %s %s",
                                      vertexName.GetText(), pixelName.GetText());
    Debugger::Instance()->LogFiltered(kResourcesReport, "%s", program->errors.GetText());
    delete program;
    return nullptr;
}

void DestroyProgram(ShaderProgram* program) {
    delete program;
}

Context::ContextDeviceObject* StageObject(void* pooled) {
    return static_cast<Shader*>(pooled);
}

Context::ContextDeviceObject* ProgramObject(void* pooled) {
    return static_cast<ShaderProgram*>(pooled);
}

}  // namespace

void ShaderResources::InstallLoaders() {
    // Loaders installed by someone else (tests with stand-in kinds) stay.
    if (Resource::ResourceShaderPool::kind.IsInstalled() ||
        Resource::ResourceShaderProgramPool::kind.IsInstalled())
        return;
    Resource::ResourceShaderPool::kind.Install(&LoadShader, &DestroyShader);
    Resource::ResourceShaderProgramPool::kind.Install(&LoadProgram, &DestroyProgram);
    Context::Context::SetShaderObjectAccess(&StageObject, &ProgramObject);
}

}  // namespace Renderer
}  // namespace Tovra
