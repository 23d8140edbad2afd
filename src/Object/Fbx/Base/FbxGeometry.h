#pragma once
// The skin links of a mesh. Only their number is used (a mesh with one is
// skinned); their contents are carried from load to save.
#include <cstdint>

#include "foundation/Array.h"
#include "foundation/InstanceArray.h"
#include "foundation/Matrix.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Fbx {

struct GeometrySkinLinkVertex {
    int32_t first = 0;
    int32_t second = 0;
};

class GeometrySkinLinkData {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    int32_t value1 = 0;
    BasicType::String name;
    int32_t value2 = -1;
    Math3D::Matrix matrix1;
    Math3D::Matrix matrix2;
    uint8_t flag = 0;
    BasicType::String secondText;
    Math3D::Matrix matrix3;
    DataCollection::Array<GeometrySkinLinkVertex, const GeometrySkinLinkVertex&> vertices;
};

class GeometrySkinLink {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    DataCollection::InstanceArray<GeometrySkinLinkData*> data;
};

}  // namespace Fbx
}  // namespace Tovra
