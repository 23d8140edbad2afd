#pragma once
// How the raw-mesh pool turns its key into a mesh: a primitive text such as
// "<cube>1x2x3" is generated, a path ending in ".stl" is read, anything else
// gives an empty mesh.
namespace Tovra {
namespace BasicType {
class String;
}
namespace FileIO {
class Path;
}
namespace Resource {

class RawMesh;

class RawMeshLoader {
public:
    // The pool's loader: a new mesh, or null for a primitive text with too few numbers.
    static RawMesh* Load(const FileIO::Path& path);
    static void Destroy(RawMesh* mesh);
    // Into the raw-mesh pool, unless a loader is installed there already.
    static void Install();

    enum class Primitive { None, Built, TooFewNumbers };
    // Builds the primitive the text names into the mesh.
    static Primitive BuildPrimitive(const BasicType::String& text, RawMesh& mesh);
    // The facets of a binary STL file as unindexed red triangles; false leaves the mesh empty.
    static bool ReadStl(const FileIO::Path& path, RawMesh& mesh);
};

}  // namespace Resource
}  // namespace Tovra
