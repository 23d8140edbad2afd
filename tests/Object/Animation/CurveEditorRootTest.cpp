// The curve editor root: the child containers it builds from the position keys, what it
// draws, where it keeps its own container, and the one shared edited animation.
#include "CurveEditorTestSupport.h"

#include <algorithm>
#include <memory>

#include "Scene/ScriptStepMember.h"
#include "support/LogRecorder.h"

namespace CurveEditorTest {

using CurveEditorRootTest = CurveEditorFixture;

// A lone key is first and last at once, so it has no neighbour on either side and gets no handle.
// AddRoot delivers the Load message that builds the markers, so no frame is needed.
TEST_F(CurveEditorRootTest, OneKeyGivesOneMarkerWithoutHandlesOrLines) {
    const Path file = WriteAnimation("one.cani", {MakeKey(0, Vector3(1, 2, 3))});
    CurveEditorRoot* root = AddRoot(file);
    Container* own = root->owner;
    ASSERT_EQ(own->GetChildCount(), 1);
    Container* key = own->GetChild(0);
    EXPECT_STREQ(key->GetName().GetText(), "0");
    EXPECT_NE(key->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditor")), nullptr);
    EXPECT_EQ(key->GetChildCount(), 0);
    ASSERT_EQ(root->curveEditors.GetCount(), 1);
    EXPECT_EQ(root->tangentEditors.GetCount(), 0);
    ExpectNear(Group(key)->GetWorldTranslation(), Vector3(1, 2, 3));
    // Records load with the tangent view on, and even end keys draw two tangent lines then.
    // Switching it off is what makes the second zero hold; the path count is zero because one key
    // has no span.
    root->tangentView = false;
    root->Draw(nullptr, nullptr);
    EXPECT_EQ(root->drawnPathLines, 0);
    EXPECT_EQ(root->drawnTangentLines, 0);
}

// An empty Position layer is still an edited animation: the root stands in its container with
// nothing to build. Having no edited animation at all is another case, in which the container
// goes.
TEST_F(CurveEditorRootTest, NoKeysGiveNoChildren) {
    const Path file = WriteAnimation("none.cani", {});
    CurveEditorRoot* root = AddRoot(file);
    EXPECT_EQ(root->owner->GetChildCount(), 0);
    EXPECT_EQ(root->curveEditors.GetCount(), 0);
}

// The interpolation decides about drawing, not about building: two keys still give two markers,
// the first with a right handle and the second with a left one.
TEST_F(CurveEditorRootTest, StepDrawsNothingButBuildsMarkersAndHandles) {
    const Path file = WriteAnimation("step.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))},
                                     CurveInterpolation::Step);
    CurveEditorRoot* root = AddRoot(file);
    EXPECT_EQ(root->curveEditors.GetCount(), 2);
    EXPECT_EQ(root->tangentEditors.GetCount(), 2);
    // No line count can be -1, so finding it untouched proves that Draw turned back before it
    // reset or counted anything. A zero could not tell that from a drawing without lines.
    root->drawnPathLines = -1;
    EXPECT_FALSE(root->Draw(nullptr, nullptr));
    EXPECT_EQ(root->drawnPathLines, -1);
}

// A handle needs a neighbouring key on its side, a tangent line does not: three keys have 3 * 2 -
// 2 = 4 handles but 3 * 2 = 6 lines.
TEST_F(CurveEditorRootTest, EndKeysLackTheOuterHandleButEveryKeyDrawsBothTangentLines) {
    const Path file = WriteAnimation(
        "three.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0)), MakeKey(2, Vector3(2, 0, 0))});
    CurveEditorRoot* root = AddRoot(file);
    Container* own = root->owner;
    ASSERT_EQ(own->GetChildCount(), 3);
    Container* first = ChildNamed(own, "0");
    Container* middle = ChildNamed(own, "1");
    Container* last = ChildNamed(own, "2");
    ASSERT_TRUE(first && middle && last);
    EXPECT_EQ(ChildNamed(first, "Left Tangent"), nullptr);
    EXPECT_NE(ChildNamed(first, "Right Tangent"), nullptr);
    EXPECT_NE(ChildNamed(middle, "Left Tangent"), nullptr);
    EXPECT_NE(ChildNamed(middle, "Right Tangent"), nullptr);
    EXPECT_NE(ChildNamed(last, "Left Tangent"), nullptr);
    EXPECT_EQ(ChildNamed(last, "Right Tangent"), nullptr);
    EXPECT_EQ(root->tangentEditors.GetCount(), 4);
    EXPECT_TRUE(root->Draw(nullptr, nullptr));
    // Three keys make two spans, so 200 lines are 100 to a span.
    EXPECT_EQ(root->drawnPathLines, 200);
    EXPECT_EQ(root->drawnTangentLines, 6);
}

// The frame brings the container back in both rounds and resets its rotation and scale. The
// position is reset only when the container is unlocked; a locked one keeps its local (1, 2, 3).
TEST_F(CurveEditorRootTest, MovedContainerReturnsUnderTheWorldAtTheOrigin) {
    for (bool locked : {false, true}) {
        const Path file = WriteAnimation("moved.cani", {MakeKey(0, Vector3())});
        CurveEditorRoot* root = AddRoot(file);
        Container* own = root->owner;
        Container* other = scene->Child();
        Group(other)->SetLocalPosition(5, 0, 0);
        const int index = scene->root->IndexOfChild(own);
        ASSERT_GE(index, 0);
        scene->root->DetachChildAt(index);
        other->AppendChild(own);
        Group(own)->SetLocalPosition(1, 2, 3);
        Group(own)->SetLocalRotation(0, 0.7071068f, 0, 0.7071068f);
        Group(own)->SetLocalScale(2, 2, 2);
        own->SetLocked(locked);
        Frame();
        EXPECT_EQ(own->GetParentContainer(), scene->root.get()) << locked;
        if (locked)
            ExpectNear(Group(own)->transform.position.value, Vector3(1, 2, 3));
        else
            ExpectNear(Group(own)->GetWorldTranslation(), Vector3());
        const Quaternion q = Group(own)->GetRotation();
        // q and -q are the same rotation, so only the size of w is compared; 1 means no turn.
        EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4f) << locked;
        ExpectNear(Group(own)->GetScale(), Vector3(1, 1, 1));
        own->SetLocked(false);
        // Both rounds share the scene that SetUp made, so the first round's containers go before
        // the next AddRoot.
        scene->root->RemoveAllChildren();
    }
}

// The edited animation is shared by the class, not held by one root: loading the second record
// also replaces what the first root edits.
TEST_F(CurveEditorRootTest, TwoRootsShareTheAnimationLoadedLast) {
    const Path a = WriteAnimation("a.cani", {MakeKey(0, Vector3())});
    const Path b = WriteAnimation("b.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(0, 1, 0))});
    CurveEditorRoot* first = AddRoot(a);
    CurveEditorRoot* second = AddRoot(b);
    EXPECT_EQ(first->GetAnimationRoot(), second->GetAnimationRoot());
    ASSERT_NE(Position(), nullptr);
    EXPECT_EQ(Position()->curve.keys.GetCount(), 2);
    // The first root's editors were built for the other file: it rebuilds before using them.
    Frame();
    // Built for a.cani, this list held one marker; two show that the frame rebuilt it from the
    // shared keys.
    EXPECT_EQ(first->curveEditors.GetCount(), 2);
    EXPECT_EQ(second->curveEditors.GetCount(), 2);
}

TEST_F(CurveEditorRootTest, WithoutAnEditedAnimationTheContainerGoes) {
    Container* c = scene->Child();
    c->AddComponent(new CurveEditorRoot);
    ASSERT_EQ(scene->root->GetChildCount(), 1);
    Frame();
    EXPECT_EQ(scene->root->GetChildCount(), 0);
}

// On the scene's root container (the container of the World) the root's children are the scene:
// with or without an edited animation, added inside a script call or outside one, the root builds,
// clears and removes nothing there, says so once, and the scene keeps every object.
TEST_F(CurveEditorRootTest, OnTheSceneRootContainerTheRootStaysIdleAndTheSceneKeepsItsObjects) {
    const Path file = WriteAnimation("top.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))});
    for (const bool withAnimation : {false, true}) {
        for (const bool inScriptCall : {false, true}) {
            SCOPED_TRACE(testing::Message() << (withAnimation ? "with" : "without") << " animation, "
                                            << (inScriptCall ? "in" : "outside") << " a script call");
            // The shared animation does not go with the scene, so it is released by hand for each
            // round to start without one.
            scene.reset(new WorldTest::WorldScene);
            CurveEditorRoot::ReleaseSharedAnimation();
            // The inner call makes a child of the scene and the outer one a child below it: three
            // branches with one object each, which the checks at the end look for.
            for (int i = 0; i < 3; ++i)
                scene->Child(scene->Child());
            TestSupport::LogRecorder log;
            CurveEditorRoot* root = new CurveEditorRoot;
            {
                // Held by pointer so that the scope can be absent. When there is one, it closes
                // with this block, before the first frame runs.
                std::unique_ptr<Tovra::Scene::ScriptCallScope> call;
                if (inScriptCall)
                    call.reset(new Tovra::Scene::ScriptCallScope);
                scene->root->AddComponent(root);
                // AddRoot would put the root in a fresh child, so the record is loaded here on the
                // scene's own container.
                if (withAnimation) {
                    RootRecordFields fields;
                    fields.path = file.ToAliasText().GetText();
                    ASSERT_TRUE(FbxTest::Load(*root, RootRecord(fields)));
                }
                // Both calls must be refused: a rebuild clears the root's children, which here are
                // the scene, and a removal would take the scene's root container.
                root->Rebuild();
                root->RemoveSelf();
            }
            // Delivery, a frame, drawing and a flush, three times over, give a late message or a
            // parked container the chance to show its effect before the tree is checked.
            for (int frame = 0; frame < 3; ++frame) {
                Tovra::Component::MessageDelivery::Instance().Deliver();
                Frame();
                root->Draw(nullptr, nullptr);
                Container::FlushDeferredDeletes();
            }
            ASSERT_EQ(scene->root->GetChildCount(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(scene->root->GetChild(i)->GetChildCount(), 1);
                EXPECT_FALSE(scene->root->GetChild(i)->IsRemoved());
            }
            EXPECT_EQ(scene->root->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditorRoot")),
                      root);
            EXPECT_EQ(root->curveEditors.GetCount(), 0);
            EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                                 "CurveEditorRoot on the scene's root container: it edits nothing there and "
                                 "stays idle"),
                      1);
        }
    }
}

// The World goes before components that are still in its update list or were in it: an animation
// whose object a script removed (parked until the frame's end), a root that removed itself and one
// on the scene's root container. Deleted afterwards, none of them reads the gone World's list.
TEST_F(CurveEditorRootTest, ComponentsOutlivingTheirWorldLeaveNothingBehind) {
    const Path keys = WriteAnimation("outlive.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))});
    enum class Kind { ParkedAnimation, RootRemovedItself, RootOnSceneRoot };
    for (const Kind kind : {Kind::ParkedAnimation, Kind::RootRemovedItself, Kind::RootOnSceneRoot}) {
        SCOPED_TRACE(static_cast<int>(kind));
        scene.reset(new WorldTest::WorldScene);
        CurveEditorRoot::ReleaseSharedAnimation();
        Tovra::Component::ContainerComponent* component = nullptr;
        if (kind == Kind::ParkedAnimation) {
            Container* holder = scene->Child();
            auto* animation = new Tovra::Animation::Animation;
            holder->AddComponent(animation);
            ASSERT_TRUE(animation->SetActiveAnimation(keys));
            // The case proves something only if the animation really entered the World's update
            // list, so that is checked before its container goes.
            ASSERT_NE(animation->updateMember.membership, nullptr);
            component = animation;
            // Within this scope the removed container is parked instead of deleted, so component
            // stays valid until the flush below.
            Tovra::Scene::ScriptCallScope call;
            scene->root->RemoveChildAt(scene->root->IndexOfChild(holder));
        } else if (kind == Kind::RootRemovedItself) {
            component = new CurveEditorRoot;
            scene->Child()->AddComponent(component);
            Frame();
            ASSERT_EQ(scene->root->GetChildCount(), 0) << "parked";
        } else {
            component = new CurveEditorRoot;
            scene->root->AddComponent(component);
            Frame();
        }
        ASSERT_TRUE(component->owner->IsRemoved() || kind == Kind::RootOnSceneRoot);
        // The root container and its World go; the parked containers wait for the frame's end.
        scene.reset();
        Container::FlushDeferredDeletes();
    }
}

TEST_F(CurveEditorRootTest, DeletingTheRootKeepsTheKeysAndOrphanedEditorsStayHarmless) {
    const Path file = WriteAnimation(
        "teardown.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0)), MakeKey(2, Vector3(2, 0, 0))});
    RootRecordFields fields;
    // The file holds a Position layer alone. With transform control on, the root adds Scale and
    // Rotation layers with a key for each position key, which the last two checks count.
    fields.transformControl = true;
    CurveEditorRoot* root = AddRoot(file, fields);
    Container* own = root->owner;
    // The root component alone goes: its editors stay in the tree without it.
    own->RemoveComponentAt(own->GetComponentCount() - 1);
    EXPECT_EQ(Position()->curve.keys.GetCount(), 3);
    // Child 1 is the marker of the middle key. With its root gone, the move must no longer reach
    // the key, which stays at (1, 0, 0).
    Group(own->GetChild(1))->SetPosition(Vector3(9, 9, 9));
    Frame();
    EXPECT_EQ(Position()->curve.keys.GetCount(), 3);
    ExpectNear(Position()->curve.keys[1].value, Vector3(1, 0, 0));

    root = AddRoot(file, fields);
    scene->root->RemoveChildAt(scene->root->IndexOfChild(root->owner));
    EXPECT_EQ(Position()->curve.keys.GetCount(), 3);
    EXPECT_EQ(Scale()->curve.keys.GetCount(), 3);
    EXPECT_EQ(Rotation()->curve.keys.GetCount(), 3);
}

// RunCommand takes these texts, so their spelling matters beyond display. The root lists them
// without a container or a scene.
TEST_F(CurveEditorRootTest, CommandListHoldsTheFiveCommandsInOrder) {
    CurveEditorRoot root;
    const char* expected[] = {"Animation Spline Curve Normalize", "Animation Velocity Normalize",
                              "Animation Make Loop KeyFrame",
                              "Animation Setup Preset (Create Default Animation)",
                              "Animation Setup Preset Hard (Data Remove and Create Default Animation)"};
    ASSERT_EQ(root.GetCommandCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(root.GetCommand(i), expected[i]);
}

}  // namespace CurveEditorTest
