#pragma once
// A handle on a raw mesh of the process-wide raw-mesh pool.
#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class RawMesh;
using FileIO::Path;

class ResourceRawMesh : public Context::ContextObject {
public:
    ResourceRawMesh() {}
    ~ResourceRawMesh() override;
    RawMesh* Load(const Path& path);
    void Release();
    // Holds a mesh the pool never made (the GUI's and the particles' own); its
    // maker keeps it. Giving it back later is harmless: the pool does not know it.
    void SetUnpooled(RawMesh* unpooled) {
        Release();
        mesh = unpooled;
    }
    RawMesh* GetMesh() const { return mesh; }

private:
    RawMesh* mesh = nullptr;
    const Path* key = nullptr;  // always null: raw-mesh holders never read the key
};

}  // namespace Resource
}  // namespace Tovra
