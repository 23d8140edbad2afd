#include "Object/Fbx/Base/FbxModelBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImplementation.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Fbx {

using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

// One file of the model: exactly one of the three objects.
struct ModelBuilder::Listed {
    std::string fileName;
    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<Resource::MaterialFile> material;
    std::unique_ptr<FbxAnimation> animation;

    FileIO::ArchiveTarget* Target() {
        if (mesh)
            return mesh.get();
        if (material)
            return material.get();
        return animation.get();
    }
};

namespace {

template <class Curve>
Curve& CurveOf(std::unique_ptr<Curve>& slot) {
    if (!slot)
        slot.reset(new Curve());
    return *slot;
}

template <class Curve, class T>
void AddKey(std::unique_ptr<Curve>& slot, float time, const T& value) {
    CurveKey<T> key;
    key.time = time;
    key.value = value;
    CurveOf(slot).keys.Add(key);
}

AnimationLayer& FirstLayer(NodeAnimationStack* stack) {
    if (stack->layers.GetCount() == 0)
        stack->layers.Add(new AnimationLayer());
    return *stack->layers[0];
}

}  // namespace

ModelBuilder::ModelBuilder() {
    scene.root.name.AssignText("RootNode");
    scene.axisCode = 1;
}

ModelBuilder::~ModelBuilder() {}

Node* ModelBuilder::AddNode(Node* parent, const char* name, const Vector3& translation) {
    Node* node = new Node();
    node->name.AssignText(name);
    node->translation = translation;
    node->matrix1.Translation(translation.x, translation.y, translation.z);
    (parent ? parent : &scene.root)->children.Add(node);
    return node;
}

Mesh* ModelBuilder::AddMesh(const char* fileName, Node* node) {
    files.emplace_back(new Listed());
    files.back()->fileName = fileName;
    files.back()->mesh.reset(new Mesh());
    if (node)
        node->meshIndex = scene.meshPaths.GetCount();
    scene.meshPaths.Add(BasicType::String(fileName));
    return files.back()->mesh.get();
}

MeshVertexBuffer* ModelBuilder::AddBox(Mesh* mesh, const Vector3& c, float h, int32_t materialIndex) {
    // Each face: its normal, then two in-face axes u and v with u x v = normal.
    static const float faces[6][9] = {
        {1, 0, 0, 0, 0, -1, 0, 1, 0}, {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, -1},
        {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, -1, 0, 0, 0, 1, 0},
    };
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    MeshVertexBuffer* buffer = new MeshVertexBuffer();
    NormalElement* normals = new NormalElement();
    UVElement* uvs = new UVElement();
    TangentElement* tangents = new TangentElement();
    for (int f = 0; f < 6; ++f) {
        const float* n = faces[f];
        const int first = buffer->positions.GetCount();
        for (const auto& k : corners) {
            buffer->positions.Add(Vector3(c.x + h * (n[0] + k[0] * n[3] + k[1] * n[6]),
                                          c.y + h * (n[1] + k[0] * n[4] + k[1] * n[7]),
                                          c.z + h * (n[2] + k[0] * n[5] + k[1] * n[8])));
            normals->values.Add(Vector3(n[0], n[1], n[2]));
            uvs->values.Add(Vector2(0.5f + 0.5f * k[0], 0.5f - 0.5f * k[1]));
            tangents->values.Add(Vector4(n[3], n[4], n[5], 1.0f));
        }
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order)
            buffer->indices.Add(first + i);
    }
    buffer->normalSets.Add(normals);
    buffer->uvSets.Add(uvs);
    buffer->tangentSets.Add(tangents);
    mesh->vertexBuffers.Add(buffer);
    mesh->materialIndices.Add(materialIndex);
    for (int i = 0; i < buffer->positions.GetCount(); ++i)
        mesh->box.AddPoint(buffer->positions[i]);
    return buffer;
}

namespace {

// The model-space place of target: the translations from the root down to it, as the builder
// places its nodes by translation alone. False when target is not under from.
bool FindBindPosition(const Node& from, const Node* target, const Vector3& above, Vector3& out) {
    const Vector3 here(above.x + from.translation.x, above.y + from.translation.y,
                       above.z + from.translation.z);
    if (&from == target) {
        out = here;
        return true;
    }
    for (int i = 0; i < from.children.GetCount(); ++i) {
        if (from.children[i] && FindBindPosition(*from.children[i], target, here, out))
            return true;
    }
    return false;
}

// The bone a vertex at height y follows: the highest whose place is not above it, else the lowest.
size_t BoneForHeight(const std::vector<Vector3>& origins, float y) {
    size_t best = origins.size();
    size_t lowest = 0;
    for (size_t s = 0; s < origins.size(); ++s) {
        if (origins[s].y < origins[lowest].y)
            lowest = s;
        if (origins[s].y <= y + 1e-4f && (best == origins.size() || origins[s].y > origins[best].y))
            best = s;
    }
    return best == origins.size() ? lowest : best;
}

}  // namespace

void ModelBuilder::Skin(Mesh* mesh, MeshVertexBuffer* buffer, const std::vector<Node*>& bones) {
    Finish();
    if (bones.empty())
        return;
    buffer->paletteSize = static_cast<int32_t>(bones.size());
    buffer->paletteMap.SetCount(scene.nodeList.GetCount());
    for (int i = 0; i < buffer->paletteMap.GetCount(); ++i)
        buffer->paletteMap[i] = -1;
    GeometrySkinLink* link = new GeometrySkinLink();
    std::vector<Vector3> origins(bones.size());
    for (size_t slot = 0; slot < bones.size(); ++slot) {
        buffer->paletteMap[bones[slot]->id] = static_cast<int32_t>(slot);
        // The inverse bind pose takes a vertex from the model into the bone's own space.
        FindBindPosition(scene.root, bones[slot], Vector3(), origins[slot]);
        Matrix inverseBind;
        inverseBind.Translation(-origins[slot].x, -origins[slot].y, -origins[slot].z);
        mesh->nodeMatrices2[bones[slot]->id] = inverseBind;
        GeometrySkinLinkData* data = new GeometrySkinLinkData();
        data->name = bones[slot]->name;
        data->value2 = bones[slot]->id;
        link->data.Add(data);
    }
    mesh->skinLinks.Add(link);
    buffer->blendWeights.SetCount(buffer->positions.GetCount());
    for (int i = 0; i < buffer->blendWeights.GetCount(); ++i) {
        BlendWeight& w = buffer->blendWeights[i];
        w.weights[0] = 1.0f;
        w.paletteIndices[0] = static_cast<int32_t>(BoneForHeight(origins, buffer->positions[i].y));
        GeometrySkinLinkVertex vertex;
        vertex.first = i;
        link->data[w.paletteIndices[0]]->vertices.Add(vertex);
    }
}

Resource::MaterialFile* ModelBuilder::AddMaterial(const char* fileName) {
    files.emplace_back(new Listed());
    files.back()->fileName = fileName;
    Resource::MaterialFile* material = new Resource::MaterialFile();
    files.back()->material.reset(material);
    material->implementation.reset(new MaterialImplementation());
    material->implementation->id = scene.materialPaths.GetCount();
    material->implementation->name.AssignText(fileName);
    scene.materialPaths.Add(BasicType::String(fileName));
    return material;
}

FbxAnimation* ModelBuilder::AddAnimation(const char* fileName) {
    files.emplace_back(new Listed());
    files.back()->fileName = fileName;
    FbxAnimation* animation = new FbxAnimation();
    animation->stacksByName.reset(new NodeAnimationStackArray());
    files.back()->animation.reset(animation);
    scene.animationPaths.Add(BasicType::String(fileName));
    return animation;
}

NodeAnimationStack* ModelBuilder::AddStack(FbxAnimation* animation, const Node* node) {
    NodeAnimationStack* stack = new NodeAnimationStack();
    stack->name = node->name;
    stack->nodeId = node->id;
    stack->layers.Add(new AnimationLayer());
    animation->stacksByName->stacks.Add(stack);
    return stack;
}

void ModelBuilder::AddTranslationKey(NodeAnimationStack* stack, float time, const Vector3& value) {
    AddKey(FirstLayer(stack).translation, time, value);
}

void ModelBuilder::AddRotationKey(NodeAnimationStack* stack, float time, const Quaternion& value) {
    AddKey(FirstLayer(stack).rotation, time, value);
}

void ModelBuilder::AddScaleKey(NodeAnimationStack* stack, float time, const Vector3& value) {
    AddKey(FirstLayer(stack).scaling, time, value);
}

void ModelBuilder::Finish() {
    scene.BuildNodeList();
    const int nodes = scene.nodeList.GetCount();
    for (int i = 0; i < nodes; ++i)
        scene.nodeList[i]->id = i;
    scene.box = Geometry::BoundingBox();
    for (auto& file : files) {
        if (file->mesh) {
            file->mesh->nodeMatrices1.SetCount(nodes);
            file->mesh->nodeMatrices2.SetCount(nodes);
            if (file->mesh->box.IsValid()) {
                scene.box.AddPoint(file->mesh->box.min);
                scene.box.AddPoint(file->mesh->box.max);
            }
        }
        if (file->animation) {
            auto& stacks = file->animation->stacksByName->stacks;
            std::sort(stacks.begin(), stacks.end(),
                      [](const NodeAnimationStack* a, const NodeAnimationStack* b) {
                          return std::strcmp(a->name.GetText(), b->name.GetText()) < 0;
                      });
            file->animation->UpdateLength();
        }
    }
}

bool ModelBuilder::Write(const std::string& folder, const std::string& modelName) {
    Finish();
    failedFile.clear();
    failedError = 0;
    const FileIO::Path base(folder.c_str());
    base.CreateFolders();
    if (!Saved(scene, base.ConcatText((modelName + ".ffbx").c_str())))
        return false;
    for (auto& file : files) {
        const FileIO::Path path = base.ConcatText(file->fileName.c_str());
        path.GetFolder().CreateFolders();
        if (!Saved(*file->Target(), path))
            return false;
    }
    return true;
}

bool ModelBuilder::Saved(FileIO::ArchiveTarget& target, const FileIO::Path& path) {
    if (target.SaveToPath(path))
        return true;
    failedError = errno;
    failedFile = path.GetWindowsPath().GetText();
    return false;
}

std::vector<std::string> ModelBuilder::FilePaths(const std::string& folder,
                                                 const std::string& modelName) const {
    std::vector<std::string> paths = {folder + "/" + modelName + ".ffbx"};
    for (const auto& file : files)
        paths.push_back(folder + "/" + file->fileName);
    return paths;
}

}  // namespace Fbx
}  // namespace Tovra
