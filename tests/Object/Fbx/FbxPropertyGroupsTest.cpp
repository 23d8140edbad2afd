// The value types and property groups of models: path types, the event
// handler link, loop counting, the "Animation Files" group and mesh paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Component/TypeEnumerator.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/FbxValueTypes.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Scene/TransformGroup.h"

namespace FbxPropertyGroupsTest {

using FbxSceneTest::RecordingScript;
using Tovra::Fbx::Fbx;
using Tovra::Fbx::ModelBuilder;

// Tests set a property's value and then invoke its changed event by hand, which stands in for an
// edit in the property grid.
class FbxPropertyGroupsTest : public FbxSceneTest::ModelSceneTest {
protected:
    // A model with three animations under the root node "Body".
    Tovra::FileIO::Path WriteThreeAnimations() {
        // All three animations move the same node, and each gets two translation keys one second
        // apart. The names carry an "anim/" folder, which matters to the test that edits one of
        // them.
        ModelBuilder model;
        Tovra::Fbx::Node* body = model.AddNode(nullptr, "Body");
        for (const char* name : {"anim/a.fani", "anim/b.fani", "anim/c.fani"}) {
            auto* stack = model.AddStack(model.AddAnimation(name), body);
            ModelBuilder::AddTranslationKey(stack, 0.0f, Tovra::Math3D::Vector3());
            ModelBuilder::AddTranslationKey(stack, 1.0f, Tovra::Math3D::Vector3(1, 0, 0));
        }
        return Write(model, "three");
    }
    static std::string Text(Tovra::Component::TypeBase& value) {
        Tovra::BasicType::String text;
        value.ToString(text);
        // GetText can be null, and building a std::string from a null pointer is undefined, so
        // null becomes an empty string here.
        return text.GetText() ? text.GetText() : "";
    }
    static void SetId(Fbx* fbx, uint64_t id) {
        // The id has to be in place before changed is invoked, because the handlers look at the
        // new value; GetEventTarget then shows what they made of it.
        fbx->animationProperty.eventHandler.id = id;
        fbx->animationProperty.eventHandler.changed.Invoke(&fbx->animationProperty.eventHandler);
    }
};

// The model and mesh types share id 1003, so the id alone does not tell them apart; the file
// filter does.
TEST_F(FbxPropertyGroupsTest, PathTypesCarryTheirIdsAndFilters) {
    Tovra::Fbx::TypeFbxFile model;
    Tovra::Fbx::TypeFbxMesh mesh;
    Tovra::Fbx::TypeAnimationFile animation;
    const struct {
        Tovra::Component::TypePath* type;
        int id;
        const char* filter;
    } cases[] = {
        {&model, 1003, "Model Files |*.ffbx|All Files (*.*)|*.*||"},
        {&mesh, 1003, "Fbx Mesh Files |*.fmesh|All Files (*.*)|*.*||"},
        {&animation, 1026, "Animation Files |*.fani|All Files (*.*)|*.*||"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type->GetTypeId(), c.id) << c.filter;
        EXPECT_STREQ(c.type->fileFilter, c.filter);
        EXPECT_STREQ(c.type->value.GetAlias().GetText(), "project");
        // Clone hands out a new object through the base class, owned by the caller. Asking the
        // copy for its type id shows that it kept the derived type.
        std::unique_ptr<Tovra::Component::TypeBase> copy(c.type->Clone());
        EXPECT_EQ(copy->GetTypeId(), c.id);
    }
}

TEST_F(FbxPropertyGroupsTest, TheEventHandlerNamesItsScriptAndKeepsItOnABadId) {
    Fbx* fbx = AddModel(WriteThreeAnimations());
    auto* brain = new Tovra::Component::Container;
    root->AppendChild(brain);
    brain->Rename("Brain");
    auto* script = new RecordingScript;
    brain->AddComponent(script);
    script->AssignNewId();
    // A second component with an id of its own that is no script. It separates an id of the wrong
    // kind from an id that nothing has.
    auto* other = new Tovra::Scene::TransformGroup;
    auto* otherContainer = new Tovra::Component::Container;
    root->AppendChild(otherContainer);
    otherContainer->AddComponent(other);
    other->AssignNewId();

    Tovra::Component::TypeComponent<Tovra::Script::ScriptComponent>& handler =
        fbx->animationProperty.eventHandler;
    // No component is given this id by the test. The text then shows 0 and not the stored
    // 987654321.
    handler.id = 987654321;
    EXPECT_EQ(Text(handler), "0 - unknown");
    SetId(fbx, script->GetId());
    // The text names the container that holds the script, followed by the script's id in brackets.
    EXPECT_EQ(Text(handler), "Brain(" + std::to_string(script->GetId()) + ")");
    EXPECT_EQ(fbx->animationProperty.GetEventTarget(), script);
    std::unique_ptr<Tovra::Component::TypeBase> copy(handler.Clone());
    EXPECT_EQ(Text(*copy), Text(handler));
    EXPECT_EQ(copy->GetTypeId(), 22);

    // An id of the wrong kind leaves the earlier target in place, while 0 means no target and
    // clears it.
    SetId(fbx, other->GetId());
    EXPECT_EQ(fbx->animationProperty.GetEventTarget(), script) << "not a script component";
    SetId(fbx, 0);
    EXPECT_EQ(fbx->animationProperty.GetEventTarget(), nullptr);

    // The link is set up again because the id of 0 above cleared it; without this the null check
    // below would pass without testing anything.
    SetId(fbx, script->GetId());
    // The script is the only component added to this container, hence index 0. The script pointer
    // must not be used after this line.
    brain->RemoveComponentAt(0);
    EXPECT_EQ(fbx->animationProperty.GetEventTarget(), nullptr) << "a destroyed target is let go";
}

TEST_F(FbxPropertyGroupsTest, LoopTimesOfZeroOrLessCountEndlessly) {
    Fbx* fbx = AddModel(WriteThreeAnimations());
    // Zero and -3 both end as a counter of -1, while 1 and 4 are taken as they are. The same model
    // is used throughout, so the step from -3 to 1 also shows that the counter leaves the endless
    // state.
    for (int loops : {0, -3, 1, 4}) {
        fbx->animationProperty.animationLoopTime.value = loops;
        fbx->animationProperty.animationLoopTime.changed.Invoke(&fbx->animationProperty.animationLoopTime);
        EXPECT_EQ(fbx->animationProperty.loopCounter, loops <= 0 ? -1 : loops) << loops;
    }
}

TEST_F(FbxPropertyGroupsTest, AnimationFilesHoldFourPropertiesPerAnimationAndWriteEditsBack) {
    Fbx* fbx = AddModel(WriteThreeAnimations());
    fbx->NotifyChanged();
    Tovra::Fbx::PropertyFbxAnimationList& list = fbx->animationList;
    // Three animations with four properties each make 12. This is an ASSERT because the loop below
    // reads indices up to 11.
    ASSERT_EQ(list.GetPropertyCount(), 12);
    for (int k = 0; k < 3; ++k) {
        // Numbering in the names starts at 1, so k = 0 gives "Animation File 01". The string must
        // outlive the array below, which keeps a pointer into it.
        const std::string file = "Animation File 0" + std::to_string(k + 1);
        const char* expected[] = {file.c_str(), "Use Clip", "Clip Begin", "Clip End"};
        for (int p = 0; p < 4; ++p)
            EXPECT_STREQ(list.GetProperty(k * 4 + p)->name.GetText(), expected[p]) << k << p;
    }
    EXPECT_EQ(fbx->animationProperty.activeAnimation.OwnEnumerator()->GetCount(), 3);

    // Index 4 is 1 * 4 + 0, the file property of the second animation.
    auto* second = static_cast<Tovra::Fbx::TypeAnimationFile*>(list.GetProperty(4)->value);
    second->value.SetText("$project/models/anim/run.fani");
    second->changed.Invoke(second);
    // Only the file name reaches the model: the alias and the folders of the edited path are
    // dropped.
    EXPECT_STREQ(fbx->GetModel()->animationPaths[1].GetText(), "run.fani");
    // A second scene root reads the file from disk, which proves that the edit was saved and not
    // just kept in memory. The count of 3 shows that the entry was replaced, not added.
    Tovra::Fbx::SceneRoot reread;
    ASSERT_TRUE(reread.LoadFromPath(Tovra::FileIO::Path((scratch / "docs/models/three.ffbx").c_str())));
    ASSERT_EQ(reread.animationPaths.GetCount(), 3);
    EXPECT_STREQ(reread.animationPaths[1].GetText(), "run.fani");
}

TEST_F(FbxPropertyGroupsTest, AnAliasedMeshPathIsUsedAsItIsAndABareNameNextToTheModel) {
    ModelBuilder model;
    Tovra::Fbx::Node* part = model.AddNode(nullptr, "Part");
    model.AddMaterial("box.fmat");
    model.AddBox(model.AddMesh("box.fmesh", part), Tovra::Math3D::Vector3(), 1.0f, 0);
    Fbx* fbx = AddModel(Write(model, "part"));
    // The cast itself checks nothing; the kind check on the next line has to pass before any mesh
    // member is used.
    auto* node = static_cast<Tovra::Fbx::FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(1));
    ASSERT_TRUE(node->IsKindOf(Tovra::Fbx::FbxNodeMesh::ClassName()));
    ASSERT_NE(node->GetMesh(), nullptr);
    Tovra::FileIO::Path resolved;

    // The value starts from an empty path so that no alias is left over, and the null base keeps
    // the name bare. The model lies in $project/models, so "box.fmesh" resolves to
    // $project/models/box.fmesh.
    node->meshProperty.fbxMeshFile.value = Tovra::FileIO::Path();
    node->meshProperty.fbxMeshFile.value.SetRelativeToPath(nullptr, "box.fmesh");
    ASSERT_TRUE(node->meshProperty.ResolveMeshPath(resolved));
    EXPECT_STREQ(resolved.ToAliasText().GetText(), "$project/models/box.fmesh");

    // The test writes no mesh to this folder, so resolving a path does not depend on the file
    // being there.
    node->meshProperty.fbxMeshFile.value.SetText("$project/elsewhere/box.fmesh");
    ASSERT_TRUE(node->meshProperty.ResolveMeshPath(resolved));
    EXPECT_STREQ(resolved.ToAliasText().GetText(), "$project/elsewhere/box.fmesh");
    node->meshProperty.fbxMeshFile.changed.Invoke(&node->meshProperty.fbxMeshFile);
    // The changed event hands the resolved path to the mesh resource as its key.
    ASSERT_NE(node->meshProperty.meshResource.GetKey(), nullptr);
    EXPECT_STREQ(node->meshProperty.meshResource.GetKey()->ToAliasText().GetText(),
                 "$project/elsewhere/box.fmesh");

    // Two ways out of the project: climbing above the alias with "..", and an absolute path
    // without an alias. Both fail to resolve, and after the changed event the node has no mesh.
    for (const char* outside : {"$project/../../box.fmesh", "/etc/box.fmesh"}) {
        node->meshProperty.fbxMeshFile.value.SetText(outside);
        EXPECT_FALSE(node->meshProperty.ResolveMeshPath(resolved)) << outside;
        node->meshProperty.fbxMeshFile.changed.Invoke(&node->meshProperty.fbxMeshFile);
        EXPECT_EQ(node->GetMesh(), nullptr) << outside;
    }
}

}  // namespace FbxPropertyGroupsTest
