#pragma once
// A handle on a material: pooled by its file Path, or attached unpooled.
#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class MaterialFile;
using FileIO::Path;

class ResourceMaterial : public Context::ContextObject {
public:
    // What the handle asks of the material kind beyond its pool's loader; the
    // material code installs both.
    struct MaterialKind {
        void (*onLoaded)(MaterialFile* material) = nullptr;  // the post-load step
        void (*setFilePath)(MaterialFile* material, const Path& path) = nullptr;
    };
    static MaterialKind materialKind;

    ResourceMaterial() {}
    ~ResourceMaterial() override;

    // Gives back what it held and acquires the material of the Path, which also
    // becomes the material's own file path.
    MaterialFile* Load(const Path& path);
    // Gives back what it held and holds the material unpooled, after its post-load step.
    MaterialFile* Attach(MaterialFile* material);
    void Release();

    MaterialFile* GetMaterial() const { return material; }
    bool IsPooled() const { return pooled; }
    const Path* GetKey() const { return key; }

private:
    bool pooled = false;
    MaterialFile* material = nullptr;
    const Path* key = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
