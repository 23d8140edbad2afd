#pragma once
// A two-pass reader of triangulated OBJ text: the statements are counted, then
// read, and every face corner becomes a vertex of its own with a tangent frame.
#include <cstdint>
#include <vector>

#include "foundation/Vector3.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Mesh {

using Math3D::Vector3;

struct ObjFace {
    int32_t positions[3] = {};
    int32_t texCoords[3] = {};
    int32_t normals[3] = {};
};

struct ObjVertex {
    Vector3 position;
    Vector3 texCoord;  // u, v in the first two floats
    Vector3 normal;
    Vector3 tangent;
    Vector3 binormal;
};

class ObjReader {
public:
    // Reads "resource/NAME/NAME.obj" under the working folder. Names that would
    // leave that folder are refused.
    bool LoadByName(const char* name);
    bool CountStatements(const FileIO::Path& path);
    // False when the file does not open, when a face names an index that is not
    // there, or when there are more vertices than 16-bit indices reach.
    bool ReadFile(const FileIO::Path& path);

    int32_t positionCount = 0;
    int32_t texCoordCount = 0;
    int32_t normalCount = 0;
    int32_t faceCount = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    std::vector<Vector3> positions;
    std::vector<Vector3> texCoords;
    std::vector<Vector3> normals;
    std::vector<ObjFace> faces;
    std::vector<ObjVertex> vertices;
    std::vector<uint16_t> indices;
};

}  // namespace Mesh
}  // namespace Tovra
