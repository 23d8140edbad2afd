/*
 * Gives the texture and atlas pools their functions for loading an object from a path and for
 * deleting it. An object whose load fails is deleted at once, so a pool receives either a loaded
 * object or null.
 */
#include "Resource/Texture/TextureLoaders.h"

#include "Resource/ResourceTexturePool.h"
#include "Resource/Texture/Atlas/Atlas.h"
#include "Resource/Texture/Base/Texture.h"

namespace Tovra {
namespace Resource {

namespace {

Texture* LoadTexture(const Path& path) {
    Texture* texture = new Texture();
    if (texture->Load(path))
        return texture;
    delete texture;
    return nullptr;
}

void DestroyTexture(Texture* texture) {
    delete texture;
}

Atlas* LoadAtlas(const Path& path) {
    Atlas* atlas = new Atlas();
    if (atlas->Load(path))
        return atlas;
    delete atlas;
    return nullptr;
}

void DestroyAtlas(Atlas* atlas) {
    delete atlas;
}

}  // namespace

// The pools are checked separately, so one can keep its loaders while the other gets these.
void TextureLoaders::Install() {
    if (!ResourceTexturePool::kind.IsInstalled())
        ResourceTexturePool::kind.Install(&LoadTexture, &DestroyTexture);
    if (!ResourceAtlasPool::kind.IsInstalled())
        ResourceAtlasPool::kind.Install(&LoadAtlas, &DestroyAtlas);
}

}  // namespace Resource
}  // namespace Tovra
