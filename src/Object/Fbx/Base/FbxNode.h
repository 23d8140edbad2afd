#pragma once
// One node of an imported scene. The node components take its name, id,
// transform, mesh index, matrices and box; the rest is carried from load to save.
#include <cstdint>
#include <memory>

#include "Geometry/BoundingBox.h"
#include "foundation/Array.h"
#include "foundation/InstanceArray.h"
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/String.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Fbx {

using BasicType::String;
using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector3;

class SceneRootRecord;

class NodeExtraTransform {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    Quaternion rotations[3];
    Vector3 vectors[3];
    uint8_t flag = 0;
};

struct NodeLimitGroup {
    uint8_t flag = 0;
    uint8_t lowFlags[3] = {0, 0, 0};
    uint8_t highFlags[3] = {0, 0, 0};
    Vector3 low;
    Vector3 high;
};

class NodeLimits {
public:
    NodeLimits() { groups[2].high = Vector3(1.0f, 1.0f, 1.0f); }
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    NodeLimitGroup groups[3];
};

class NodeAttribute {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
    bool operator==(const NodeAttribute& o) const;

    int32_t value = 0;
    uint64_t wide = 0;
    uint8_t block[16] = {};
};

class Node {
public:
    // Deeper trees are refused: the readers and the walks recurse once a level.
    static constexpr int kMaxDepth = 256;

    Node();
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    bool Save(FileIO::Archive& ar) const;
    // Replaces the children and the attribute. False at a newer version, a
    // short read or a damaged child; what was read before stays.
    bool Load(FileIO::Archive& ar) { return LoadAtDepth(ar, 0); }
    // Pre-order: this node, then each child's subtree in order.
    void CollectNodes(DataCollection::Array<Node*, Node*>& out);

    SceneRootRecord* owner = nullptr;
    int32_t id = -1;
    DataCollection::InstanceArray<Node*> children;
    String name;
    String secondText;
    int32_t storedValue1 = 0;
    uint8_t storedFlag = 0;
    int32_t storedValue2 = 0;
    Vector3 translation;
    Quaternion rotation;
    Vector3 scaling;
    Vector3 translation2;
    Quaternion rotation2;
    Vector3 scaling2;
    Matrix matrix1;
    Matrix matrix2;
    NodeExtraTransform extraTransform;
    NodeLimits limits;
    std::unique_ptr<NodeAttribute> attribute;
    int32_t meshIndex = -1;
    Geometry::BoundingBox box;

private:
    bool LoadAtDepth(FileIO::Archive& ar, int depth);
    bool LoadChildren(FileIO::Archive& ar, int depth);
};

}  // namespace Fbx
}  // namespace Tovra
