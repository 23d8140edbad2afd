// The key markers, tangent handles and transform handles of the curve editor: moves written
// to keys, keys moving their handles, returns of dragged containers, commands and deletion.
#include "CurveEditorTestSupport.h"

#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"

namespace CurveEditorTest {

// The callback gets its context back on each call, so the address of the test's counter serves
// both as the place to count and as the key by which Remove finds the registration.
bool CountEdit(void* context, CurveEditorRoot*) {
    ++*static_cast<int*>(context);
    return true;
}

// Finds the containers the root built, by key index and side name, and the editors on them. The
// container lookups give null when nothing matches; the editor lookups go through their argument
// at once, so it must not be null.
class CurveEditorsTest : public CurveEditorFixture {
protected:
    Container* KeyContainer(CurveEditorRoot* root, const char* name) { return ChildNamed(root->owner, name); }
    Container* Handle(CurveEditorRoot* root, const char* key, const char* side) {
        Container* c = KeyContainer(root, key);
        return c ? ChildNamed(c, side) : nullptr;
    }
    TangentEditor* TangentOf(Container* c) {
        return static_cast<TangentEditor*>(
            c->FindComponentOfKind(Tovra::BasicType::InternString("TangentEditor")));
    }
    CurveEditor* MarkerOf(Container* c) {
        return static_cast<CurveEditor*>(
            c->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditor")));
    }
    TransformEditor* TransformOf(Container* c) {
        return static_cast<TransformEditor*>(
            c->FindComponentOfKind(Tovra::BasicType::InternString("TransformEditor")));
    }
    // Three keys at x = 0, 2 and 4, one unit of time apart. The middle key's tangents differ in
    // axis and length, (0, 0, 1) in and (0, 2, 0) out, so mixed-up sides would show.
    Path ThreeKeys(const char* name) {
        return WriteAnimation(name, {MakeKey(0, Vector3(), Vector3(), Vector3(1, 0, 0)),
                                     MakeKey(1, Vector3(2, 0, 0), Vector3(0, 0, 1), Vector3(0, 2, 0)),
                                     MakeKey(2, Vector3(4, 0, 0), Vector3(1, 0, 0), Vector3())});
    }
};

TEST_F(CurveEditorsTest, MovedMarkerWritesItsKeyAndNotifiesOnce) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("marker.cani"));
    int edits = 0;
    Tovra::Animation::CurveEditedCallbacks().Add(&edits, &CountEdit);
    Group(KeyContainer(root, "1"))->SetPosition(Vector3(2, 5, 0));
    Frame();
    ExpectNear(Position()->curve.keys[1].value, Vector3(2, 5, 0));
    // Two idle frames follow on purpose: once the key is written, marker and key must agree, or a
    // later frame would take the difference for another edit and the count would pass 1.
    Frame();
    Frame();
    EXPECT_EQ(edits, 1);
    // A key changed by other means moves the marker.
    Position()->curve.keys[2].value = Vector3(4, 0, 3);
    Frame();
    ExpectNear(Group(KeyContainer(root, "2"))->GetWorldTranslation(), Vector3(4, 0, 3));
    // The counter lives on this test's stack, so the registration must end before the test
    // returns. The checks in between all carry on after a failure, so this line is still reached.
    Tovra::Animation::CurveEditedCallbacks().Remove(&edits);
}

TEST_F(CurveEditorsTest, MarkersAndHandlesLoadTheEngineDiamond) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("diamond.cani"));
    for (CurveEditor* marker : root->curveEditors)
        EXPECT_TRUE(marker->marker.HasModel());
    for (TangentEditor* handle : root->tangentEditors)
        EXPECT_TRUE(handle->marker.HasModel());
    Tovra::Fbx::SceneRoot* model = root->curveEditors[0]->marker.model->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetMaterial(0), nullptr);
    EXPECT_EQ(model->GetMaterial(1), nullptr);
}

TEST_F(CurveEditorsTest, DragUnderAScaledReferenceIsDividedByTheScale) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("scaled.cani"));
    WorldTest::TransformGroup* reference = Group(scene->Child());
    reference->SetLocalScale(2, 2, 2);
    root->SetTransParent(reference);
    Container* key = KeyContainer(root, "1");
    // The key's value is (2, 0, 0) and the reference scales by 2, so the marker stands at x = 4
    // even before a frame runs. The way back divides: 5 / 2 = 2.5.
    ExpectNear(Group(key)->GetWorldTranslation(), Vector3(4, 0, 0));
    Group(key)->SetPosition(Vector3(5, 0, 0));
    Frame();
    ExpectNear(Position()->curve.keys[1].value, Vector3(2.5f, 0, 0));
}

TEST_F(CurveEditorsTest, DroppedKeyContainerReturnsAtItsLastWorldPosition) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("dropped.cani"));
    Container* key = KeyContainer(root, "1");
    Container* elsewhere = scene->Child();
    // With the new parent at x = 10, a container that kept its local offset would stand at 12. It
    // has to come back at 2, and the detour must not count as an edit of the key.
    Group(elsewhere)->SetLocalPosition(10, 0, 0);
    root->owner->DetachChildAt(root->owner->IndexOfChild(key));
    elsewhere->AppendChild(key);
    Frame();
    EXPECT_EQ(key->GetParentContainer(), root->owner);
    ExpectNear(Group(key)->GetWorldTranslation(), Vector3(2, 0, 0));
    ExpectNear(Position()->curve.keys[1].value, Vector3(2, 0, 0));
}

TEST_F(CurveEditorsTest, DeletingAKeyContainerRemovesItsKeyAndRebuildsRemovesNone) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("delete.cani"));
    // A rebuild replaces the markers, yet no key may go with the old ones; only removing a key's
    // container from outside deletes the key.
    root->Rebuild();
    EXPECT_EQ(Position()->curve.keys.GetCount(), 3);
    EXPECT_EQ(root->curveEditors.GetCount(), 3);
    Container* key = KeyContainer(root, "1");
    root->owner->RemoveChildAt(root->owner->IndexOfChild(key));
    // The key goes with the removal itself, not in the next frame. The former key 2 moves up to
    // index 1, and the frame then leaves two markers for two keys.
    EXPECT_EQ(Position()->curve.keys.GetCount(), 2);
    ExpectNear(Position()->curve.keys[1].value, Vector3(4, 0, 0));
    Frame();
    EXPECT_EQ(root->curveEditors.GetCount(), 2);
    EXPECT_EQ(root->owner->GetChildCount(), 2);
}

TEST_F(CurveEditorsTest, WithoutEditorModeCommandListsAreEmptyButCommandsWork) {
    Tovra::Scene::EditorMode = false;
    CurveEditorRoot* root = AddRoot(ThreeKeys("commands.cani"));
    CurveEditor* marker = MarkerOf(KeyContainer(root, "1"));
    EXPECT_EQ(marker->GetCommandCount(), 0);
    EXPECT_EQ(TangentOf(Handle(root, "1", "Left Tangent"))->GetCommandCount(), 0);
    // The empty list hides the commands but does not disable them: RunCommand changes the key at
    // once, before any frame.
    marker->RunCommand("Remove Tangent");
    ExpectNear(Position()->curve.keys[1].inTangent, Vector3());
    ExpectNear(Position()->curve.keys[1].outTangent, Vector3());
    marker->RunCommand("Remove KeyFrame");
    EXPECT_EQ(Position()->curve.keys.GetCount(), 2);
    Frame();
    EXPECT_EQ(root->curveEditors.GetCount(), 2);

    Tovra::Scene::EditorMode = true;
    CurveEditor listed;
    TangentEditor handle;
    TransformEditor transform;
    ASSERT_EQ(listed.GetCommandCount(), 3);
    EXPECT_STREQ(listed.GetCommand(0), "Add KeyFrame");
    ASSERT_EQ(handle.GetCommandCount(), 3);
    EXPECT_STREQ(handle.GetCommand(2), "Tangent Sync Disable");
    ASSERT_EQ(transform.GetCommandCount(), 4);
    EXPECT_STREQ(transform.GetCommand(3), "Rotation Disable");
}

TEST_F(CurveEditorsTest, MovedHandlesSetTheirTangents) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("handles.cani"));
    Container* left = Handle(root, "1", "Left Tangent");
    Container* right = Handle(root, "1", "Right Tangent");
    ASSERT_TRUE(left && right);
    // A left handle sits at minus the in tangent, so (0, 0, 1) puts it at (0, 0, -1), and dragging
    // it to (1, 0, 0) gives (-1, 0, 0). A right handle sits at the out tangent itself.
    ExpectNear(Group(left)->transform.position.value, Vector3(0, 0, -1));
    ExpectNear(Group(right)->transform.position.value, Vector3(0, 2, 0));
    Group(left)->SetLocalPosition(1, 0, 0);
    Group(right)->SetLocalPosition(1, 0, 0);
    Frame();
    ExpectNear(Position()->curve.keys[1].inTangent, Vector3(-1, 0, 0));
    ExpectNear(Position()->curve.keys[1].outTangent, Vector3(1, 0, 0));
}

TEST_F(CurveEditorsTest, SynchronisedHandlesStayOnOneLine) {
    RootRecordFields fields;
    fields.tangentSync = true;
    CurveEditorRoot* root = AddRoot(ThreeKeys("sync.cani"), fields);
    Container* left = Handle(root, "1", "Left Tangent");
    Container* right = Handle(root, "1", "Right Tangent");
    ASSERT_TRUE(TangentOf(right)->sync);
    // The right handle moves along -z: the left one turns onto the same line, keeping its length 1.
    Group(right)->SetLocalPosition(0, 0, -3);
    Frame();
    Frame();
    ExpectNear(Position()->curve.keys[1].outTangent, Vector3(0, 0, -3));
    // The partner takes the moved tangent's direction and keeps its own length: (0, 0, -3) points
    // along (0, 0, -1), and times 1 that is the new in tangent. The left handle shows its
    // negative, (0, 0, 1).
    ExpectNear(Position()->curve.keys[1].inTangent, Vector3(0, 0, -1));
    ExpectNear(Group(left)->transform.position.value, Vector3(0, 0, 1));
    // A zero tangent makes the partner zero.
    Group(right)->SetLocalPosition(0, 0, 0);
    Frame();
    Frame();
    ExpectNear(Position()->curve.keys[1].inTangent, Vector3());
}

TEST_F(CurveEditorsTest, RemoveTangentOnAHandleZeroesOneSideAndOnTheMarkerBoth) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("remove.cani"));
    // No frame runs in this test: the commands change the key at once, and the marker's command
    // also brings the right handle back to the key.
    TangentOf(Handle(root, "1", "Left Tangent"))->RunCommand("Remove Tangent");
    ExpectNear(Position()->curve.keys[1].inTangent, Vector3());
    ExpectNear(Position()->curve.keys[1].outTangent, Vector3(0, 2, 0));
    MarkerOf(KeyContainer(root, "1"))->RunCommand("Remove Tangent");
    ExpectNear(Position()->curve.keys[1].outTangent, Vector3());
    ExpectNear(Group(Handle(root, "1", "Right Tangent"))->transform.position.value, Vector3());
}

TEST_F(CurveEditorsTest, FirstKeyHasOnlyARightHandleWhoseSyncDoesNothing) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("first.cani"));
    EXPECT_EQ(Handle(root, "0", "Left Tangent"), nullptr);
    TangentEditor* right = TangentOf(Handle(root, "0", "Right Tangent"));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->partner, nullptr);
    // Without a partner there is nothing to align, so the command leaves the flag off and the
    // tangent as it was.
    right->RunCommand("Tangent Sync Enable");
    EXPECT_FALSE(right->sync);
    ExpectNear(Position()->curve.keys[0].outTangent, Vector3(1, 0, 0));
}

TEST_F(CurveEditorsTest, DraggedHandleReturnsAtTheTangent) {
    CurveEditorRoot* root = AddRoot(ThreeKeys("handle-drop.cani"));
    Container* right = Handle(root, "1", "Right Tangent");
    Container* key = KeyContainer(root, "1");
    key->DetachChildAt(key->IndexOfChild(right));
    // The drag changes the parent, and that must not be read as a new tangent: the handle comes
    // back under its key at the out tangent's position.
    scene->root->AppendChild(right);
    Frame();
    EXPECT_EQ(right->GetParentContainer(), key);
    ExpectNear(Group(right)->transform.position.value, Vector3(0, 2, 0));
    ExpectNear(Position()->curve.keys[1].outTangent, Vector3(0, 2, 0));
}

TEST_F(CurveEditorsTest, TurnedTransformHandleWritesTheRotationKey) {
    RootRecordFields fields;
    fields.transformControl = true;
    CurveEditorRoot* root = AddRoot(ThreeKeys("turn.cani"), fields);
    ASSERT_NE(Rotation(), nullptr);
    ASSERT_EQ(Rotation()->curve.keys.GetCount(), 3);
    ASSERT_EQ(Scale()->curve.keys.GetCount(), 3);
    Container* handle = ChildNamed(KeyContainer(root, "1"), "Transform");
    ASSERT_NE(handle, nullptr);
    // A quarter turn about y has y = sin 45 and w = cos 45 degrees, both sqrt(0.5).
    const float h = std::sqrt(0.5f);
    Group(handle)->SetLocalRotation(0, h, 0, h);
    // The handle's position carries no key data, so this offset is thrown away and the handle
    // returns to its key.
    Group(handle)->SetLocalPosition(3, 3, 3);
    Frame();
    const auto& keys = Rotation()->curve.keys;
    EXPECT_FLOAT_EQ(keys[1].time, 1.0f);
    EXPECT_NEAR(keys[1].value.y, h, 1e-6f);
    EXPECT_NEAR(keys[1].value.w, h, 1e-6f);
    EXPECT_EQ(keys[0].value, Quaternion());
    ExpectNear(Group(handle)->transform.position.value, Vector3());
}

TEST_F(CurveEditorsTest, ScaleDisableThenEnableInsertsTheHandleScale) {
    RootRecordFields fields;
    fields.transformControl = true;
    CurveEditorRoot* root = AddRoot(ThreeKeys("scale.cani"), fields);
    Container* handle = ChildNamed(KeyContainer(root, "1"), "Transform");
    TransformEditor* editor = TransformOf(handle);
    // Disabling deletes the bound scale key, 3 to 2. The handle can still be scaled, and enabling
    // inserts a key with that scale at the position key's time, 1, between those at 0 and 2.
    editor->RunCommand("Scale Disable");
    EXPECT_EQ(Scale()->curve.keys.GetCount(), 2);
    EXPECT_FALSE(editor->properties.scaleControl.value);
    Group(handle)->SetLocalScale(3, 3, 3);
    editor->RunCommand("Scale Enable");
    ASSERT_EQ(Scale()->curve.keys.GetCount(), 3);
    EXPECT_FLOAT_EQ(Scale()->curve.keys[1].time, 1.0f);
    ExpectNear(Scale()->curve.keys[1].value, Vector3(3, 3, 3));
    EXPECT_TRUE(editor->properties.scaleControl.value);
}

TEST_F(CurveEditorsTest, RotationEnableAddsASecondKeyAtTheSameTime) {
    RootRecordFields fields;
    fields.transformControl = true;
    CurveEditorRoot* root = AddRoot(ThreeKeys("rotation.cani"), fields);
    TransformEditor* editor = TransformOf(ChildNamed(KeyContainer(root, "2"), "Transform"));
    // Index -1 unbinds the editor but leaves the key at time 2 in the layer. The command then
    // inserts a new one: 3 + 1 = 4 keys, the last two both at time 2.
    editor->BindRotationKey(-1);
    editor->RunCommand("Rotation Enable");
    const auto& keys = Rotation()->curve.keys;
    ASSERT_EQ(keys.GetCount(), 4);
    EXPECT_FLOAT_EQ(keys[2].time, 2.0f);
    EXPECT_FLOAT_EQ(keys[3].time, 2.0f);
}

TEST_F(CurveEditorsTest, RetimedPositionKeysMoveTheBoundKeys) {
    RootRecordFields fields;
    fields.transformControl = true;
    const Path file = WriteAnimation(
        "retime.cani", {MakeKey(0, Vector3()), MakeKey(0.1f, Vector3(1, 0, 0)), MakeKey(3, Vector3(4, 0, 0))},
        CurveInterpolation::Linear);
    CurveEditorRoot* root = AddRoot(file, fields);
    // The spans are 1 and 3 long, 4 in all, over 3 units of time. Even speed puts the middle key
    // at 3 * 1 / 4 = 0.75; with linear interpolation the lengths are plain distances.
    root->RunCommand("Animation Velocity Normalize");
    const float moved = Position()->curve.keys[1].time;
    EXPECT_NEAR(moved, 0.75f, 1e-3f);
    // The bound scale and rotation keys are brought to the new time by the frame, so they are
    // checked after it.
    Frame();
    EXPECT_FLOAT_EQ(Scale()->curve.keys[1].time, moved);
    EXPECT_FLOAT_EQ(Rotation()->curve.keys[1].time, moved);
}

TEST_F(CurveEditorsTest, AddsRemovesAndDragsAcrossRebuildsTouchNoStaleKey) {
    RootRecordFields fields;
    fields.transformControl = true;
    fields.tangentSync = true;
    CurveEditorRoot* root = AddRoot(ThreeKeys("churn.cani"), fields);
    for (int round = 0; round < 6; ++round) {
        ASSERT_GT(root->curveEditors.GetCount(), 0);
        CurveEditor* last = root->curveEditors[root->curveEditors.GetCount() - 1];
        last->RunCommand("Add KeyFrame");
        // Until the rebuild every editor holds addresses into the old key array.
        Group(last->owner)->SetPosition(Vector3(float(round), 1, 0));
        for (TangentEditor* handle : root->tangentEditors)
            Group(handle->owner)->SetLocalPosition(0, 1, 0);
        root->curveEditors[0]->RunCommand("Remove Tangent");
        Frame();
        // Both commands run in one gap between frames, so the second comes after the first has
        // already changed the key array.
        root->curveEditors[0]->RunCommand("Add KeyFrame");
        root->curveEditors[1]->RunCommand("Remove KeyFrame");
        Frame();
        Frame();
    }
    // How many keys remain is left open; what must hold is one marker and one transform handle to
    // each key.
    EXPECT_EQ(root->curveEditors.GetCount(), Position()->curve.keys.GetCount());
    EXPECT_EQ(root->transformEditors.GetCount(), Position()->curve.keys.GetCount());
}

}  // namespace CurveEditorTest
