#include "Object/Fbx/Base/FbxElement.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {

const char* const kElementSource = "Object\\Fbx\\Base\\FbxElement";

static_assert(sizeof(Math3D::Vector2) == 8 && sizeof(Math3D::Vector3) == 12 &&
                  sizeof(Math3D::Vector4) == 16 && sizeof(Math3D::Color) == 16,
              "layer values are stored as they lie in memory");

template <class T>
bool SaveElement(FileIO::Archive& ar, const LayerElement<T>& element, int32_t version = 1) {
    ar.WriteInt32(version);
    WritePlainArray(ar, element.values);
    return true;
}

template <class T>
bool LoadElement(FileIO::Archive& ar, LayerElement<T>& element, int line, const char* source = kElementSource) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, line, source))
        return false;
    return version <= 0 || ReadPlainArray(ar, element.values);
}

}  // namespace

bool UVElement::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this);
}
bool UVElement::Load(FileIO::Archive& ar) {
    return LoadElement(ar, *this, 42);
}

bool NormalElement::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this);
}
bool NormalElement::Load(FileIO::Archive& ar) {
    return LoadElement(ar, *this, 84);
}

bool TangentElement::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this, 2);
}

bool TangentElement::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 2, 126, kElementSource))
        return false;
    if (version >= 2)
        return ReadPlainArray(ar, values);
    if (version <= 0)
        return true;
    DataCollection::Array<Math3D::Vector3, const Math3D::Vector3&> old;
    if (!ReadPlainArray(ar, old))
        return false;
    values.SetCount(old.GetCount());
    for (int i = 0; i < old.GetCount(); ++i)
        values[i] = Math3D::Vector4(old[i].x, old[i].y, old[i].z, 1.0f);
    return true;
}

bool BinormalElement::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this);
}
bool BinormalElement::Load(FileIO::Archive& ar) {
    return LoadElement(ar, *this, 184);
}

bool VertexColorElement::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this);
}
bool VertexColorElement::Load(FileIO::Archive& ar) {
    return LoadElement(ar, *this, 227);
}

bool PolygonGroupElement::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this);
}
bool PolygonGroupElement::Load(FileIO::Archive& ar) {
    return LoadElement(ar, *this, 273);
}

bool EdgeVisiblity::Save(FileIO::Archive& ar) const {
    return SaveElement(ar, *this);
}
bool EdgeVisiblity::Load(FileIO::Archive& ar) {
    return LoadElement(ar, *this, 44, "Object\\Fbx\\Base\\FbxMesh");
}

}  // namespace Fbx
}  // namespace Tovra
