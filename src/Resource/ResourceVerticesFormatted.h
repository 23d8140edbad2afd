#pragma once
// A handle on a pooled formatted vertex set, from either of the context's two
// vertex pools.
#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class MaterialFile;
class VerticesFormatted;
using FileIO::Path;

class ResourceVerticesFormatted : public Context::ContextObject {
public:
    ResourceVerticesFormatted() {}
    ~ResourceVerticesFormatted() override;

    // By material file and mesh file; null unless both relative texts are given.
    VerticesFormatted* LoadFiles(const Path& material, const Path& mesh);
    // By material object and mesh file: never shared with another material.
    VerticesFormatted* LoadWithMaterial(MaterialFile* material, const Path& mesh);
    // Gives back what it held and holds a set that no pool owns (null for none); Release then
    // drops it without offering it to a pool.
    void Hold(VerticesFormatted* set);
    void Release();

    VerticesFormatted* GetVertices() const { return vertices; }
    const Path* GetMaterialKey() const { return materialKey; }
    const Path* GetMeshKey() const { return meshKey; }

private:
    VerticesFormatted* vertices = nullptr;
    const Path* materialKey = nullptr;
    const Path* meshKey = nullptr;
    MaterialFile* const* materialObjectKey = nullptr;
    bool pooled = false;  // the set came from one of the pools
};

}  // namespace Resource
}  // namespace Tovra
