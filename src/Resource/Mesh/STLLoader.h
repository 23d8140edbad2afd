#pragma once
// Reader of binary STL files: an 80-byte header, a facet count and 50 bytes a
// facet (normal, three corners, a 16-bit attribute), little-endian.
#include <cstdint>
#include <memory>

#include "foundation/Vector3.h"

namespace Tovra {
namespace FileIO {
class Archive;
class Path;
}  // namespace FileIO
namespace Mesh {

using Math3D::Vector3;

struct STLFacet {
    Vector3 normal;
    Vector3 vertices[3];
    uint32_t attribute = 0;
};

class STLLoader {
public:
    static constexpr int kHeaderSize = 80;
    static constexpr int kFacetSize = 50;

    // Opens the file and parses it with the axes swapped (a z-up file becomes
    // y-up). False when the file does not open or does not hold its facets.
    bool Load(const FileIO::Path& path);
    // False, with one log line, when the facet count promises more bytes than
    // the file has left (text STL files end here too), or when the file ends early.
    bool Parse(FileIO::Archive& archive);

    const STLFacet* GetFacets() const { return facets.get(); }

    bool swapAxes = false;
    int32_t facetCount = 0;
    char header[kHeaderSize] = {};
    std::unique_ptr<STLFacet[]> facets;
    float height = 0.0f;
    float diameter = 0.0f;
};

}  // namespace Mesh
}  // namespace Tovra
