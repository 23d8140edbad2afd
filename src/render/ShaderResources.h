#pragma once
// The loaders that the shader and program pools call.
namespace Tovra {
namespace Renderer {

class ShaderResources {
public:
    // Plugs the stage and program loaders into the pools' seams and tells the
    // context how to reach pooled stages and programs; loaders already installed
    // stay as they are.
    static void InstallLoaders();
};

}  // namespace Renderer
}  // namespace Tovra
