// The curve editor root's record (save and reload, old, newer and cut records), the links it
// makes when its "Load" message arrives, and the preview on a linked Animation.
#include "CurveEditorTestSupport.h"

#include "foundation/Archive.h"

namespace CurveEditorTest {

using Tovra::Animation::Animation;

class CurveEditorRecordTest : public CurveEditorFixture {
protected:
    // An Animation on a new child placed at (7, 8, 9), playing the given file.
    Animation* AddPreviewed(const Path& file, Container** object = nullptr) {
        Container* c = scene->Child();
        Group(c)->SetLocalPosition(7, 8, 9);
        Animation* animation = new Animation;
        c->AddComponent(animation);
        if (animation->GetId() == 0)
            animation->AssignNewId();
        EXPECT_TRUE(animation->SetActiveAnimation(file));
        if (object)
            *object = c;
        return animation;
    }
    static bool Link(CurveEditorRoot* root, uint64_t id) {
        root->properties.viewAnimation.id = id;
        return root->properties.viewAnimation.changed.Invoke(&root->properties.viewAnimation);
    }
};

TEST_F(CurveEditorRecordTest, RecordSavesAndReloads) {
    const Path file = WriteAnimation("saved.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(1, 0, 0))});
    const Path other = WriteAnimation("other.cani", {MakeKey(0, Vector3(7, 8, 9))});
    CurveEditorRoot* root = AddRoot(file);
    Container* object = nullptr;
    Animation* animation = AddPreviewed(other, &object);
    ASSERT_TRUE(Link(root, animation->GetId()));
    root->properties.transParent.id = 1234;
    root->properties.transformControl.value = true;
    root->properties.tangentSync.value = true;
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
    EXPECT_STREQ(CurveEditorRoot::SharedAnimation().GetKey()->ToAliasText().GetText(), "$project/saved.cani");
    // The Animation is registered already: the id links it while loading.
    EXPECT_EQ(loaded.viewAnimation, animation);
    // Saving the reloaded root gives the same bytes.
    EXPECT_EQ(FbxTest::Save(loaded), bytes);
    Tovra::Component::MessageDelivery::Instance().Deliver();
}

TEST_F(CurveEditorRecordTest, SceneSavesAndReloadsWithItsEditors) {
    const Path file = WriteAnimation("scene.cani", {MakeKey(0, Vector3()), MakeKey(1, Vector3(0, 0, 2))});
    AddRoot(file);
    const FbxTest::Bytes bytes = FbxTest::Save(*scene->root);
    CurveEditorRoot::ReleaseSharedAnimation();
    scene.reset(new WorldTest::WorldScene);
    scene->root->RemoveAllChildren();
    ASSERT_TRUE(FbxTest::Load(*scene->root, bytes));
    scene->world = dynamic_cast<WorldTest::World*>(scene->root->GetComponentBySlot(1));
    ASSERT_NE(scene->world, nullptr);
    ASSERT_EQ(scene->root->GetChildCount(), 1);
    Container* own = scene->root->GetChild(0);
    auto* root = dynamic_cast<CurveEditorRoot*>(
        own->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditorRoot")));
    ASSERT_NE(root, nullptr);
    Tovra::Component::MessageDelivery::Instance().Deliver();
    // The saved editor containers are replaced by a fresh build.
    EXPECT_EQ(own->GetChildCount(), 2);
    EXPECT_EQ(root->curveEditors.GetCount(), 2);
    ExpectNear(Group(ChildNamed(own, "1"))->GetWorldTranslation(), Vector3(0, 0, 2));
}

TEST_F(CurveEditorRecordTest, VersionOneLoadsWithoutTheSavedStateAndVersionThreeFails) {
    const Path file = WriteAnimation("versions.cani", {MakeKey(0, Vector3())});
    RootRecordFields fields;
    fields.path = file.ToAliasText().GetText();
    fields.tangentSync = true;
    CurveEditorRoot old;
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
    EXPECT_EQ(consumed, 4);
    Tovra::Component::MessageDelivery::Instance().Deliver();
}

TEST_F(CurveEditorRecordTest, RecordCutShortFailsWithoutReadingPastItsEnd) {
    const Path file = WriteAnimation("cut.cani", {MakeKey(0, Vector3())});
    RootRecordFields fields;
    fields.path = file.ToAliasText().GetText();
    const FbxTest::Bytes whole = RootRecord(fields);
    for (size_t n = 0; n < whole.size(); ++n) {
        CurveEditorRoot root;
        const FbxTest::Bytes cut(whole.begin(), whole.begin() + n);
        int64_t consumed = 0;
        EXPECT_FALSE(FbxTest::Load(root, cut, nullptr, &consumed)) << n;
        EXPECT_LE(consumed, static_cast<int64_t>(n));
    }
    Tovra::Component::MessageDelivery::Instance().Deliver();
}

TEST_F(CurveEditorRecordTest, IdsNamingNothingLeaveBothLinksUnresolved) {
    const Path file = WriteAnimation("fresh.cani", {MakeKey(0, Vector3())});
    const Path other = WriteAnimation("fresh-other.cani", {MakeKey(0, Vector3())});
    // A template outside the scene: a root linked to an Animation and a group beside it.
    std::unique_ptr<Container> source(new Container);
    source->SetRootContainer(source.get());
    Container* holder = new Container;
    source->AppendChild(holder);
    holder->CreateComponent(Tovra::EngineNames::TransformGroup);
    Animation* animation = new Animation;
    holder->AddComponent(animation);
    animation->AssignNewId();
    ASSERT_TRUE(animation->SetActiveAnimation(other));
    CurveEditorRoot* root = new CurveEditorRoot;
    holder->AddComponent(root);
    RootRecordFields fields;
    fields.path = file.ToAliasText().GetText();
    fields.viewId = animation->GetId();
    fields.parentId = WorldTest::GroupOf(holder)->GetId();
    ASSERT_TRUE(FbxTest::Load(*root, RootRecord(fields)));
    Tovra::Component::MessageDelivery::Instance().Deliver();
    // The copy gets fresh ids; the record's ids still name the template, which then goes.
    Container* copy = scene->root->InstantiateFrom(holder);
    ASSERT_NE(copy, nullptr);
    source.reset();
    Tovra::Component::MessageDelivery::Instance().Deliver();
    auto* loaded = dynamic_cast<CurveEditorRoot*>(
        copy->FindComponentOfKind(Tovra::BasicType::InternString("CurveEditorRoot")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->viewAnimation, nullptr);
    EXPECT_EQ(loaded->transParent, nullptr);
}

TEST_F(CurveEditorRecordTest, DeletingTheRootRestoresThePreviewedAnimation) {
    const Path file =
        WriteAnimation("edited.cani", {MakeKey(0, Vector3(1, 1, 1)), MakeKey(1, Vector3(2, 2, 2))});
    const Path own = WriteAnimation("own.cani", {MakeKey(0, Vector3(7, 8, 9))});
    CurveEditorRoot* root = AddRoot(file);
    Container* object = nullptr;
    Animation* animation = AddPreviewed(own, &object);
    // The file's key already placed the object; that is the state the link saves.
    Group(object)->SetLocalPosition(7, 8, 9);
    ASSERT_TRUE(Link(root, animation->GetId()));
    Frame();
    EXPECT_STREQ(animation->GetActiveAnimation().ToAliasText().GetText(), "$project/edited.cani");
    ExpectNear(Group(object)->transform.position.value, Vector3(1, 1, 1));
    Container* rootContainer = root->owner;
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
    Group(firstObject)->SetLocalPosition(7, 8, 9);
    Group(secondObject)->SetLocalPosition(4, 5, 6);
    ASSERT_TRUE(Link(root, first->GetId()));
    Frame();
    ExpectNear(Group(firstObject)->transform.position.value, Vector3(1, 1, 1));
    ASSERT_TRUE(Link(root, second->GetId()));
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
    Animation* animation = AddPreviewed(file, &object);
    ASSERT_TRUE(Link(root, animation->GetId()));
    ASSERT_FALSE(animation->IsPlaying());
    Frame();
    ExpectNear(Group(object)->transform.position.value, Vector3(0, 0, 0));
    Group(ChildNamed(root->owner, "0"))->SetPosition(Vector3(0, 3, 0));
    Frame();
    Frame();
    ExpectNear(Position()->curve.keys[0].value, Vector3(0, 3, 0));
    ExpectNear(Group(object)->transform.position.value, Vector3(0, 3, 0));
    EXPECT_FALSE(animation->IsPlaying());
}

}  // namespace CurveEditorTest
