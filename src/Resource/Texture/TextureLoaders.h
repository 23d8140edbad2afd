#pragma once
// Plugs textures and atlases into the context's texture and atlas pools.
namespace Tovra {
namespace Resource {

class TextureLoaders {
public:
    // Loaders already installed (tests with stand-in kinds) stay.
    static void Install();
};

}  // namespace Resource
}  // namespace Tovra
