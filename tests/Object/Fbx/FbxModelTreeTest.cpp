// The node tree a model component builds from a model: containers, node
// components, links, the axis conversions, and what a saved scene keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeBone.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Component/LinkableManager.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/TransformGroup.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "script/QXInterfaceApi.h"

namespace FbxModelTreeTest {

using Tovra::Component::Container;
using Tovra::Fbx::Fbx;
using Tovra::Fbx::FbxNodeBase;
using Tovra::Fbx::FbxNodeMesh;
using Tovra::Fbx::FbxNodeRoot;
using Tovra::Fbx::ModelBuilder;
using Tovra::Fbx::Node;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;
using Tovra::Scene::TransformGroup;

// root(A(B), C) with a box mesh on B; skinned to A and C when asked.
struct TreeModel {
    // The nodes get ids 1, 2 and 3 below the implicit root 0, so B, the mesh node, is listed node
    // 2. Both models have the same shape and differ only in the skin. The axis code and the flip
    // flag go straight into the scene record and take effect when the written file is loaded.
    explicit TreeModel(bool skinned, int32_t axisCode = 1, uint8_t flip = 0) {
        a = builder.AddNode(nullptr, "A", Vector3(1, 0, 0));
        b = builder.AddNode(a, "B");
        c = builder.AddNode(nullptr, "C", Vector3(0, 2, 0));
        builder.AddMaterial("material/box.fmat");
        mesh = builder.AddMesh("mesh/box.fmesh", b);
        auto* buffer = builder.AddBox(mesh, Vector3(), 0.5f, 0);
        if (skinned)
            builder.Skin(mesh, buffer, {a, c});
        builder.GetScene().axisCode = axisCode;
        builder.GetScene().flip = flip;
    }
    ModelBuilder builder;
    // These point at the builder's own nodes, so a test can still change a node after
    // construction, provided it does so before the model is written.
    Node* a = nullptr;
    Node* b = nullptr;
    Node* c = nullptr;
    Tovra::Fbx::Mesh* mesh = nullptr;
};

// Looks at direct children only and returns the first match. A null parent gives null, so lookups
// can be chained and only the last result checked.
Container* TreeChildNamed(Container* parent, const char* name) {
    for (int i = 0; parent && i < parent->GetChildCount(); ++i) {
        if (std::strcmp(parent->GetChild(i)->GetName().GetText(), name) == 0)
            return parent->GetChild(i);
    }
    return nullptr;
}

// The cast is unchecked: the container must hold its transform group in slot 0.
TransformGroup* TreeGroupOf(Container* container) {
    return static_cast<TransformGroup*>(container->GetComponentBySlot(0));
}

// Asks for the base kind, which finds bone, mesh and root nodes alike; the caller tells them apart
// with IsKindOf.
FbxNodeBase* TreeNodeOf(Container* container) {
    return static_cast<FbxNodeBase*>(container->FindComponentOfKind(FbxNodeBase::ClassName()));
}

// The Hamilton product q x C0 of the conversion, written out.
Quaternion TreeConverted(const Quaternion& q) {
    // C0 is a quarter turn about the negative x axis. As an example, the 45 degree turn about y,
    // (0, 0.3827, 0, 0.9239), becomes about (-0.6533, 0.2706, 0.2706, 0.6533). The factors do not
    // commute, so swapping them would give another rotation.
    const float cx = -0.70710683f, cy = 0.0f, cz = 0.0f, cw = 0.70710683f;
    return Quaternion(cx * q.w + q.x * cw + cz * q.y - cy * q.z, cy * q.w - cz * q.x + q.y * cw + q.z * cx,
                      cz * q.w + cy * q.x - q.y * cx + q.z * cw, q.w * cw - cx * q.x - cy * q.y - q.z * cz);
}

// Compares component by component, so the sign counts too: q and -q are the same rotation but do
// not match here.
void ExpectNearQuaternion(const Quaternion& expected, const Quaternion& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-6f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-6f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-6f) << what;
    EXPECT_NEAR(expected.w, actual.w, 1e-6f) << what;
}

class FbxModelTreeTest : public FbxSceneTest::ModelSceneTest {};

TEST_F(FbxModelTreeTest, ContainersMirrorTheNodesAndTheRootListsItselfFirst) {
    TreeModel model(false);
    // D hangs below C, so both branches of the tree are two levels deep.
    Node* far = model.builder.AddNode(model.c, "D");
    far->meshIndex = 7;  // no such mesh
    Fbx* fbx = AddModel(Write(model.builder, "tree"));
    Container* owner = fbx->owner;
    ASSERT_EQ(owner->GetChildCount(), 1);
    Container* rootContainer = TreeChildNamed(owner, "RootNode");
    ASSERT_NE(rootContainer, nullptr);
    FbxNodeRoot* nodeRoot = fbx->GetNodeRoot();
    ASSERT_NE(nodeRoot, nullptr);
    EXPECT_EQ(nodeRoot->owner, rootContainer);
    EXPECT_EQ(nodeRoot->modelLink.Get(), fbx);
    EXPECT_TRUE(TreeGroupOf(rootContainer)->subtreeUpdate);

    Container* a = TreeChildNamed(rootContainer, "A");
    Container* c = TreeChildNamed(rootContainer, "C");
    ASSERT_TRUE(a && c);
    Container* b = TreeChildNamed(a, "B");
    Container* d = TreeChildNamed(c, "D");
    ASSERT_TRUE(b && d);
    // B is the one node whose mesh index finds a mesh. D has an index but no mesh behind it and
    // must come out as a bone, like the nodes without an index.
    const struct {
        Container* container;
        bool mesh;
    } cases[] = {{a, false}, {b, true}, {c, false}, {d, false}};
    for (const auto& expected : cases) {
        const char* name = expected.container->GetName().GetText();
        FbxNodeBase* node = TreeNodeOf(expected.container);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->IsKindOf(FbxNodeMesh::ClassName()), expected.mesh) << name;
        EXPECT_EQ(node->IsKindOf(Tovra::Fbx::FbxNodeBone::ClassName()), !expected.mesh) << name;
        // The cull type is set by the kind of node: 1 on the group of a mesh node, 0 on that of a
        // bone.
        EXPECT_EQ(TreeGroupOf(expected.container)->transform.cullType.value, expected.mesh ? 1 : 0) << name;
        EXPECT_EQ(node->GetRoot(), nodeRoot) << name;
        EXPECT_STREQ(node->nodeName.GetText(), name);
    }
    // Root, A, B, C, D: one link more than node components.
    ASSERT_EQ(nodeRoot->nodeList.GetCount(), 5);
    EXPECT_EQ(nodeRoot->GetListedNode(0), nodeRoot);
    // For this tree a depth-first walk and the order of adding give the same sequence.
    const char* order[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(nodeRoot->GetListedNode(i + 1)->nodeName.GetText(), order[i]);
    // Direct children only, A and C; B and D are reached through their parents.
    ASSERT_EQ(nodeRoot->childLinks.GetCount(), 2);
    EXPECT_EQ(nodeRoot->childLinks[0]->Get(), TreeNodeOf(a));
}

TEST_F(FbxModelTreeTest, ARootWithoutChildrenGivesTheRootContainerOnly) {
    // Nothing is added, yet the written scene still has its implicit root node, which is what the
    // single container and the single list entry stand for.
    ModelBuilder empty;
    Fbx* fbx = AddModel(Write(empty, "empty"));
    ASSERT_EQ(fbx->owner->GetChildCount(), 1);
    EXPECT_EQ(fbx->owner->GetChild(0)->GetChildCount(), 0);
    ASSERT_NE(fbx->GetNodeRoot(), nullptr);
    EXPECT_EQ(fbx->GetNodeRoot()->nodeList.GetCount(), 1);
}

TEST_F(FbxModelTreeTest, TheSamePathKeepsTheTreeAndAnotherReplacesEveryChild) {
    TreeModel first(false), second(false);
    second.builder.AddNode(nullptr, "Extra");
    const Tovra::FileIO::Path firstPath = Write(first.builder, "first");
    const Tovra::FileIO::Path secondPath = Write(second.builder, "second");
    Fbx* fbx = AddModel(firstPath);
    Container* owner = fbx->owner;
    // A rebuilt tree would have new containers with new ids, so the id tells a kept tree from an
    // equal one built again.
    const uint64_t treeId = owner->GetChild(0)->GetId();
    fbx->SetModelPath(firstPath);
    ASSERT_EQ(owner->GetChildCount(), 1);
    EXPECT_EQ(owner->GetChild(0)->GetId(), treeId);

    // This child does not come from the model file. A change of path clears the owner's children
    // whatever their origin, so nothing else should be parked under a model's container.
    Container* foreign = owner->CreateChild(Tovra::BasicType::InternString("Container"));
    foreign->Rename("Foreign");
    fbx->SetModelPath(secondPath);
    // Deletion is deferred, so the queue is emptied before the children are counted.
    Tovra::Component::Container::FlushDeferredDeletes();
    ASSERT_EQ(owner->GetChildCount(), 1);
    EXPECT_NE(owner->GetChild(0)->GetId(), treeId);
    EXPECT_EQ(TreeChildNamed(owner, "Foreign"), nullptr);
    EXPECT_NE(TreeChildNamed(owner->GetChild(0), "Extra"), nullptr);

    // An empty path takes the tree down and builds none, and the node root must then read as null,
    // not as the old one.
    fbx->SetModelPath(Tovra::FileIO::Path());
    EXPECT_EQ(owner->GetChildCount(), 0);
    EXPECT_EQ(fbx->GetNodeRoot(), nullptr);
}

TEST_F(FbxModelTreeTest, AxisCodeTwoConvertsSkinnedMeshesAtOnceAndAnimatedMeshesOnly) {
    // Both are 45 degree turns, since sin(22.5 degrees) is 0.3827: this one about y for the nodes
    // at rest, the next about z for the keys. Two axes keep a pose left at rest from passing as an
    // animated one.
    const Quaternion turn(0.0f, 0.38268343f, 0.0f, 0.9238795f);
    const Quaternion key(0.0f, 0.0f, 0.38268343f, 0.9238795f);
    TreeModel model(true, 2);
    // A bone, a skinned mesh and an unskinned mesh all get the same turn, so a difference in the
    // results can only come from the kind of node.
    model.a->rotation = turn;
    model.b->rotation = turn;
    Node* plain = model.builder.AddNode(nullptr, "Plain");
    plain->rotation = turn;
    Tovra::Fbx::Mesh* plainMesh = model.builder.AddMesh("mesh/plain.fmesh", plain);
    model.builder.AddBox(plainMesh, Vector3(), 0.5f, 0);
    Tovra::Fbx::FbxAnimation* animation = model.builder.AddAnimation("anim/turn.fani");
    // Both keys hold the same value, so the pose at 0.5 is that value however the keys are
    // interpolated.
    ModelBuilder::AddRotationKey(model.builder.AddStack(animation, plain), 0.0f, key);
    ModelBuilder::AddRotationKey(model.builder.AddStack(animation, plain), 1.0f, key);
    ModelBuilder::AddRotationKey(model.builder.AddStack(animation, model.c), 0.0f, key);
    ModelBuilder::AddRotationKey(model.builder.AddStack(animation, model.c), 1.0f, key);
    Fbx* fbx = AddModel(Write(model.builder, "axis2"));
    Container* tree = fbx->owner->GetChild(0);
    Container* a = TreeChildNamed(tree, "A");
    Container* b = TreeChildNamed(a, "B");
    Container* c = TreeChildNamed(tree, "C");
    Container* plainContainer = TreeChildNamed(tree, "Plain");
    // A needs no check of its own: B is looked up below it, and a null parent would have given a
    // null B.
    ASSERT_TRUE(b && c && plainContainer);

    // No animation is active yet. The skinned mesh is converted by the load itself, while the
    // unskinned mesh keeps the rotation of its file.
    ExpectNearQuaternion(TreeConverted(turn), TreeGroupOf(b)->transform.rotation.value, "skinned mesh");
    ExpectNearQuaternion(turn, TreeGroupOf(a)->transform.rotation.value, "bone");
    ExpectNearQuaternion(turn, TreeGroupOf(plainContainer)->transform.rotation.value, "unskinned mesh");

    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
    fbx->SeekAnimation(0.5f);
    // The same node that kept its rotation at rest is converted once a key drives it; a bone
    // driven by the same key is not.
    ExpectNearQuaternion(TreeConverted(key), TreeGroupOf(plainContainer)->transform.rotation.value,
                         "animated unskinned mesh");
    ExpectNearQuaternion(key, TreeGroupOf(c)->transform.rotation.value, "animated bone");
}

TEST_F(FbxModelTreeTest, AxisCodeFourMirrorsTheRootGroupOnlyAndTheFlipFlagTheModelsGroup) {
    TreeModel mirrored(false, 4, 0);
    Fbx* fbx = AddModel(Write(mirrored.builder, "axis4"));
    Container* tree = fbx->owner->GetChild(0);
    EXPECT_TRUE(TreeGroupOf(tree)->transform.extraLocalEnabled);
    // Element 10 is the z scale and element 0 the x scale, so this matrix mirrors z and leaves x
    // alone. A has no mirror of its own, as a second one below the root's would cancel it.
    EXPECT_EQ(TreeGroupOf(tree)->transform.extraLocalMatrix.Get().m[10], -1.0f);
    EXPECT_EQ(TreeGroupOf(tree)->transform.extraLocalMatrix.Get().m[0], 1.0f);
    EXPECT_FALSE(TreeGroupOf(TreeChildNamed(tree, "A"))->transform.extraLocalEnabled);
    EXPECT_FALSE(TreeGroupOf(fbx->owner)->transform.extraLocalEnabled);

    // Axis code 1 with the flip flag set: the same z mirror now sits one level higher, on the
    // group of the model's container, and the root node's group stays without one.
    TreeModel flipped(false, 1, 1);
    Fbx* flippedModel = AddModel(Write(flipped.builder, "flipped"));
    EXPECT_TRUE(TreeGroupOf(flippedModel->owner)->transform.extraLocalEnabled);
    EXPECT_EQ(TreeGroupOf(flippedModel->owner)->transform.extraLocalMatrix.Get().m[10], -1.0f);
    EXPECT_FALSE(TreeGroupOf(flippedModel->owner->GetChild(0))->transform.extraLocalEnabled);
}

TEST_F(FbxModelTreeTest, ASavedSceneKeepsIdsNamesMatricesAndLinksWithoutRebuilding) {
    Tovra::Tool::RegisterEngine();
    TreeModel model(true);
    model.b->matrix2.Translation(0.0f, 0.0f, 3.0f);
    Fbx* fbx = AddModel(Write(model.builder, "saved"));
    fbx->owner->Rename("Model");
    // Plain copies, names included, because the nodes they describe are deleted before the scene
    // is read back.
    struct Kept {
        uint64_t containerId;
        uint64_t componentId;
        std::string name;
        int32_t nodeId;
        Tovra::Math3D::Matrix matrix;
    };
    std::vector<Kept> kept;
    FbxNodeRoot* nodeRoot = fbx->GetNodeRoot();
    for (int i = 0; i < nodeRoot->nodeList.GetCount(); ++i) {
        FbxNodeBase* node = nodeRoot->GetListedNode(i);
        kept.push_back(
            {node->owner->GetId(), node->GetId(), node->nodeName.GetText(), node->nodeId, node->nodeMatrix});
    }
    const uint64_t modelId = fbx->GetId();

    Tovra::FileIO::MemFile memory;
    {
        Tovra::FileIO::Archive ar(&memory);
        ASSERT_TRUE(root->Save(ar));
    }
    // The loaded objects come back with the ids of the saved ones, so the originals must be gone
    // first, or two live objects would share an id.
    root->RemoveAllChildren();
    Tovra::Component::Container::FlushDeferredDeletes();
    // Writing left the position at the end of the data; reading has to start at the beginning.
    memory.Rewind();
    std::unique_ptr<Container> loaded(new Container);
    {
        Tovra::FileIO::Archive ar(&memory);
        ASSERT_TRUE(loaded->Load(ar));
    }
    // The loaded container is made the root of its own tree before OnLoaded runs, so code called
    // from there already finds a root.
    loaded->SetRootContainer(loaded.get());
    loaded->OnLoaded();
    Container* owner = TreeChildNamed(loaded.get(), "Model");
    ASSERT_NE(owner, nullptr);
    auto* reloaded = static_cast<Fbx*>(owner->FindComponentOfKind(Fbx::ClassName()));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetId(), modelId);
    // A model that built its tree anew on top of the saved one would show a second child here, or
    // new ids in the loop below.
    ASSERT_EQ(owner->GetChildCount(), 1);
    FbxNodeRoot* reloadedRoot = reloaded->GetNodeRoot();
    ASSERT_NE(reloadedRoot, nullptr);
    ASSERT_EQ(reloadedRoot->nodeList.GetCount(), static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        FbxNodeBase* node = reloadedRoot->GetListedNode(static_cast<int>(i));
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->owner->GetId(), kept[i].containerId) << i;
        EXPECT_EQ(node->GetId(), kept[i].componentId) << i;
        EXPECT_EQ(node->nodeName.GetText(), kept[i].name);
        EXPECT_EQ(node->nodeId, kept[i].nodeId);
        EXPECT_TRUE(node->nodeMatrix == kept[i].matrix) << i;
        EXPECT_EQ(node->GetRoot(), reloadedRoot) << i;
    }
    EXPECT_EQ(reloadedRoot->modelLink.Get(), reloaded);
    // Listed node 2 is B. The cast comes before the kind check, so the pointer must not be used
    // until that check has passed.
    auto* mesh = static_cast<FbxNodeMesh*>(reloadedRoot->GetListedNode(2));
    ASSERT_TRUE(mesh->IsKindOf(FbxNodeMesh::ClassName()));
    EXPECT_NE(mesh->GetMesh(), nullptr);
    loaded->RemoveAllChildren();
}

// A model a script adds and then gives its file (one script call) is mirrored by its file's flip
// flag as the same model loaded from a scene record: the flip runs once the file is set.
TEST_F(FbxModelTreeTest, AModelAScriptAddsAndGivesAFlippedFileIsMirroredAsTheLoadedOne) {
    Tovra::Tool::RegisterEngine();
    TreeModel flipped(false, 1, 1);
    const Tovra::FileIO::Path file = Write(flipped.builder, "flipped");
    // Declared outside the scope because the mirror is checked after the script call has ended.
    Container* holder = nullptr;
    {
        Tovra::Scene::ScriptCallScope call;
        const uint64_t rootId = root->GetId();
        // The script interface takes a 64-bit id as two 32-bit halves, low one first: 0x100000002
        // is passed as 2 and 1.
        const uint64_t holderId = static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(
            static_cast<uint32_t>(rootId), static_cast<uint32_t>(rootId >> 32)));
        holder = dynamic_cast<Container*>(Tovra::Component::FindComponentById(holderId));
        ASSERT_NE(holder, nullptr);
        const uint32_t lo = static_cast<uint32_t>(holderId);
        const uint32_t hi = static_cast<uint32_t>(holderId >> 32);
        // The group is added before the model because the file's flip ends up on it, and
        // TreeGroupOf expects it in slot 0.
        ENG_CAPI_Container_AddNewComponent(lo, hi, u"TransformGroup");
        auto* fbx = dynamic_cast<Fbx*>(Tovra::Component::FindComponentById(
            static_cast<uint64_t>(ENG_CAPI_Container_AddNewComponent(lo, hi, u"Fbx"))));
        ASSERT_NE(fbx, nullptr);
        // As SetProperty('FbxFile', -1, 'FbxFile', 0, path) stores it.
        fbx->fileProperty.fbxFile.FromString(file.ToAliasText().GetText());
        // The change is announced after the text is stored, so that listeners read the new path
        // and not the old one.
        fbx->fileProperty.fbxFile.changed.Invoke(&fbx->fileProperty.fbxFile);
    }
    EXPECT_TRUE(TreeGroupOf(holder)->transform.extraLocalEnabled);
    EXPECT_EQ(TreeGroupOf(holder)->transform.extraLocalMatrix.Get().m[10], -1.0f);
    // The instance made from the holder stands for the loaded model: same mirror, same number of
    // children.
    Container* loaded = root->InstantiateFrom(holder);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(TreeGroupOf(loaded)->transform.extraLocalEnabled);
    EXPECT_EQ(TreeGroupOf(loaded)->transform.extraLocalMatrix.Get().m[10], -1.0f);
    EXPECT_EQ(holder->GetChildCount(), loaded->GetChildCount());
}

}  // namespace FbxModelTreeTest
