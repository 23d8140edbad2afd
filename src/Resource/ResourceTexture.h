#pragma once
// Handles on pooled textures and atlases. A texture handle sends atlas
// descriptions (".xml", ".fatlas") to its embedded atlas handle.
#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class Texture;
class Atlas;
using FileIO::Path;

class ResourceAtlas : public Context::ContextObject {
public:
    ResourceAtlas() {}
    ~ResourceAtlas() override;

    // Gives back the held atlas and acquires the one of the Path.
    bool Load(const Path& path);
    void Release();

    Atlas* GetAtlas() const { return atlas; }
    const Path* GetKey() const { return key; }

private:
    Atlas* atlas = nullptr;
    const Path* key = nullptr;  // the pool's own copy, while the atlas is held
};

class ResourceTexture : public Context::ContextObject {
public:
    ResourceTexture() {}
    ~ResourceTexture() override;

    // Gives back what it held, but keeps a texture given its own path again while its file is
    // unchanged; an extension of exactly "xml" or "fatlas" loads the atlas part, any other the
    // texture part.
    bool Load(const Path& path);
    void Release();

    Texture* GetTexture() const { return texture; }
    const Path* GetKey() const { return key; }
    ResourceAtlas& GetAtlas() { return atlas; }

private:
    Texture* texture = nullptr;
    const Path* key = nullptr;
    ResourceAtlas atlas;
};

}  // namespace Resource
}  // namespace Tovra
