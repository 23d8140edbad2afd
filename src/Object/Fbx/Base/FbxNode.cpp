/*
 * Writes and reads one node of the model tree together with its nested records. Each record starts
 * with its own int32 version, and its Load takes the fields in the order Save wrote them, so the
 * two must change together. Loading runs down the tree: a node reads its own fields, then its
 * children through the same function one level deeper, then its matrices, and the first failed
 * read ends the descent with false. CollectNodes flattens the finished tree into a list of plain
 * pointers.
 */
#include "Object/Fbx/Base/FbxNode.h"

#include <cstring>

#include "Resource/ModelRecordIO.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {

const char* const kNodeSource = "Object\\Fbx\\Base\\FbxNode";

// Vectors, quaternions and matrices are read and written as runs of floats from their first member
// on; padding or an extra member would shift what is stored.
static_assert(sizeof(Vector3) == 12 && sizeof(Quaternion) == 16 && sizeof(Matrix) == 64,
              "node fields are stored as they lie in memory");

bool ReadVector(FileIO::Archive& ar, Vector3& v) {
    return ar.ReadFloats(&v.x, 3);
}

bool ReadQuaternion(FileIO::Archive& ar, Quaternion& q) {
    return ar.ReadFloats(&q.x, 4);
}

}  // namespace

bool NodeExtraTransform::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteUInt8(flag);
    for (const Quaternion& q : rotations)
        ar.WriteFloats(&q.x, 4);
    for (const Vector3& v : vectors)
        ar.WriteFloats(&v.x, 3);
    return true;
}

// At version 0 or below nothing follows the version, so the members keep the values they had.
bool NodeExtraTransform::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 55, kNodeSource))
        return false;
    if (version <= 0)
        return true;
    if (!ReadU8(ar, flag))
        return false;
    for (Quaternion& q : rotations) {
        if (!ReadQuaternion(ar, q))
            return false;
    }
    for (Vector3& v : vectors) {
        if (!ReadVector(ar, v))
            return false;
    }
    return true;
}

// Each group takes 1 + 3 + 3 + 12 + 12 = 31 bytes, so three groups and the version make 97.
bool NodeLimits::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    for (const NodeLimitGroup& g : groups) {
        ar.WriteUInt8(g.flag);
        WriteBytes(ar, g.lowFlags, 3);
        WriteBytes(ar, g.highFlags, 3);
        ar.WriteFloats(&g.low.x, 3);
        ar.WriteFloats(&g.high.x, 3);
    }
    return true;
}

bool NodeLimits::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 144, kNodeSource))
        return false;
    if (version <= 0)
        return true;
    for (NodeLimitGroup& g : groups) {
        if (!ReadU8(ar, g.flag) || !ReadBytes(ar, g.lowFlags, 3) || !ReadBytes(ar, g.highFlags, 3) ||
            !ReadVector(ar, g.low) || !ReadVector(ar, g.high))
            return false;
    }
    return true;
}

bool NodeAttribute::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    ar.WriteInt32(value);
    WriteBytes(ar, &wide, 8);
    WriteBytes(ar, block, 16);
    return true;
}

bool NodeAttribute::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 210, kNodeSource))
        return false;
    return version <= 0 || (ReadI32(ar, value) && ReadBytes(ar, &wide, 8) && ReadBytes(ar, block, 16));
}

// Compares member by member rather than as one block of memory, because padding can lie between
// value and wide.
bool NodeAttribute::operator==(const NodeAttribute& o) const {
    return value == o.value && wide == o.wide && std::memcmp(block, o.block, sizeof block) == 0;
}

// Unit scales keep a node that is built in memory, or read at version 0, from collapsing to a
// point.
Node::Node() : scaling(1.0f, 1.0f, 1.0f), scaling2(1.0f, 1.0f, 1.0f) {}

Node::~Node() {}

bool Node::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(3);
    WriteText(ar, name);
    ar.WriteInt32(id);
    WriteText(ar, secondText);
    ar.WriteInt32(storedValue1);
    ar.WriteUInt8(storedFlag);
    ar.WriteInt32(storedValue2);
    ar.WriteFloats(&translation.x, 3);
    ar.WriteFloats(&rotation.x, 4);
    ar.WriteFloats(&scaling.x, 3);
    ar.WriteFloats(&translation2.x, 3);
    ar.WriteFloats(&rotation2.x, 4);
    ar.WriteFloats(&scaling2.x, 3);
    extraTransform.Save(ar);
    limits.Save(ar);
    ar.WriteUInt8(attribute ? 1 : 0);
    if (attribute)
        attribute->Save(ar);
    ar.WriteInt32(meshIndex);
    box.Save(ar);
    WriteOwnedList(ar, children);
    ar.WriteFloats(matrix1.m, 16);
    ar.WriteFloats(matrix2.m, 16);
    return true;
}

bool Node::LoadAtDepth(FileIO::Archive& ar, int depth) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 3, 352, kNodeSource))
        return false;
    // Dropped before the fields are read, so a record without an attribute does not keep the one
    // from an earlier load.
    attribute.reset();
    if (version >= 1) {
        if (!ReadText(ar, name) || !ReadI32(ar, id) || !ReadText(ar, secondText) ||
            !ReadI32(ar, storedValue1) || !ReadU8(ar, storedFlag) || !ReadI32(ar, storedValue2) ||
            !ReadVector(ar, translation) || !ReadQuaternion(ar, rotation) || !ReadVector(ar, scaling) ||
            !ReadVector(ar, translation2) || !ReadQuaternion(ar, rotation2) || !ReadVector(ar, scaling2) ||
            !extraTransform.Load(ar) || !limits.Load(ar))
            return false;
        uint8_t present = 0;
        if (!ReadU8(ar, present))
            return false;
        if (present != 0) {
            attribute.reset(new NodeAttribute());
            if (!attribute->Load(ar))
                return false;
        }
        if (!ReadI32(ar, meshIndex) || !box.Load(ar) || !LoadChildren(ar, depth))
            return false;
    }
    // The matrices follow the whole subtree in the stream: matrix1 from version 2 on, matrix2 from
    // version 3 on. An older record leaves them as they were.
    if (version >= 2 && !ar.ReadFloats(matrix1.m, 16))
        return false;
    if (version >= 3 && !ar.ReadFloats(matrix2.m, 16))
        return false;
    return true;
}

// Empty slots are dropped: every walk over the tree expects a node in each slot.
bool Node::LoadChildren(FileIO::Archive& ar, int depth) {
    // The root is depth 0, so a node at depth 255 still loads, but a child under it (255 + 1 =
    // 256) is refused, and that fails the load of each node above it.
    return ReadOwnedListWith(ar, children, true, [depth](Node& child, FileIO::Archive& in) {
        if (depth + 1 >= kMaxDepth) {
            Debugger::Debugger::Instance()->LogFiltered(Debugger::LogResourceLoadError,
                                                        "Fbx::Node tree deeper than %d levels", kMaxDepth);
            return false;
        }
        return child.LoadAtDepth(in, depth + 1);
    });
}

// Appends without clearing, so a caller that wants just this subtree passes an empty list.
void Node::CollectNodes(DataCollection::Array<Node*, Node*>& out) {
    out.Add(this);
    for (int i = 0; i < children.GetCount(); ++i) {
        if (children[i])
            children[i]->CollectNodes(out);
    }
}

}  // namespace Fbx
}  // namespace Tovra
