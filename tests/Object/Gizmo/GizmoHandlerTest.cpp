// Selection editing: the begin and apply steps of the three drag modes on real scene nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../../Scene/WorldTestSupport.h"
#include "../Fbx/ModelSceneFixture.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Gizmo/GizmoHandler.h"
#include "foundation/NamePath.h"
#include "foundation/Quaternion.h"

namespace GizmoHandlerTest {

using namespace Tovra;
using Math3D::Quaternion;
using Math3D::Vector3;
using Scene::GizmoHandler;
using Scene::TransformGroup;
using WorldTest::Container;
using WorldTest::GroupOf;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class GizmoHandlerTest : public ::testing::Test {
protected:
    // Adds a child container to the scene at the given position and returns its transform group,
    // which is what the handler's selection holds.
    TransformGroup* Node(float x, float y, float z) {
        Container* c = scene.Child();
        WorldTest::Place(c, x, y, z);
        return GroupOf(c);
    }
    static Quaternion AboutZ(float degrees) {
        // A quaternion holds half the angle, so degrees are multiplied by pi / 360: 90 degrees
        // gives 0.785 radians and z = w = 0.7071.
        const float half = degrees * float(M_PI) / 360.0f;
        return Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
    }

    // Declared before the handler and so destroyed after it: the nodes outlive the selection that
    // points to them.
    WorldTest::WorldScene scene;
    GizmoHandler handler;
};

TEST_F(GizmoHandlerTest, OneNodeScaleDragChangesOnlyItsScaleAndRotateDragOnlyItsRotation) {
    TransformGroup* node = Node(3.0f, 1.0f, -2.0f);
    handler.selected.Add(node);
    handler.BeginScale();
    // The vector is an increase, not a factor: from a start scale of 1, (1, 0.5, 0) gives (2, 1.5,
    // 1), and 0 leaves an axis alone.
    handler.ApplyScale(Vector3(1.0f, 0.5f, 0.0f));
    ExpectNear(node->GetScale(), Vector3(2.0f, 1.5f, 1.0f));
    ExpectNear(node->GetPosition(), Vector3(3.0f, 1.0f, -2.0f));
    EXPECT_EQ(handler.current, node);

    handler.BeginRotate();
    handler.ApplyRotation(AboutZ(90.0f));
    const Quaternion q = node->GetRotation();
    // q and -q are the same rotation, so only the sizes of z and w are compared.
    EXPECT_NEAR(std::fabs(q.z), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
    ExpectNear(node->GetPosition(), Vector3(3.0f, 1.0f, -2.0f));
    ExpectNear(node->GetScale(), Vector3(2.0f, 1.5f, 1.0f), 1e-4f);
    ExpectNear(handler.GetPivot(), Vector3(3.0f, 1.0f, -2.0f));
}

TEST_F(GizmoHandlerTest, TwoNodesScaleAndRotateAboutThePivot) {
    TransformGroup* right = Node(1.0f, 0.0f, 0.0f);
    TransformGroup* left = Node(-1.0f, 0.0f, 0.0f);
    handler.selected.Add(right);
    handler.selected.Add(left);
    // The pivot lies midway between the nodes, at the origin. The drag scales their offsets from
    // it as well as the nodes, so x = 1 and x = -1 move out to 2 and -2; a node selected alone
    // sits on its pivot and stays put.
    handler.BeginScale();
    handler.ApplyScale(Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(right->GetScale(), Vector3(2.0f, 1.0f, 1.0f));
    ExpectNear(left->GetScale(), Vector3(2.0f, 1.0f, 1.0f));
    ExpectNear(right->GetPosition(), Vector3(2.0f, 0.0f, 0.0f));
    ExpectNear(left->GetPosition(), Vector3(-2.0f, 0.0f, 0.0f));

    // Begin takes new start values from the scaled positions, so the nodes now turn on a radius of
    // 2, not 1.
    handler.BeginRotate();
    handler.ApplyRotation(AboutZ(90.0f));
    const Vector3 a = right->GetPosition(), b = left->GetPosition();
    EXPECT_NEAR(a.x, 0.0f, 1e-5f);
    // The direction of the turn is left open here; the check on b.y below only requires that the
    // two nodes end up opposite each other.
    EXPECT_NEAR(std::fabs(a.y), 2.0f, 1e-5f);
    EXPECT_NEAR(b.x, 0.0f, 1e-5f);
    EXPECT_NEAR(b.y, -a.y, 1e-5f) << "both turned about the pivot, opposite each other";
}

TEST_F(GizmoHandlerTest, ANodeInALockedContainerIsNotMovedNorCountedInTheBox) {
    TransformGroup* free = Node(1.0f, 2.0f, 3.0f);
    TransformGroup* locked = Node(-5.0f, 0.0f, 0.0f);
    // The lock is set on the container that owns the group, not on the group itself.
    locked->owner->SetLocked(true);
    handler.selected.Add(free);
    handler.selected.Add(locked);
    handler.BeginMove();
    handler.ApplyMove(Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(free->GetPosition(), Vector3(2.0f, 2.0f, 3.0f));
    ExpectNear(locked->GetPosition(), Vector3(-5.0f, 0.0f, 0.0f));
    // The box follows the move and holds only the free node, so both corners equal its new
    // position. Counting the locked node would have pulled min.x to -5 and the pivot away from the
    // free node.
    ExpectNear(handler.selectionBox.min, Vector3(2.0f, 2.0f, 3.0f));
    ExpectNear(handler.selectionBox.max, Vector3(2.0f, 2.0f, 3.0f));
    ExpectNear(handler.GetPivot(), Vector3(2.0f, 2.0f, 3.0f));
}

TEST_F(GizmoHandlerTest, AStartRotationWithZeroWIsStoredWithWOneAndNormalisedOnlyWhenApplied) {
    // A node outside any group tree reports its own rotation unchanged.
    Container loose;
    auto* node = static_cast<TransformGroup*>(loose.CreateComponent(EngineNames::TransformGroup));
    // A half turn about X, whose w is exactly 0: the case that BeginRotate stores differently.
    node->transform.rotation.value = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    handler.selected.Add(node);
    handler.BeginRotate();
    ASSERT_EQ(handler.startRotations.GetCount(), 1);
    // The stored value has length sqrt(2), which shows that Begin does not normalise. Applying a
    // default quaternion then divides it by that length, giving 1 / 1.4142 = 0.7071 for both x and
    // w.
    EXPECT_EQ(handler.startRotations[0], Quaternion(1.0f, 0.0f, 0.0f, 1.0f));
    handler.ApplyRotation(Quaternion());
    const Quaternion q = node->GetRotation();
    EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST_F(GizmoHandlerTest, ANewSelectionDragsFromItsOwnStartValues) {
    TransformGroup* a = Node(1.0f, 0.0f, 0.0f);
    TransformGroup* b = Node(0.0f, 1.0f, 0.0f);
    TransformGroup* c = Node(0.0f, 0.0f, 1.0f);
    for (TransformGroup* n : {a, b, c})
        handler.selected.Add(n);
    handler.BeginMove();
    // Lifts all three by 10 in y, so the next drag must start from (1, 10, 0), (0, 11, 0) and (0,
    // 10, 1) rather than from where the nodes were made.
    handler.ApplyMove(Vector3(0.0f, 10.0f, 0.0f));
    handler.selected.Clear();
    // Fewer nodes in another order: start values are matched to nodes by their index in the
    // selection, so leftovers from the first drag would give c the start of a.
    handler.selected.Add(c);
    handler.selected.Add(a);
    handler.BeginMove();
    EXPECT_EQ(handler.startPositions.GetCount(), 2);
    handler.ApplyMove(Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(c->GetPosition(), Vector3(1.0f, 10.0f, 1.0f));
    ExpectNear(a->GetPosition(), Vector3(2.0f, 10.0f, 0.0f));
    ExpectNear(b->GetPosition(), Vector3(0.0f, 11.0f, 0.0f));

    // Index 1 is a, so only c remains selected, and the start scales must shrink to one entry with
    // it.
    handler.selected.RemoveAt(1);
    handler.BeginScale();
    EXPECT_EQ(handler.startScales.GetCount(), 1);
    handler.ApplyScale(Vector3(0.0f, 0.0f, 1.0f));
    ExpectNear(c->GetScale(), Vector3(1.0f, 1.0f, 2.0f));
    ExpectNear(a->GetScale(), Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(GizmoHandlerTest, AnEmptySelectionHasItsPivotAtTheOriginAndChangesNothing) {
    // In the scene but not selected, so any change to it would mean that a drag reached beyond the
    // selection.
    TransformGroup* bystander = Node(4.0f, 5.0f, 6.0f);
    ExpectNear(handler.GetPivot(), Vector3());
    EXPECT_TRUE(handler.GetOrientation().IsIdentity());
    handler.BeginMove();
    handler.ApplyMove(Vector3(1.0f, 1.0f, 1.0f));
    handler.BeginScale();
    handler.ApplyScale(Vector3(1.0f, 1.0f, 1.0f));
    handler.BeginRotate();
    handler.ApplyRotation(AboutZ(45.0f));
    ExpectNear(bystander->GetPosition(), Vector3(4.0f, 5.0f, 6.0f));
    ExpectNear(bystander->GetScale(), Vector3(1.0f, 1.0f, 1.0f));
    // No node was handled in any of the three drags, so none became the current one.
    EXPECT_EQ(handler.current, nullptr);
    ExpectNear(handler.GetPivot(), Vector3());
}

TEST_F(GizmoHandlerTest, TheOrientationOfOneNodeIsItsWorldMatrixWithoutScale) {
    TransformGroup* node = Node(1.0f, 2.0f, 3.0f);
    node->SetLocalScale(2.0f, 3.0f, 4.0f);
    node->SetRotation(AboutZ(90.0f));
    handler.selected.Add(node);
    const Math3D::Matrix m = handler.GetOrientation();
    Vector3 x(1.0f, 0.0f, 0.0f);
    // TransformNormal leaves out the translation. The quarter turn takes X to Y with length 1; had
    // the node's scale stayed in the matrix, the result would be (0, 2, 0).
    x.TransformNormal(m);
    ExpectNear(x, Vector3(0.0f, 1.0f, 0.0f), 1e-5f);
    // The translation is in elements 12 to 14, so the node's x = 1 and z = 3 are still there
    // although the scale is gone.
    EXPECT_NEAR(m.m[12], 1.0f, 1e-5f);
    EXPECT_NEAR(m.m[14], 3.0f, 1e-5f);
}

// A node whose container draws a GPU-skinned mesh ignores its group's transform: it is never changed.
class GizmoSkinnedSelectionTest : public FbxSceneTest::ModelSceneTest {};

TEST_F(GizmoSkinnedSelectionTest, ANodeOfAGpuSkinnedMeshIsNeverChanged) {
    Fbx::ModelBuilder builder;
    Fbx::Node* bone = builder.AddNode(nullptr, "Bone");
    Fbx::Node* skin = builder.AddNode(nullptr, "Skin");
    builder.AddMaterial("skin.fmat");
    Fbx::Mesh* mesh = builder.AddMesh("skin.fmesh", skin);
    Fbx::MeshVertexBuffer* box = builder.AddBox(mesh, Vector3(), 0.5f, 0);
    // Binding the box to a bone is what makes the mesh a skinned one; the selected node is the
    // mesh's own, not the bone's.
    builder.Skin(mesh, box, {bone});
    Fbx::Fbx* model = AddModel(Write(builder, "skinned"));
    Container* meshNode = model->owner->FindByPath(BasicType::NamePath("/Skin"));
    if (!meshNode) {
        // The node containers hang below the model's node root.
        for (int i = 0; i < model->owner->GetChildCount() && !meshNode; ++i)
            meshNode = model->owner->GetChild(i)->FindByPath(BasicType::NamePath("Skin"));
    }
    ASSERT_NE(meshNode, nullptr);
    auto* nodeMesh =
        static_cast<Fbx::FbxNodeMesh*>(meshNode->FindComponentOfKind(Fbx::FbxNodeMesh::ClassName()));
    ASSERT_NE(nodeMesh, nullptr);
    // The skip depends on the mesh's current group, so group 0 is chosen by hand and confirmed as
    // GPU-skinned before the handler is asked.
    nodeMesh->currentGroup = 0;
    ASSERT_TRUE(nodeMesh->IsGpuSkinned(0));
    TransformGroup* group = GroupOf(meshNode);
    const Vector3 position = group->GetPosition();
    const Vector3 scale = group->GetScale();
    const Quaternion rotation = group->GetRotation();

    GizmoHandler handler;
    handler.selected.Add(group);
    EXPECT_TRUE(GizmoHandler::IsSkipped(group));
    handler.BeginMove();
    handler.ApplyMove(Vector3(1.0f, 2.0f, 3.0f));
    handler.BeginScale();
    handler.ApplyScale(Vector3(1.0f, 1.0f, 1.0f));
    handler.BeginRotate();
    handler.ApplyRotation(Quaternion(0.0f, 1.0f, 0.0f, 0.0f));
    // Compared exactly, without a tolerance, because a skipped node must not be written at all,
    // not even with nearly the same value.
    EXPECT_EQ(group->GetPosition(), position);
    EXPECT_EQ(group->GetScale(), scale);
    EXPECT_EQ(group->GetRotation(), rotation);
    EXPECT_EQ(handler.current, nullptr);

    nodeMesh->currentGroup = -1;
    EXPECT_FALSE(GizmoHandler::IsSkipped(group)) << "no current group: the mesh draws nothing skinned";
}

}  // namespace GizmoHandlerTest
