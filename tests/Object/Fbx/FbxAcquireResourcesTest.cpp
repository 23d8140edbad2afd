/*
 * Checks how a scene root loaded from a model file gets the meshes, materials and animations that
 * the file lists by path. The fixture writes a small model into a scratch project, creates a fresh
 * context and installs the loaders; the tests then load it through a resource handle or into a
 * scene root of their own. Several tests edit the path lists of a loaded scene root and call
 * AcquireResources again, which brings the handles into line with the lists. The record counts of
 * the context's pools show what is shared and what has been released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordBytes.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxResourceLoaders.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImplementation.h"
#include "Resource/ResourceFbxPools.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "render/Context.h"
#include "render/ContextImpl.h"
#include "support/LogRecorder.h"
#include "support/ScratchFolderSource.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace FbxTest;
using Context::ContextImpl;
using FileIO::Path;

namespace {

// For texts that begin with an alias such as $project. Paths on the disk go through the
// constructor instead.
Path Aliased(const char* text) {
    Path path;
    path.SetText(text);
    return path;
}

// A project (the documents folder of a scratch root) holding models/arm.ffbx
// with its mesh, material and animation, and the pools of a fresh context.
class FbxAcquireResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder source comes first: it makes $project stand for the docs folder of the
        // scratch root, and the paths used from here on depend on it.
        FileIO::DefaultFolders::SetSource(
            std::unique_ptr<FileIO::OsFolderSource>(new TestSupport::ScratchFolderSource(root.Get())));
        for (const char* sub : {"docs", "cwd", "tmp"})
            std::filesystem::create_directories(root / sub);
        Fbx::ModelBuilder model;
        Fbx::Node* arm = model.AddNode(nullptr, "Arm");
        Fbx::Node* hand = model.AddNode(arm, "Hand");
        model.AddMaterial("material/arm.fmat");
        Fbx::Mesh* mesh = model.AddMesh("mesh/arm.fmesh", arm);
        model.Skin(mesh, model.AddBox(mesh, Math3D::Vector3(), 1.0f, 0), {arm, hand});
        Fbx::FbxAnimation* wave = model.AddAnimation("anim/wave.fani");
        Fbx::ModelBuilder::AddTranslationKey(model.AddStack(wave, hand), 0.0f, Math3D::Vector3(1, 2, 3));
        ASSERT_TRUE(model.Write(root / "docs/models", "arm"));
        // The same mesh outside every registered folder.
        ASSERT_TRUE(mesh->SaveToPath(Path((root / "x.fmesh").c_str())));

        // The pool counts in the tests are absolute, so each test needs empty pools. Contexts left
        // from before are destroyed, and the loaders are installed once the new one exists.
        Context::Context::DestroyAll();
        Context::Context::Create();
        Fbx::FbxResourceLoaders::Install();
    }
    void TearDown() override {
        // The context goes while the scratch folders are still in place. The environment's folders
        // are then put back, so that later tests don't resolve into a folder that is about to
        // vanish.
        Context::Context::DestroyAll();
        FileIO::DefaultFolders::SetSource(
            std::unique_ptr<FileIO::OsFolderSource>(new FileIO::EnvironmentFolderSource));
    }
    template <class Pool>
    static int PoolCount(ContextImpl::Slot slot) {
        // The pool type has to fit the slot: with another type the cast gives null and the call
        // goes through a null pointer.
        return dynamic_cast<Pool*>(Context::Context::GetCurrent()->GetImpl()->GetSlot(slot))
            ->GetRecordCount();
    }
    static int MeshPoolCount() { return PoolCount<Resource::ResourceFbxMeshPool>(ContextImpl::FbxMeshPool); }

    // As a member it exists before SetUp and is removed after TearDown, so the files outlast the
    // context that reads them.
    TestSupport::ScratchFolder root;
};

}  // namespace

TEST_F(FbxAcquireResourcesTest, ListedTextsResolveInsideTheRegisteredFoldersOnly) {
    // Relative texts start at the model's folder, docs/models. From there "../../x.fmesh" climbs
    // to the scratch root, above $project, and is refused. The empty text is accepted and gives an
    // empty path: it means no file, not a bad one.
    const struct {
        const char* text;
        bool accepted;
        const char* resolved;
    } cases[] = {
        {"$project/mesh/a.fmesh", true, "$project/mesh/a.fmesh"},
        {"mesh/arm.fmesh", true, "$project/models/mesh/arm.fmesh"},
        {"mesh\\arm.fmesh", true, "$project/models/mesh/arm.fmesh"},
        {"", true, ""},
        {"../../../x.fmesh", false, ""},
        {"../../x.fmesh", false, ""},
        {"$project/../../x.fmesh", false, ""},
        {"$project/../x.fmesh", false, ""},
    };
    // The model is opened once by alias and once by its path on the disk. The listed texts must
    // resolve to the same alias form both times.
    for (const char* model : {"$project/models/arm.ffbx", "docs/models/arm.ffbx"}) {
        SCOPED_TRACE(model);
        Fbx::SceneRoot scene;
        const Path path = model[0] == '$' ? Aliased(model) : Path((root / model).c_str());
        ASSERT_TRUE(scene.LoadFile(path));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            Path resolved;
            EXPECT_EQ(c.accepted, scene.ResolveListedPath(BasicType::String(c.text), resolved));
            // A refused text leaves the result empty, so a caller that ignores the return value
            // still has no path to open.
            EXPECT_STREQ(c.resolved, resolved.ToAliasText().GetText());
        }
    }
}

TEST_F(FbxAcquireResourcesTest, SceneRootHoldsItsMeshesMaterialsAndAnimations) {
    Resource::ResourceFbx handle;
    Fbx::SceneRoot* scene = handle.Load(Aliased("$project/models/arm.ffbx"));
    ASSERT_NE(nullptr, scene);
    // Arm and Hand are the two nodes added in SetUp; the third comes from the builder itself.
    ASSERT_EQ(3, scene->nodeList.GetCount());
    ASSERT_EQ(1, scene->meshes.GetCount());
    const Fbx::Mesh* mesh = scene->meshes[0]->GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1, mesh->vertexBuffers.GetCount());
    EXPECT_EQ(1, mesh->GetSkinLinkCount());
    EXPECT_STREQ("$project/models/mesh/arm.fmesh", scene->meshes[0]->GetKey()->ToAliasText().GetText());

    Resource::MaterialFile* material = scene->GetMaterial(0);
    ASSERT_NE(nullptr, material);
    ASSERT_NE(nullptr, material->implementation);
    // The material is named by the text as listed in the model, while the mesh key above is the
    // resolved path.
    EXPECT_STREQ("material/arm.fmat", material->implementation->name.GetText());
    // The index one past the end gives null rather than a read outside the list.
    EXPECT_EQ(nullptr, scene->GetMaterial(scene->materials.GetCount()));

    const Fbx::Node* hand = scene->nodeList[2];
    const Fbx::NodeAnimationStack* stack = scene->FindNodeAnimation(hand->id, "Hand", 0);
    ASSERT_NE(nullptr, stack);
    Math3D::Vector3 at;
    // The one key lies at time 0, so at time 5 its value is held.
    EXPECT_TRUE(stack->EvaluateTranslation(5.0f, at));
    EXPECT_EQ(Math3D::Vector3(1, 2, 3), at);
    // Each of the three misses changes one argument of the lookup that succeeded. The last has the
    // right id but another node's name: in this file format the name decides, while version one
    // files go by id.
    EXPECT_EQ(nullptr, scene->FindNodeAnimation(hand->id, "Hand", Fbx::SceneRoot::kDefaultAnimation));
    EXPECT_EQ(nullptr, scene->FindNodeAnimation(hand->id, "Hand", 1));
    EXPECT_EQ(nullptr, scene->FindNodeAnimation(hand->id, "Arm", 0));
}

TEST_F(FbxAcquireResourcesTest, EmptyPathLeavesItsHandleEmpty) {
    Fbx::SceneRoot scene;
    ASSERT_TRUE(scene.LoadFile(Aliased("$project/models/arm.ffbx")));
    scene.meshPaths.Clear();
    for (const char* text : {"mesh/arm.fmesh", "", "mesh/arm.fmesh"})
        scene.meshPaths.Add(BasicType::String(text));
    scene.AcquireResources();
    // The empty text still takes up a handle, so the indexes of meshes and meshPaths stay in step.
    ASSERT_EQ(3, scene.meshes.GetCount());
    EXPECT_NE(nullptr, scene.meshes[0]->GetMesh());
    EXPECT_EQ(nullptr, scene.meshes[1]->GetMesh());
    EXPECT_NE(nullptr, scene.meshes[2]->GetMesh());
    EXPECT_EQ(1, MeshPoolCount()) << "both texts name one pooled mesh";
}

TEST_F(FbxAcquireResourcesTest, PathsLeadingOutsideTheRegisteredFoldersOpenNothing) {
    Fbx::SceneRoot scene;
    ASSERT_TRUE(scene.LoadFile(Aliased("$project/models/arm.ffbx")));
    scene.meshPaths.Clear();
    // The first two texts lead to the x.fmesh that SetUp did write, so a null mesh there means the
    // path was refused and not that the file is absent. The other two climb one folder further,
    // out of the scratch root.
    for (const char* text :
         {"../../x.fmesh", "$project/../x.fmesh", "../../../x.fmesh", "$project/../../x.fmesh"})
        scene.meshPaths.Add(BasicType::String(text));
    scene.AcquireResources();
    ASSERT_EQ(4, scene.meshes.GetCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nullptr, scene.meshes[i]->GetMesh()) << i;
    // Refused paths add no record, and the arm mesh held since LoadFile has been released by the
    // second AcquireResources.
    EXPECT_EQ(0, MeshPoolCount());
}

TEST_F(FbxAcquireResourcesTest, ShrinkingTheAnimationListDropsTheLastHandles) {
    for (const char* name : {"a", "b", "c"}) {
        Fbx::FbxAnimation animation;
        ASSERT_TRUE(animation.SaveToPath(Path((root / "docs/models/anim/" + name + ".fani").c_str())));
    }
    Fbx::SceneRoot scene;
    ASSERT_TRUE(scene.LoadFile(Aliased("$project/models/arm.ffbx")));
    scene.animationPaths.Clear();
    for (const char* text : {"anim/a.fani", "anim/b.fani", "anim/c.fani"})
        scene.animationPaths.Add(BasicType::String(text));
    scene.AcquireResources();
    const auto animationPool = [] {
        return PoolCount<Resource::ResourceFbxAnimationPool>(ContextImpl::FbxAnimationPool);
    };
    ASSERT_EQ(3, scene.animations.GetCount());
    EXPECT_EQ(3, animationPool()) << "wave.fani was released by the first reload";

    // The list now ends after the first text, so the handles of b and c are dropped. Nothing else
    // holds those animations, and the pool falls from 3 records to 1.
    scene.animationPaths.SetCount(1);
    scene.AcquireResources();
    ASSERT_EQ(1, scene.animations.GetCount());
    EXPECT_EQ(1, animationPool());
    ASSERT_NE(nullptr, scene.animations[0]->GetAnimation());
    EXPECT_STREQ("$project/models/anim/a.fani", scene.animations[0]->GetKey()->ToAliasText().GetText());
}

TEST_F(FbxAcquireResourcesTest, VersionOneAnimationIsFoundByNodeId) {
    Fbx::AnimationLayer layer;
    layer.translation.reset(new Fbx::CurveKeys<Math3D::Vector3>());
    layer.translation->keys.SetCount(1);
    Record file;
    file.I32(1).F32(3.0f).U16(1).I32(1).I32(1);
    file.I32(1).I32(2).U16(1).I32(1).I32(1).Append(Save(layer));  // stack of node 2
    {
        std::filesystem::create_directories(root / "docs/models/anim");
        FILE* out = std::fopen((root / "docs/models/anim/old.fani").c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(file.data.data(), 1, file.data.size(), out);
        std::fclose(out);
    }
    Fbx::SceneRoot scene;
    ASSERT_TRUE(scene.LoadFile(Aliased("$project/models/arm.ffbx")));
    scene.animationPaths[0] = BasicType::String("anim/old.fani");
    scene.AcquireResources();
    // The name matches no node, yet the stack is found by id 2. The reverse case below has a
    // fitting name and the wrong id, and finds nothing.
    EXPECT_NE(nullptr, scene.FindNodeAnimation(2, "not used", 0));
    EXPECT_EQ(nullptr, scene.FindNodeAnimation(1, "Hand", 0));
}

TEST_F(FbxAcquireResourcesTest, TaggedKeysGiveTwoSceneRootsOfOneFile) {
    Resource::ResourceFbx first, second, again;
    // The tag in angle brackets is part of the pool key but not of the file name: both keys read
    // arm.ffbx, yet each gets its own scene root. Loading the same key again returns the same
    // object.
    Fbx::SceneRoot* one = first.Load(Aliased("$project/models/<1>arm.ffbx"));
    Fbx::SceneRoot* two = second.Load(Aliased("$project/models/<2>arm.ffbx"));
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    EXPECT_NE(one, two);
    EXPECT_EQ(3, one->nodeList.GetCount());
    EXPECT_EQ(3, two->nodeList.GetCount());
    EXPECT_EQ(one, again.Load(Aliased("$project/models/<1>arm.ffbx")));
    EXPECT_EQ(2, PoolCount<Resource::ResourceFbxPool>(ContextImpl::FbxPool));
    // The tags don't reach the listed paths, so both roots resolve the mesh to one key.
    EXPECT_EQ(1, MeshPoolCount()) << "both scene roots share the mesh";
}

TEST_F(FbxAcquireResourcesTest, LoadersHandOutObjectsWhoseFilesCannotBeRead) {
    // Three bytes, one short of the 32-bit number that such a file begins with.
    Bytes truncated = {4, 0, 0};
    {
        FILE* out = std::fopen((root / "docs/models/cut.fani").c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(truncated.data(), 1, truncated.size(), out);
        std::fclose(out);
    }
    Resource::ResourceFbx scene;
    Resource::ResourceFbxMesh mesh;
    Resource::ResourceFbxAnimation animation;
    // A handle that isn't null doesn't mean that the file was read. Callers get an object with its
    // initial values, such as no vertex buffers.
    ASSERT_NE(nullptr, scene.Load(Aliased("$project/models/absent.ffbx")));
    EXPECT_EQ(6, scene.GetScene()->axisCode);
    ASSERT_NE(nullptr, mesh.Load(Aliased("$project/models/absent.fmesh")));
    EXPECT_EQ(0, mesh.GetMesh()->vertexBuffers.GetCount());
    ASSERT_NE(nullptr, animation.Create(Aliased("$project/models/cut.fani")));
    EXPECT_EQ(nullptr, animation.GetAnimation()->stacksByName);
}

// A text file named like a model file is not read as one: one line names it, and no version
// complaint about its first bytes follows.
TEST_F(FbxAcquireResourcesTest, TextNamedLikeAModelFileGetsOneLine) {
    const struct {
        const char* file;
        std::function<void(const Path&)> load;
    } cases[] = {
        {"notes.ffbx", [](const Path& p) { EXPECT_NE(nullptr, Resource::ResourceFbx().Load(p)); }},
        {"notes.fmesh", [](const Path& p) { EXPECT_NE(nullptr, Resource::ResourceFbxMesh().Load(p)); }},
        {"notes.fani", [](const Path& p) { EXPECT_NE(nullptr, Resource::ResourceFbxAnimation().Create(p)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load opens it.
        std::ofstream(root / ("docs/models/" + std::string(c.file))) << "these are notes, not a model\n";
        std::vector<std::string> lines;
        {
            // The recorder lives in its own block, so it is gone before the checks; the wanted
            // lines are copied out first.
            TestSupport::LogRecorder log;
            c.load(Aliased(("$project/models/" + std::string(c.file)).c_str()));
            // An animation's creation is traced whether or not its file is good.
            for (const std::string& line : log.lines) {
                // rfind with position 0 tests for a prefix: the text counts just at the start of
                // the line.
                if (line.rfind("ResourceFbxAnimation::Create ", 0) != 0) {
                    lines.push_back(line);
                }
            }
        }
        // The message is built only when the assertion fails. A list that isn't empty then has at
        // least two lines, so lines[1] exists.
        ASSERT_EQ(1u, lines.size()) << (lines.empty() ? "" : lines[0] + "\n" + lines[1]);
        const std::string ending = std::string("/models/") + c.file + " is not a model file";
        // The front of the path depends on the scratch folder, so just the end is compared. The
        // min keeps the start index from wrapping below zero when a line is shorter than the
        // ending, in which case substr would throw.
        EXPECT_EQ(ending, lines[0].substr(lines[0].size() - std::min(ending.size(), lines[0].size())))
            << lines[0];
    }
}
