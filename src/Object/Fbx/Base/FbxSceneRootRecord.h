#pragma once
// What a ".ffbx" file stores: the node tree, the model's box, the three path
// lists and the converter's own values, carried from load to save. The scene
// root adds the resource handles on top.
#include <cstdint>

#include "Object/Fbx/Base/FbxNode.h"
#include "foundation/ArchiveTarget.h"

namespace Tovra {
namespace Fbx {

using StringList = DataCollection::Array<String, const String&>;

class SceneRootHeader {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    String firstText;
    String secondText;
    int32_t values[6] = {0, 0, 0, 0, 0, 0};
};

class SceneRootInfo {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    String texts[6];
};

class SceneRootSettings {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    uint8_t raw[16] = {};
    String firstText;
    String secondText;
    uint64_t first = 0;
    uint64_t second = 0;
};

class SceneRootRecord : public FileIO::ArchiveTarget {
public:
    static constexpr int32_t kVersion = 5;

    SceneRootRecord();
    ~SceneRootRecord() override;

    // Writes version 5 with every field.
    bool Save(FileIO::Archive& ar) override;
    // False at a newer version or at the first damaged inner record; what was
    // read before it stays, and the node list is rebuilt either way.
    bool Load(FileIO::Archive& ar) override;
    // Every node in pre-order, root first; each node's owner becomes this.
    void BuildNodeList();

    uint64_t storedWords = 0;
    int32_t axisCode = 6;
    SceneRootHeader header;
    SceneRootInfo info;
    SceneRootSettings settings;
    Node root;
    Geometry::BoundingBox box;
    DataCollection::Array<Node*, Node*> nodeList;
    StringList animationPaths;
    StringList meshPaths;
    StringList materialPaths;
    uint8_t flip = 1;
};

}  // namespace Fbx
}  // namespace Tovra
