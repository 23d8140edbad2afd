#pragma once
// The per-vertex layer elements of a mesh vertex buffer: value i belongs to
// vertex i. Each is stored as an entry version and a plain array.
#include <cstdint>

#include "foundation/Array.h"
#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Fbx {

template <class T>
class LayerElement {
public:
    DataCollection::Array<T, const T&> values;
};

class UVElement : public LayerElement<Math3D::Vector2> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

class NormalElement : public LayerElement<Math3D::Vector3> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

// Written at version 2 (x, y, z, w); version-1 tangents (x, y, z) read with w = 1.
class TangentElement : public LayerElement<Math3D::Vector4> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

class BinormalElement : public LayerElement<Math3D::Vector3> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

class VertexColorElement : public LayerElement<Math3D::Color> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

class PolygonGroupElement : public LayerElement<int32_t> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

class EdgeVisiblity : public LayerElement<uint8_t> {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
};

}  // namespace Fbx
}  // namespace Tovra
