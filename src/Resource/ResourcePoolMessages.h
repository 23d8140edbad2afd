#pragma once
// The pools' own log lines, with their categories. The kinds' loaders log the
// failure lines of their pool through the same table.
#include <cstdint>

namespace Tovra {
namespace Resource {

struct ResourcePoolMessage {
    const char* text;
    int32_t category;
};

namespace PoolMessage {
constexpr int32_t ShaderReport = 0x8;
constexpr int32_t ResourceLoadError = 0x20000;

constexpr ResourcePoolMessage ShaderCompileError = {"Resource::Shader Compile Error %s", ShaderReport};
constexpr ResourcePoolMessage ShaderFileOpenError = {"Resource::Shader File Open %s Error", ShaderReport};
constexpr ResourcePoolMessage ProgramCompileError = {"Resource::Shader Program Compile Error %s %s",
                                                     ShaderReport};
constexpr ResourcePoolMessage ProgramFileOpenError = {"Resource::Shader Program File Open %s %s Error",
                                                      ShaderReport};
// The line after a compile error: the compiler's own text.
constexpr ResourcePoolMessage CompilerText = {"%s", ShaderReport};
constexpr ResourcePoolMessage MaterialFileError = {"Resource::MaterialFile  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage VerticesCreateErrorPair = {" Resource::VerticesFormatted Create Error %s %s",
                                                         ResourceLoadError};
constexpr ResourcePoolMessage VerticesCreateError = {" Resource::VerticesFormatted Create Error %s",
                                                     ResourceLoadError};
constexpr ResourcePoolMessage VerticesError = {"Resource::VerticesFormatted  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage TextureFileOpenError = {"Texture File Open %s Error", ResourceLoadError};
constexpr ResourcePoolMessage SoundFileOpenError = {"Sound File Open %s Error", ResourceLoadError};
constexpr ResourcePoolMessage FbxSceneError = {"Fbx::SceneRoot  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage FbxVBOMeshError = {"Fbx::FbxVBOMesh  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage FbxAnimationError = {"Fbx::FbxAnimation  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage FbxMeshError = {"Fbx::Mesh  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage VRDIClientError = {"Resource::VRDIClient  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage AnimationError = {"Animation::Animation  %s Error", ResourceLoadError};
constexpr ResourcePoolMessage RawMeshError = {"Resource::RawMesh  %s Error", ResourceLoadError};
// Logged by ResourceFbxAnimation::Create, with no category, whether or not it succeeded.
constexpr ResourcePoolMessage FbxAnimationCreate = {"ResourceFbxAnimation::Create %s", 0};
}  // namespace PoolMessage

// Logs one of the lines above under its category.
void LogPoolMessage(const ResourcePoolMessage& message, const char* a, const char* b = nullptr);

}  // namespace Resource
}  // namespace Tovra
