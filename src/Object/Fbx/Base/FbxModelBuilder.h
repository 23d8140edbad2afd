#pragma once
// Composes a converted model in memory (nodes, meshes with their skins and
// palette maps, materials, animations) and writes its ".ffbx", ".fmesh",
// ".fani" and ".fmat" files through the records' own Save.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Object/Fbx/Base/FbxSceneRootRecord.h"

namespace Tovra {
namespace Resource {
class MaterialFile;
}
namespace Fbx {

class FbxAnimation;
class Mesh;
class MeshVertexBuffer;
class NodeAnimationStack;

class ModelBuilder {
public:
    ModelBuilder();
    ~ModelBuilder();
    ModelBuilder(const ModelBuilder&) = delete;
    ModelBuilder& operator=(const ModelBuilder&) = delete;

    // A node under parent (null: under the root), placed at translation.
    Node* AddNode(Node* parent, const char* name, const Math3D::Vector3& translation = Math3D::Vector3());

    // A mesh written to fileName (relative to the model's folder); node takes its mesh index.
    Mesh* AddMesh(const char* fileName, Node* node);
    // A box of 24 vertices (positions, normals, UVs, tangents) drawn with the material at materialIndex.
    MeshVertexBuffer* AddBox(Mesh* mesh, const Math3D::Vector3& center, float halfSize,
                             int32_t materialIndex);
    // Binds every vertex of the buffer, with weight 1, to the bone its height says: the highest
    // bone whose bind place is not above the vertex (the lowest bone below them all). Stores each
    // bone's inverse bind pose as its second per-node matrix; the palette map sends each bone's
    // node index to its slot. Needs the tree complete.
    void Skin(Mesh* mesh, MeshVertexBuffer* buffer, const std::vector<Node*>& bones);

    // A material written to fileName, carrying a model-material block named after it.
    Resource::MaterialFile* AddMaterial(const char* fileName);

    // An animation written to fileName; its stacks are found by node name.
    FbxAnimation* AddAnimation(const char* fileName);
    // The stack of one node with one layer; keys are added in time order.
    NodeAnimationStack* AddStack(FbxAnimation* animation, const Node* node);
    static void AddTranslationKey(NodeAnimationStack* stack, float time, const Math3D::Vector3& value);
    static void AddRotationKey(NodeAnimationStack* stack, float time, const Math3D::Quaternion& value);
    static void AddScaleKey(NodeAnimationStack* stack, float time, const Math3D::Vector3& value);

    // Ids in pre-order, the node list, the per-node matrices of each mesh,
    // stacks in key order and animation lengths. Write runs it first.
    void Finish();
    // Writes "<folder>/<modelName>.ffbx" and every listed file, stopping at the first that cannot
    // be written; true when all were written.
    bool Write(const std::string& folder, const std::string& modelName);
    // After a failed Write, the file it stopped at and the system's errno of the failure.
    const std::string& FailedFile() const { return failedFile; }
    int FailedError() const { return failedError; }
    // The files Write would write there, the ".ffbx" first.
    std::vector<std::string> FilePaths(const std::string& folder, const std::string& modelName) const;

    SceneRootRecord& GetScene() { return scene; }

private:
    struct Listed;

    bool Saved(FileIO::ArchiveTarget& target, const FileIO::Path& path);

    SceneRootRecord scene;
    std::vector<std::unique_ptr<Listed>> files;
    std::string failedFile;
    int failedError = 0;
};

}  // namespace Fbx
}  // namespace Tovra
