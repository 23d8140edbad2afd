#pragma once
// The loaders that the shader and program pools call, and the reload of every
// pooled shader and program from the other shader set.
namespace Tovra {
namespace Renderer {

class ShaderResources {
public:
    // Plugs the stage and program loaders into the pools' seams and tells the
    // context how to reach pooled stages and programs; loaders already installed
    // stay as they are.
    static void InstallLoaders();
    // Points the shader folder at the physically based set (pbr 1) or the
    // forward set; the context's shader-set reload then rebuilds from it.
    static void SelectShaderSet(int pbr);
    // The folder holding both sets ("enginedata" unless told otherwise).
    static void SetEngineDataFolder(const char* folder);
};

}  // namespace Renderer
}  // namespace Tovra
