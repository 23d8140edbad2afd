// The curve editor root's path commands, the key services of its markers and the reactions
// of its property group.
#include "CurveEditorTestSupport.h"

#include "foundation/Matrix.h"

namespace CurveEditorTest {

using CurvePathOperationsTest = CurveEditorFixture;

// The context is the address of the caller's counter. The same address later names the
// registration in Remove, so the counter must outlive it.
bool CountRebuild(void* context, CurveEditorRoot*) {
    ++*static_cast<int*>(context);
    return true;
}

TEST_F(CurvePathOperationsTest, NormalizeSplineOnTwoKeys) {
    // The third argument of MakeKey is the in tangent and the fourth the out tangent. Both outer
    // tangents start as (1, 1, 1) and the first time is 0.5, so the zeros expected below must come
    // from the command and not from the input.
    const Path file = WriteAnimation("two.cani",
                                     {MakeKey(0.5f, Vector3(), Vector3(1, 1, 1), Vector3(2, 0, 0)),
                                      MakeKey(2.0f, Vector3(3, 0, 0), Vector3(0, 5, 0), Vector3(1, 1, 1))},
                                     CurveInterpolation::Linear);
    CurveEditorRoot* root = AddRoot(file);
    root->RunCommand("Animation Spline Curve Normalize");
    const auto& keys = Position()->curve.keys;
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(Position()->curve.interpolation, CurveInterpolation::Bezier);
    ExpectNear(keys[0].inTangent, Vector3());
    ExpectNear(keys[1].outTangent, Vector3());
    // The two inner tangents are a third of the way between the keys: (3, 0, 0) / 3 = (1, 0, 0).
    // For a Bezier segment this is the straight line at even speed.
    ExpectNear(keys[0].outTangent, Vector3(1, 0, 0));
    ExpectNear(keys[1].inTangent, Vector3(1, 0, 0));
    // The first key is moved from 0.5 to 0 while the last keeps its time.
    EXPECT_FLOAT_EQ(keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(keys[1].time, 2.0f);
}

TEST_F(CurvePathOperationsTest, NormalizationsKeepTheTimesOfKeysAtOnePoint) {
    for (const char* command : {"Animation Spline Curve Normalize", "Animation Velocity Normalize"}) {
        // All three keys lie at one point, so the path has length 0 and no key can be placed by
        // its share of the length. Both commands then have to leave the times alone, which are
        // spaced unevenly so that an even respacing would show.
        const Path file = WriteAnimation(
            "point.cani",
            {MakeKey(0, Vector3(1, 1, 1)), MakeKey(0.25f, Vector3(1, 1, 1)), MakeKey(3, Vector3(1, 1, 1))});
        CurveEditorRoot* root = AddRoot(file);
        root->RunCommand(command);
        const auto& keys = Position()->curve.keys;
        ASSERT_EQ(keys.GetCount(), 3);
        EXPECT_FLOAT_EQ(keys[1].time, 0.25f) << command;
        EXPECT_FLOAT_EQ(keys[2].time, 3.0f) << command;
    }
}

TEST_F(CurvePathOperationsTest, NormalizeVelocityGivesConstantSpeed) {
    const Path file = WriteAnimation(
        "speed.cani", {MakeKey(0, Vector3()), MakeKey(0.1f, Vector3(1, 0, 0)), MakeKey(3, Vector3(4, 0, 0))},
        CurveInterpolation::Linear);
    CurveEditorRoot* root = AddRoot(file);
    root->RunCommand("Animation Velocity Normalize");
    const auto& keys = Position()->curve.keys;
    // The path is 4 long and lasts 3 seconds. Key 1 lies at distance 1, so constant speed puts it
    // at 1 / 4 * 3 = 0.75 instead of 0.1.
    EXPECT_NEAR(keys[1].time, 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(keys[2].time, 3.0f);
}

TEST_F(CurvePathOperationsTest, MakeLoopSmoothsAClosedPathAndClosesAnOpenOne) {
    // The first and last values are equal, so the path counts as closed: the command adds no key
    // and only sets the tangents at the seam.
    const Path closed = WriteAnimation("closed.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0)),
                                                       MakeKey(2, Vector3(1, 0, 1)), MakeKey(3, Vector3())});
    CurveEditorRoot* root = AddRoot(closed);
    root->RunCommand("Animation Make Loop KeyFrame");
    auto* keys = &Position()->curve.keys;
    ASSERT_EQ(keys->GetCount(), 4);
    // d = v1 - v2 = (0, 0, -1); out0 scaled by |v0 - v1| / 3, in3 by |v2 - v3| / 3.
    ExpectNear((*keys)[0].outTangent, Vector3(0, 0, -1.0f / 3.0f));
    // Both tangents at the seam share the direction d, which makes the passage smooth, but each
    // takes its length from its own segment. Here |v2 - v3| = |(1, 0, 1)| = sqrt(2), against 1 for
    // the first segment.
    ExpectNear((*keys)[3].inTangent, Vector3(0, 0, -std::sqrt(2.0f) / 3.0f));
    EXPECT_EQ(root->curveEditors.GetCount(), 4);

    // The ends (0, 0, 1) and (2, 0, 0) differ, so the loop is closed by a fourth key that repeats
    // the first value at time 3, one after the last key's 2.
    const Path open = WriteAnimation("open.cani", {MakeKey(0, Vector3(0, 0, 1)), MakeKey(1, Vector3(1, 0, 0)),
                                                   MakeKey(2, Vector3(2, 0, 0))});
    root = AddRoot(open);
    root->RunCommand("Animation Make Loop KeyFrame");
    keys = &Position()->curve.keys;
    ASSERT_EQ(keys->GetCount(), 4);
    EXPECT_FLOAT_EQ((*keys)[3].time, 3.0f);
    ExpectNear((*keys)[3].value, Vector3(0, 0, 1));
    EXPECT_EQ(root->curveEditors.GetCount(), 4);
}

TEST_F(CurvePathOperationsTest, SoftPresetKeepsKeysAndHardPresetReplacesThem) {
    const Path file =
        WriteAnimation("preset.cani", {MakeKey(0, Vector3(5, 5, 5)), MakeKey(7, Vector3(6, 6, 6))});
    CurveEditorRoot* root = AddRoot(file);
    // With false the preset yields to a curve that already has keys: it returns false and changes
    // nothing. The hard command below discards the same two keys.
    EXPECT_FALSE(root->SetupPreset(false));
    ASSERT_EQ(Position()->curve.keys.GetCount(), 2);
    ExpectNear(Position()->curve.keys[0].value, Vector3(5, 5, 5));
    root->RunCommand("Animation Setup Preset Hard (Data Remove and Create Default Animation)");
    const auto& keys = Position()->curve.keys;
    ASSERT_EQ(keys.GetCount(), 4);
    // The default path starts and ends at the origin, with keys one second apart and zero out
    // tangents.
    const Vector3 expected[4] = {Vector3(), Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(keys[i].time, float(i));
        ExpectNear(keys[i].value, expected[i]);
        ExpectNear(keys[i].outTangent, Vector3());
    }
    // The markers have gone from two to four with no Frame() in between, so this command rebuilds
    // them at once, unlike Add KeyFrame on a marker.
    EXPECT_EQ(root->curveEditors.GetCount(), 4);
}

TEST_F(CurvePathOperationsTest, AddKeyFrameAfterTheLastBezierKeyFollowsItsInTangent) {
    const Path file =
        WriteAnimation("add.cani", {MakeKey(0, Vector3()), MakeKey(2, Vector3(2, 0, 0), Vector3(1, 0, 0))});
    CurveEditorRoot* root = AddRoot(file);
    ASSERT_EQ(root->curveEditors.GetCount(), 2);
    // The command changes the curve at once but just marks the root for a rebuild. The markers
    // match the keys again after Frame(), which is why their count is checked last.
    root->curveEditors[1]->RunCommand("Add KeyFrame");
    EXPECT_TRUE(root->rebuildPending);
    const auto& keys = Position()->curve.keys;
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_FLOAT_EQ(keys[2].time, 3.0f);
    // The new key continues from the last one by three times its in tangent: 2 + 3 * 1 = 5. The
    // old last key's out tangent becomes equal to its in tangent, so the path runs on without a
    // bend.
    ExpectNear(keys[2].value, Vector3(5, 0, 0));
    ExpectNear(keys[1].outTangent, Vector3(1, 0, 0));
    Frame();
    EXPECT_EQ(root->curveEditors.GetCount(), 3);
}

// The forward axis (0, 0, 1) turned by the rotation.
Vector3 Forward(const Quaternion& q) {
    Tovra::Math3D::Matrix m;
    m.RotationQuaternion(q);
    Vector3 f(0, 0, 1);
    f.TransformNormal(m);
    return f;
}

TEST_F(CurvePathOperationsTest, RotationFromAPathStraightUpUsesXAsUp) {
    // The path runs along Y, so Y can't serve as the up axis: its cross product with the direction
    // is zero and normalizing that would give NaN.
    const Path file = WriteAnimation("up.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(0, 2, 0))},
                                     CurveInterpolation::Linear);
    RootRecordFields fields;
    fields.lookAt = true;
    CurveEditorRoot* root = AddRoot(file, fields);
    ASSERT_NE(Rotation(), nullptr);
    const auto& keys = Rotation()->curve.keys;
    // Start and end of the one segment; the midpoint of a straight line has no tangent.
    ASSERT_GE(keys.GetCount(), 2);
    for (int i = 0; i < keys.GetCount(); ++i) {
        EXPECT_FALSE(std::isnan(keys[i].value.w));
        // The roll around the path is left open; what counts is that the forward axis ends up
        // along (0, 1, 0).
        ExpectNear(Forward(keys[i].value), Vector3(0, 1, 0), 1e-3f);
    }
    EXPECT_EQ(root->lookAtMoveDirection, true);
}

TEST_F(CurvePathOperationsTest, RotationIsNotGeneratedWhileTransformControlIsOn) {
    // The path runs along X, so a rotation generated from it would turn the forward axis away from
    // Z. An identity rotation therefore shows that none was generated.
    const Path file = WriteAnimation("nogen.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))},
                                     CurveInterpolation::Linear);
    RootRecordFields fields;
    fields.lookAt = true;
    fields.transformControl = true;
    CurveEditorRoot* root = AddRoot(file, fields);
    ASSERT_NE(Rotation(), nullptr);
    // Only the resampled keys at the position keys' times: identity rotations.
    const auto& keys = Rotation()->curve.keys;
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(keys[0].value, Quaternion());
    // A direct call is refused as well, not just the generation while the root is being loaded.
    root->GenerateRotationFromPath();
    EXPECT_EQ(Rotation()->curve.keys.GetCount(), 2);
}

TEST_F(CurvePathOperationsTest, ViewAnimationOfAnotherKindIsRefusedAndTheLinkStays) {
    const Path file = WriteAnimation("link.cani", {MakeKey(0, Vector3())});
    CurveEditorRoot* root = AddRoot(file);
    Container* object = scene->Child();
    auto* animation = new Tovra::Animation::Animation;
    object->AddComponent(animation);
    // The property links by id and 0 stands for no link, so the animation needs an id before it
    // can be linked.
    if (animation->GetId() == 0)
        animation->AssignNewId();
    root->properties.viewAnimation.id = animation->GetId();
    // Writing the id doesn't run the handler, so the test invokes it by hand. The handler looks up
    // the object and stores it in root->viewAnimation.
    EXPECT_TRUE(root->properties.viewAnimation.changed.Invoke(&root->properties.viewAnimation));
    EXPECT_EQ(root->viewAnimation, animation);
    WorldTest::TransformGroup* group = Group(object);
    if (group->GetId() == 0)
        group->AssignNewId();
    root->properties.viewAnimation.id = group->GetId();
    EXPECT_FALSE(root->properties.viewAnimation.changed.Invoke(&root->properties.viewAnimation));
    EXPECT_EQ(root->viewAnimation, animation);
}

TEST_F(CurvePathOperationsTest, TransParentRebuildsOnlyWhenItChangesToAnotherGroup) {
    const Path file = WriteAnimation("parent.cani", {MakeKey(0, Vector3(1, 0, 0))});
    CurveEditorRoot* root = AddRoot(file);
    int rebuilds = 0;
    // The list doesn't belong to the fixture and holds a pointer to a local. Use EXPECT rather
    // than ASSERT up to the Remove call: an ASSERT that fails would leave the function with the
    // dead counter still registered.
    Tovra::Animation::CurveRebuiltCallbacks().Add(&rebuilds, &CountRebuild);
    WorldTest::TransformGroup* a = Group(scene->Child());
    WorldTest::TransformGroup* b = Group(scene->Child());
    for (auto* g : {a, b})
        if (g->GetId() == 0)
            g->AssignNewId();
    auto set = [&](uint64_t id) {
        root->properties.transParent.id = id;
        return root->properties.transParent.changed.Invoke(&root->properties.transParent);
    };
    EXPECT_TRUE(set(a->GetId()));
    EXPECT_EQ(rebuilds, 1);
    // Setting the same group again succeeds without another rebuild.
    EXPECT_TRUE(set(a->GetId()));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(set(b->GetId()));
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(root->transParent, b);
    // Id 0 clears the link and is accepted, but causes no rebuild.
    EXPECT_TRUE(set(0));
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(root->transParent, nullptr);
    EXPECT_FALSE(root->rebuildPending);
    Tovra::Animation::CurveRebuiltCallbacks().Remove(&rebuilds);
}

TEST_F(CurvePathOperationsTest, TangentViewOffRemovesHandlesAtTheNextUpdate) {
    const Path file = WriteAnimation("view.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))});
    CurveEditorRoot* root = AddRoot(file);
    ASSERT_EQ(root->tangentEditors.GetCount(), 2);
    root->properties.tangentView.value = false;
    // The handler just marks the rebuild; the handles go when Frame() carries it out.
    root->properties.tangentView.changed.Invoke(&root->properties.tangentView);
    EXPECT_TRUE(root->rebuildPending);
    Frame();
    EXPECT_EQ(root->tangentEditors.GetCount(), 0);
    EXPECT_EQ(ChildNamed(ChildNamed(root->owner, "0"), "Right Tangent"), nullptr);
    root->Draw(nullptr, nullptr);
    EXPECT_EQ(root->drawnTangentLines, 0);
    // The one segment is still drawn with its 100 lines, so turning tangents off affects the
    // handles and their lines but not the path.
    EXPECT_EQ(root->drawnPathLines, 100);
}

}  // namespace CurveEditorTest
