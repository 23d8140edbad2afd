#pragma once
// The engine's texture resource: one image, cube map, video or procedural texture on
// the GPU (its TextureImpl) with the settings of its ".info" sidecar (its TextureInfo).
// Made and shared by the texture pool and by atlases for their pages.
#include <memory>
#include <string>

#include "Resource/Texture/Base/TextureInfo.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class Texture;
class TextureImpl;

// A loader that may take over a texture's load before the built-in ones run.
class CustomTextureLoader {
public:
    virtual ~CustomTextureLoader() = default;
    // True when it has loaded the texture itself; false to decline.
    virtual bool Load(const FileIO::Path& path, Texture* texture, TextureInfo* info) = 0;
};

// Where an atlas image sits on its page.
struct TextureRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool flipped = false;
};

class Texture : public Context::ContextObject {
public:
    Texture();
    ~Texture() override;

    // Pushes the next frame of an animated source into the texture; always true.
    bool Update() override;

    // Reads the sidecar (defaults when missing), then makes the device texture: a custom
    // loader, a "*" placeholder, a "<name,size>" procedural texture or the image file.
    bool Load(const FileIO::Path& path);

    // The mapped texels for writing (rows GetLockedRowPitch() bytes apart); null when
    // already locked or when there is nothing to map.
    void* Lock();
    int GetLockedRowPitch() const;
    // Ends the mapping of Lock; false when nothing was mapped.
    bool Unlock();

    // Re-creates the device texture of a "*" or "<...>" name; false when the name is
    // neither or the device could not make it. Also used after a device loss.
    bool CreateNamedTexture();

    TextureImpl* GetImpl() const { return impl.get(); }
    TextureInfo& GetInfo() { return info; }
    PropertyTexture& GetProperties() { return info.GetProperties(); }
    const FileIO::Path& GetPath() const { return path; }
    // True while the image file this texture was decoded from, and its sidecar, are as they were
    // when the load began; false for a texture of no file or an animated one.
    bool IsFileUnchanged() const;

    // The loaders consulted by every Load, in registration order; not owned.
    static void AddCustomLoader(CustomTextureLoader* loader);
    static void RemoveCustomLoader(CustomTextureLoader* loader);

    bool locked = false;
    FileIO::Path path;
    float uvTransform[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    TextureRegion region;

private:
    // The image file and its sidecar when the load began; stamped only for a still image file.
    bool StampFile(const FileIO::Path& sidecar);

    TextureInfo info;
    std::unique_ptr<TextureImpl> impl;
    bool stamped = false;
    FileIO::Os::FileStamp imageStamp;
    FileIO::Os::FileStamp sidecarStamp;
    std::string sidecarFile;
};

}  // namespace Resource
}  // namespace Tovra
