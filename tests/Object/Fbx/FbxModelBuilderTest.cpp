/*
 * Composes a small model in memory, writes it out as a set of files, then reads each kind of file
 * back through its own loader and compares values. The builder lives in an inner scope, so the
 * checks after it can draw on the files alone. The files refer to one another by index: nodes
 * count from an implicit root at 0 in the order of adding, materials and meshes from 0. The later
 * numbers all follow from the calls made on the builder, so a change there shifts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxSceneRootRecord.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImplementation.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;
using FileIO::Path;

TEST(FbxModelBuilderTest, WrittenFilesLoadBackAsComposed) {
    TestSupport::ScratchFolder folder;
    const std::string base = folder.Get();
    // Kept in sorted order, since both lists compared with it are sorted first.
    const std::vector<std::string> expectedFiles = {"anims/nod.fani", "figure.ffbx", "materials/cloth.fmat",
                                                    "materials/skin.fmat", "meshes/body.fmesh"};
    {
        Fbx::ModelBuilder model;
        Fbx::Node* spine = model.AddNode(nullptr, "Spine", Math3D::Vector3(0, 1, 0));
        Fbx::Node* head = model.AddNode(spine, "Head");
        Fbx::Node* body = model.AddNode(nullptr, "Body");
        model.AddMaterial("materials/skin.fmat");
        model.AddMaterial("materials/cloth.fmat");
        Fbx::Mesh* mesh = model.AddMesh("meshes/body.fmesh", body);
        // The box takes material 1, the cloth, and the bone list fixes the palette slots: Spine is
        // slot 0, Head slot 1.
        model.Skin(mesh, model.AddBox(mesh, Math3D::Vector3(), 1.0f, 1), {spine, head});
        Fbx::FbxAnimation* nod = model.AddAnimation("anims/nod.fani");
        // Added out of name order: the builder sorts the stacks.
        Fbx::ModelBuilder::AddScaleKey(model.AddStack(nod, spine), 4.0f, Math3D::Vector3(2, 2, 2));
        Fbx::ModelBuilder::AddRotationKey(model.AddStack(nod, head), 3.0f, Math3D::Quaternion(0, 1, 0, 0));
        // What a tool checks before writing: exactly the files the write then makes.
        std::vector<std::string> listed = model.FilePaths(base, "figure");
        ASSERT_TRUE(model.Write(base, "figure"));
        std::vector<std::string> onDisk;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
            if (entry.is_regular_file())
                onDisk.push_back(entry.path().lexically_relative(base).generic_string());
        }
        // Cut down to the part below the folder, with forward slashes, to match the form of the
        // directory walk, whose order is unspecified.
        for (std::string& path : listed)
            path = std::filesystem::path(path).lexically_relative(base).generic_string();
        std::sort(listed.begin(), listed.end());
        std::sort(onDisk.begin(), onDisk.end());
        EXPECT_EQ(expectedFiles, listed);
        EXPECT_EQ(expectedFiles, onDisk);
    }

    Fbx::SceneRootRecord scene;
    ASSERT_TRUE(scene.LoadFromPath(Path((folder / "figure.ffbx").c_str())));
    ASSERT_EQ(4, scene.nodeList.GetCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, scene.nodeList[i]->id);
    EXPECT_STREQ("Head", scene.nodeList[2]->name.GetText());
    EXPECT_EQ(0, scene.nodeList[3]->meshIndex);
    EXPECT_EQ(Math3D::Vector3(0, 1, 0), scene.nodeList[1]->translation);
    ASSERT_EQ(2, scene.materialPaths.GetCount());
    EXPECT_STREQ("materials/cloth.fmat", scene.materialPaths[1].GetText());
    EXPECT_TRUE(scene.box.IsValid());

    Fbx::Mesh mesh;
    ASSERT_TRUE(mesh.LoadFromPath(Path((folder / "meshes/body.fmesh").c_str())));
    ASSERT_EQ(1, mesh.vertexBuffers.GetCount());
    EXPECT_EQ(1, mesh.materialIndices[0]);
    // One matrix for each of the four scene nodes, not for each of the two bones.
    EXPECT_EQ(4, mesh.nodeMatrices1.GetCount());
    const Fbx::MeshVertexBuffer& buffer = *mesh.vertexBuffers[0];
    EXPECT_EQ(2, buffer.paletteSize);
    ASSERT_EQ(4, buffer.paletteMap.GetCount());
    // The map goes from node id to palette slot: Spine (id 1) gives 0 and Head (id 2) gives 1,
    // while the root and Body are no bones and give -1.
    EXPECT_EQ(-1, buffer.paletteMap[0]);
    EXPECT_EQ(0, buffer.paletteMap[1]);
    EXPECT_EQ(1, buffer.paletteMap[2]);
    EXPECT_EQ(-1, buffer.paletteMap[3]);
    EXPECT_EQ(1, mesh.GetSkinLinkCount());
    ASSERT_EQ(1, buffer.tangentSets.GetCount());
    // Six faces of four vertices: corners are not shared between faces.
    EXPECT_EQ(24, buffer.tangentSets[0]->values.GetCount());

    Resource::MaterialFile material;
    ASSERT_TRUE(material.LoadFromPath(Path((folder / "materials/cloth.fmat").c_str())));
    ASSERT_NE(nullptr, material.implementation);
    EXPECT_EQ(1, material.implementation->id);

    Fbx::FbxAnimation animation;
    ASSERT_TRUE(animation.LoadFromPath(Path((folder / "anims/nod.fani").c_str())));
    ASSERT_NE(nullptr, animation.stacksByName);
    // The later of the two stacks' last keys, 4 for Spine against 3 for Head.
    EXPECT_EQ(4.0f, animation.length);
    const Fbx::NodeAnimationStack* head = animation.stacksByName->Find("Head");
    ASSERT_NE(nullptr, head);
    Math3D::Quaternion turned;
    // The single key lies at time 3, so a time before the first key must give that key's value.
    EXPECT_TRUE(head->EvaluateRotation(0.0f, turned));
    EXPECT_EQ(Math3D::Quaternion(0, 1, 0, 0), turned);
    EXPECT_NE(nullptr, animation.stacksByName->Find("Spine"));
}
