// The curve editor root's record (save and reload, old, newer and cut records), the links it
// makes when its "Load" message arrives, and the preview on a linked Animation.
#include "CurveEditorTestSupport.h"

#include <cstdio>

#include "foundation/Archive.h"

namespace CurveEditorTest {

using Tovra::Animation::Animation;

class CurveEditorRecordTest : public CurveEditorFixture {
protected:
    // An Animation on a new child placed at (7, 8, 9), playing the given file.
    Animation* AddPreviewed(const Path& file, Container** object = nullptr) {
        Container* c = scene->Child();
        // The object is placed before the file becomes active. Activating a file can move the
        // object to its key, so tests that need an exact place set it again afterwards.
        Group(c)->SetLocalPosition(7, 8, 9);
        Animation* animation = new Animation;
        c->AddComponent(animation);
        // An id of 0 means that none has been given yet. The editor root finds its Animation by
        // id, so one is needed before linking.
        if (animation->GetId() == 0)
            animation->AssignNewId();
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // pointer; EXPECT reports the failure and goes on.
        EXPECT_TRUE(animation->SetActiveAnimation(file));
        if (object)
            *object = c;
        return animation;
    }
    // Writing the id alone tells nobody, so the change list is fired by hand, and that makes the
    // root follow the new id. The answer is what the list's Invoke returns, which the callers take
    // as success.
    static bool Link(CurveEditorRoot* root, uint64_t id) {
        root->properties.viewAnimation.id = id;
        return root->properties.viewAnimation.changed.Invoke(&root->properties.viewAnimation);
    }
};

TEST_F(CurveEditorRecordTest, RecordSavesAndReloads) {
    const Path file = WriteAnimation("saved.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))});
    // The key holds the same (7, 8, 9) where AddPreviewed puts the object, so the saved position
    // expected below is the same whether or not the file has been applied.
    const Path other = WriteAnimation("other.cani", {MakeKey(0, Vector3(7, 8, 9))});
    CurveEditorRoot* root = AddRoot(file);
    Container* object = nullptr;
    Animation* animation = AddPreviewed(other, &object);
    // Linking is what fills the saved state: the root notes the Animation's active file and its
    // object's position and scale, which then go into the record.
    ASSERT_TRUE(Link(root, animation->GetId()));
    // The number is set without firing the change list, so the root does not follow it, and the
    // test sees just whether it survives the record.
    root->properties.transParent.id = 1234;
    root->properties.transformControl.value = true;
    root->properties.tangentSync.value = true;
    // The flags are a mix of true and false, so two fields read in the wrong order would show up.
    root->properties.tangentView.value = false;
    const FbxTest::Bytes bytes = FbxTest::Save(*root);

    CurveEditorRoot loaded;
    ASSERT_TRUE(FbxTest::Load(loaded, bytes));
    EXPECT_EQ(loaded.properties.viewAnimation.id, animation->GetId());
    EXPECT_EQ(loaded.properties.transParent.id, 1234u);
    EXPECT_TRUE(loaded.properties.transformControl.value);
    EXPECT_FALSE(loaded.properties.lookAtMoveDirection.value);
    EXPECT_FALSE(loaded.properties.tangentView.value);
    EXPECT_TRUE(loaded.properties.tangentSync.value);
    EXPECT_STREQ(loaded.savedActiveAnimation.value.ToAliasText().GetText(), "$project/other.cani");
    ExpectNear(loaded.savedPosition, Vector3(7, 8, 9));
    ExpectNear(loaded.savedScale, Vector3(1, 1, 1));
    // The edited animation is shared by the whole class, not held by one root, so it is asked for
    // through a static call. The record keeps its path, and loading makes it the shared one.
    EXPECT_STREQ(CurveEditorRoot::SharedAnimation().GetKey()->ToAliasText().GetText(), "$project/saved.cani");
    // Its load might still have read the Animation under another id: the link is made when the
    // "Load" message arrives.
    EXPECT_EQ(loaded.viewAnimation, nullptr);
    // Saving the reloaded root gives the same bytes.
    EXPECT_EQ(FbxTest::Save(loaded), bytes);
    Tovra::Component::MessageDelivery::Instance().Deliver();
    EXPECT_EQ(loaded.viewAnimation, animation);
}

TEST_F(CurveEditorRecordTest, SceneSavesAndReloadsWithItsEditors) {
    const Path file = WriteAnimation("scene.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(0, 0, 2))});
    AddRoot(file);
    const FbxTest::Bytes bytes = FbxTest::Save(*scene->root);
    // The shared animation is static and would outlive the scene. Releasing it forces the loaded
    // root to read the file again from the path in its record.
    CurveEditorRoot::ReleaseSharedAnimation();
    scene.reset(new WorldTest::WorldScene);
    // The new scene's children are cleared so that the single child counted below comes from the
    // record alone.
    scene->root->RemoveAllChildren();
    ASSERT_TRUE(FbxTest::Load(*scene->root, bytes));
    // The support scene's world pointer is looked up again in slot 1 after the load, because it
    // must point to the component that the root now holds.
    scene->world = dynamic_cast<WorldTest::World*>(scene->root->GetComponentBySlot(1));
    ASSERT_NE(scene->world, nullptr);
    ASSERT_EQ(scene->root->GetChildCount(), 1);
    Container* own = scene->root->GetChild(0);
    auto* root = dynamic_cast<CurveEditorRoot*>(
        own->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditorRoot")));
    ASSERT_NE(root, nullptr);
    // The editors are built when the waiting messages are delivered, so the checks on them come
    // after this.
    Tovra::Component::MessageDelivery::Instance().Deliver();
    // The saved editor containers are replaced by a fresh build.
    EXPECT_EQ(own->GetChildCount(), 2);
    // The file has two keys, which gives one editor for each.
    EXPECT_EQ(root->curveEditors.GetCount(), 2);
    // The editor's container is named after its key's index, so "1" stands at the second key's
    // value (0, 0, 2).
    ExpectNear(Group(ChildNamed(own, "1"))->GetWorldTranslation(), Vector3(0, 0, 2));
}

TEST_F(CurveEditorRecordTest, VersionOneLoadsWithoutTheSavedStateAndVersionThreeFails) {
    const Path file = WriteAnimation("versions.cani", {MakeKey(0, Vector3())});
    RootRecordFields fields;
    fields.path = file.ToAliasText().GetText();
    fields.tangentSync = true;
    CurveEditorRoot old;
    // A version 1 record carries no saved state, so those fields keep their defaults: an empty
    // path and a scale of 1, not 0. The flags and the path of the edited file are still read, as
    // the checks show.
    ASSERT_TRUE(FbxTest::Load(old, RootRecord(fields, 1)));
    EXPECT_TRUE(old.properties.tangentSync.value);
    EXPECT_STREQ(old.savedActiveAnimation.value.ToAliasText().GetText(), "");
    ExpectNear(old.savedScale, Vector3(1, 1, 1));
    ASSERT_NE(CurveEditorRoot::SharedAnimation().GetAnimation(), nullptr);

    CurveEditorRoot newer;
    std::string error;
    int64_t consumed = 0;
    EXPECT_FALSE(FbxTest::Load(newer, RootRecord(fields, 3), &error, &consumed));
    EXPECT_EQ(error, FbxTest::VersionMessage(
                         3, 2, "Object\\Animation\\Utils\\CurveEditorComponent\\CurveEditorRoot", 1390));
    // The load stops as soon as it has read the version, a 32-bit integer, so 4 bytes are consumed
    // and no later field is touched.
    EXPECT_EQ(consumed, 4);
    // The messages are delivered while both roots are still alive, so one addressed to either
    // finds its receiver.
    Tovra::Component::MessageDelivery::Instance().Deliver();
}

TEST_F(CurveEditorRecordTest, RecordCutShortFailsWithoutReadingPastItsEnd) {
    const Path file = WriteAnimation("cut.cani", {MakeKey(0, Vector3())});
    RootRecordFields fields;
    fields.path = file.ToAliasText().GetText();
    const FbxTest::Bytes whole = RootRecord(fields);
    // Tries every length from 0 up to one byte short of the whole, so the record is cut inside and
    // between all of its fields. The full length is left out because that one would load.
    for (size_t n = 0; n < whole.size(); ++n) {
        CurveEditorRoot root;
        const FbxTest::Bytes cut(whole.begin(), whole.begin() + n);
        int64_t consumed = 0;
        EXPECT_FALSE(FbxTest::Load(root, cut, nullptr, &consumed)) << n;
        // A failed read must not claim more bytes than the n it was given.
        EXPECT_LE(consumed, static_cast<int64_t>(n));
    }
    // The roots of the loop are destroyed by now, so this also checks that delivery copes with
    // receivers that are gone.
    Tovra::Component::MessageDelivery::Instance().Deliver();
}

// A copy of a template holding a root linked to an Animation and a group, made while the template
// lives: the copy's root names the copy's Animation and group, read before or after it, and the
// template's Animation keeps playing its own file.
TEST_F(CurveEditorRecordTest, ACopiedRootNamesItsOwnCopysObjects) {
    const Path file = WriteAnimation("copied.cani", {MakeKey(0, Vector3())});
    const Path other = WriteAnimation("copied-other.cani", {MakeKey(0, Vector3())});
    // The order decides what exists when the root is read. With false, one container holds the
    // group, the Animation and then the root. With true, the child "a root" comes before "b
    // objects", so the ids in the root's record name objects that have not been read yet.
    for (const bool rootFirst : {false, true}) {
        SCOPED_TRACE(rootFirst ? "root read before its objects" : "root read after its objects");
        std::unique_ptr<Container> source(new Container);
        // The template is its own root container and stays outside the scene, so the copy is the
        // first of its objects to enter it.
        source->SetRootContainer(source.get());
        Container* holder = new Container;
        source->AppendChild(holder);
        Container* rootHolder = holder;
        if (rootFirst) {
            rootHolder = new Container;
            holder->AppendChild(rootHolder);
            // The names are how the two children are found again in the copy.
            rootHolder->Rename("a root");
        }
        Container* objects = holder;
        if (rootFirst) {
            objects = new Container;
            holder->AppendChild(objects);
            objects->Rename("b objects");
        }
        objects->CreateComponent(Tovra::EngineNames::TransformGroup);
        Animation* animation = new Animation;
        objects->AddComponent(animation);
        // The ids are given out before the record is built, because the record has to name both
        // objects by them.
        animation->AssignNewId();
        ASSERT_TRUE(animation->SetActiveAnimation(other));
        WorldTest::TransformGroup* group = WorldTest::GroupOf(objects);
        group->AssignNewId();
        CurveEditorRoot* root = new CurveEditorRoot;
        rootHolder->AddComponent(root);
        RootRecordFields fields;
        fields.path = file.ToAliasText().GetText();
        fields.viewId = animation->GetId();
        fields.parentId = group->GetId();
        ASSERT_TRUE(FbxTest::Load(*root, RootRecord(fields)));
        // The template's own links are made here, and the two asserts make sure of them before
        // anything is copied. Otherwise the later check that they are unchanged would mean little.
        Tovra::Component::MessageDelivery::Instance().Deliver();
        ASSERT_EQ(root->viewAnimation, animation);
        ASSERT_EQ(root->transParent, group);

        // Just holder and what lies below it is copied, not source itself. In the case with one
        // container the copy therefore directly holds the components.
        Container* copy = scene->root->InstantiateFrom(holder);
        ASSERT_NE(copy, nullptr);
        Tovra::Component::MessageDelivery::Instance().Deliver();
        Container* copiedObjects = rootFirst ? ChildNamed(copy, "b objects") : copy;
        Container* copiedRootHolder = rootFirst ? ChildNamed(copy, "a root") : copy;
        ASSERT_NE(copiedObjects, nullptr);
        ASSERT_NE(copiedRootHolder, nullptr);
        auto* copiedAnimation = dynamic_cast<Animation*>(
            copiedObjects->FindComponentOfKind(Tovra::BasicType::InternString("Animation")));
        auto* loaded = dynamic_cast<CurveEditorRoot*>(
            copiedRootHolder->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditorRoot")));
        ASSERT_NE(copiedAnimation, nullptr);
        ASSERT_NE(loaded, nullptr);
        // Without this check the comparisons below would also pass if the lookup had returned the
        // template's own Animation.
        ASSERT_NE(copiedAnimation, animation);
        // The record named the template's ids, so the copy has to translate them to the new ids of
        // its own objects. The links are then checked as pointers as well.
        EXPECT_EQ(loaded->properties.viewAnimation.id, copiedAnimation->GetId());
        EXPECT_EQ(loaded->properties.transParent.id, WorldTest::GroupOf(copiedObjects)->GetId());
        EXPECT_EQ(loaded->viewAnimation, copiedAnimation);
        EXPECT_EQ(loaded->transParent, WorldTest::GroupOf(copiedObjects));
        // The template's own root still edits through the template's objects.
        EXPECT_EQ(root->viewAnimation, animation);
        EXPECT_EQ(root->transParent, group);
        EXPECT_STREQ(animation->GetActiveAnimation().ToAliasText().GetText(), "$project/copied-other.cani");
        // The copy goes first, then the template, so the next order starts without either of them.
        scene->root->RemoveChildAt(scene->root->IndexOfChild(copy));
        source.reset();
    }
}

// The scene's root with two children, the curve editor root's container and a sibling after it, saved
// and loaded as a scene. The root has no edited animation when it loads (none was saved, or its file
// is gone since) and its TransParent names a group: the scene root's, its own container's, or the
// sibling's, read after it. The root leaves with its container as the load applies its values (or as
// its "Load" message links the sibling's group), and the load and the frames go on without it.
TEST_F(CurveEditorRecordTest, ARootWithoutAnimationNamingAGroupLeavesWhileItsSceneLoads) {
    enum class Named { SceneRoot, OwnContainer, Sibling };
    // Two reasons for having no animation, times three places for the group, make six cases, each
    // with a fresh scene.
    for (const bool fileSaved : {false, true}) {
        for (const Named named : {Named::SceneRoot, Named::OwnContainer, Named::Sibling}) {
            SCOPED_TRACE(testing::Message() << (fileSaved ? "file gone" : "none saved") << ", group "
                                            << static_cast<int>(named));
            scene.reset(new WorldTest::WorldScene);
            CurveEditorRoot* root = nullptr;
            Path file;
            if (fileSaved) {
                file = WriteAnimation("gone.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))});
                root = AddRoot(file);
            } else {
                // With no file to edit, the root is added by hand to a new child, since AddRoot
                // takes a path.
                root = new CurveEditorRoot;
                scene->Child()->AddComponent(root);
            }
            Container* own = root->owner;
            own->Rename("editor");
            Container* sibling = scene->Child();
            sibling->Rename("sibling");
            WorldTest::TransformGroup* group = named == Named::SceneRoot      ? scene->rootGroup
                                               : named == Named::OwnContainer ? Group(own)
                                                                              : Group(sibling);
            group->AssignNewId();
            // The id is written without firing the change list, so the living root does not act on
            // it and is still there to be saved.
            root->properties.transParent.id = group->GetId();
            const FbxTest::Bytes bytes = FbxTest::Save(*scene->root);
            // The order matters: the scene is saved while the animation is there, then the shared
            // copy is released, and then the file is deleted. A shared animation left in place
            // would give the loaded root something to edit.
            CurveEditorRoot::ReleaseSharedAnimation();
            if (fileSaved) {
                // The remove call answers 0 on success. If the file were still there, the load
                // would open it and the case would test nothing.
                ASSERT_EQ(std::remove(file.GetWindowsPath().GetText()), 0);
            }

            scene.reset(new WorldTest::WorldScene);
            scene->root->RemoveAllChildren();
            ASSERT_TRUE(FbxTest::Load(*scene->root, bytes));
            scene->world = dynamic_cast<WorldTest::World*>(scene->root->GetComponentBySlot(1));
            ASSERT_NE(scene->world, nullptr);
            EXPECT_EQ(CurveEditorRoot::SharedAnimation().GetAnimation(), nullptr);
            // The sibling's group is read after the root, so that link waits for the "Load"
            // message and both containers are still present. In the other two cases the group is
            // known during the load and the editor's container has already left, which makes one
            // child.
            EXPECT_EQ(scene->root->GetChildCount(), named == Named::Sibling ? 2 : 1);
            Tovra::Component::MessageDelivery::Instance().Deliver();
            Frame();
            Tovra::Component::MessageDelivery::Instance().Deliver();
            // Containers that leave during a load or a delivery may be deleted later. Flushing
            // here destroys them before the count, and the Frame at the end then shows that
            // nothing still uses them.
            Container::FlushDeferredDeletes();
            ASSERT_EQ(scene->root->GetChildCount(), 1);
            EXPECT_STREQ(scene->root->GetChild(0)->GetName().GetText(), "sibling");
            Frame();
        }
    }
}

TEST_F(CurveEditorRecordTest, DeletingTheRootRestoresThePreviewedAnimation) {
    // The edited file starts at (1, 1, 1) and the object's own at (7, 8, 9), so the position tells
    // which of the two files is in force.
    const Path file =
        WriteAnimation("edited.cani", {MakeKey(0, Vector3(1, 1, 1)), MakeKey(1, Vector3(2, 2, 2))});
    const Path own = WriteAnimation("own.cani", {MakeKey(0, Vector3(7, 8, 9))});
    CurveEditorRoot* root = AddRoot(file);
    Container* object = nullptr;
    Animation* animation = AddPreviewed(own, &object);
    // The file's key already placed the object; that is the state the link saves.
    Group(object)->SetLocalPosition(7, 8, 9);
    ASSERT_TRUE(Link(root, animation->GetId()));
    // The link makes the Animation play the edited file, and the frame applies its first key to
    // the object.
    Frame();
    EXPECT_STREQ(animation->GetActiveAnimation().ToAliasText().GetText(), "$project/edited.cani");
    ExpectNear(Group(object)->transform.position.value, Vector3(1, 1, 1));
    Container* rootContainer = root->owner;
    // Removing the container takes the root with it, and the root gives the Animation back its own
    // file and the object its saved position. Both are checked without another frame.
    scene->root->RemoveChildAt(scene->root->IndexOfChild(rootContainer));
    EXPECT_STREQ(animation->GetActiveAnimation().ToAliasText().GetText(), "$project/own.cani");
    ExpectNear(Group(object)->transform.position.value, Vector3(7, 8, 9));
}

TEST_F(CurveEditorRecordTest, SwitchingTheLinkRestoresTheFirstBeforeSavingTheSecond) {
    const Path file = WriteAnimation("switch.cani", {MakeKey(0, Vector3(1, 1, 1))});
    const Path own = WriteAnimation("switch-own.cani", {MakeKey(0, Vector3(7, 8, 9))});
    CurveEditorRoot* root = AddRoot(file);
    Container* firstObject = nullptr;
    Container* secondObject = nullptr;
    Animation* first = AddPreviewed(own, &firstObject);
    Animation* second = AddPreviewed(own, &secondObject);
    // The positions are set after AddPreviewed, since activating the file there may already have
    // moved the objects to its key. The two differ, so the saved position shows whose state it is.
    Group(firstObject)->SetLocalPosition(7, 8, 9);
    Group(secondObject)->SetLocalPosition(4, 5, 6);
    ASSERT_TRUE(Link(root, first->GetId()));
    Frame();
    ExpectNear(Group(firstObject)->transform.position.value, Vector3(1, 1, 1));
    ASSERT_TRUE(Link(root, second->GetId()));
    // No frame runs after the second link, so the restoring happens within the change itself. Were
    // the second object's state saved first, it would overwrite the first one's, and the first
    // object would end up at (4, 5, 6).
    ExpectNear(Group(firstObject)->transform.position.value, Vector3(7, 8, 9));
    EXPECT_STREQ(first->GetActiveAnimation().ToAliasText().GetText(), "$project/switch-own.cani");
    ExpectNear(root->savedPosition, Vector3(4, 5, 6));
    EXPECT_STREQ(root->savedActiveAnimation.value.ToAliasText().GetText(), "$project/switch-own.cani");
}

TEST_F(CurveEditorRecordTest, PreviewFollowsADraggedMarkerWhilePaused) {
    const Path file =
        WriteAnimation("drag.cani", {MakeKey(0, Vector3(0, 0, 0)), MakeKey(1, Vector3(1, 0, 0))});
    CurveEditorRoot* root = AddRoot(file);
    Container* object = nullptr;
    // The object plays the very file that is being edited, so key changes made in the editor
    // should show on it.
    Animation* animation = AddPreviewed(file, &object);
    ASSERT_TRUE(Link(root, animation->GetId()));
    ASSERT_FALSE(animation->IsPlaying());
    Frame();
    ExpectNear(Group(object)->transform.position.value, Vector3(0, 0, 0));
    // The marker named "0" belongs to the first key. Moving its group stands in for a drag by the
    // user.
    Group(ChildNamed(root->owner, "0"))->SetPosition(Vector3(0, 3, 0));
    Frame();
    // Two frames are allowed for the new place to reach both the key and the previewed object; the
    // test does not say which of the two takes which step.
    Frame();
    ExpectNear(Position()->curve.keys[0].value, Vector3(0, 3, 0));
    ExpectNear(Group(object)->transform.position.value, Vector3(0, 3, 0));
    // The object has followed the key although the Animation was not playing, and the preview must
    // not have started it.
    EXPECT_FALSE(animation->IsPlaying());
}

}  // namespace CurveEditorTest
