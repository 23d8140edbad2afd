#include <gtest/gtest.h>

#include <string>

#include "Resource/ResourcePath.h"
#include "foundation/DefaultFolders.h"
#include "foundation/PathLookupTable.h"

using Tovra::Resource::ResourcePath;

TEST(ResourcePathTest, RegistersTheThreeFolderAliases) {
    ResourcePath& folders = ResourcePath::Instance();
    EXPECT_EQ(&folders, &ResourcePath::Instance());
    EXPECT_EQ(Tovra::FileIO::PathLookupTable::Find("resource"), &folders.resourceFolder);
    EXPECT_EQ(Tovra::FileIO::PathLookupTable::Find("enginedata"), &folders.engineDataFolder);
    EXPECT_EQ(Tovra::FileIO::PathLookupTable::Find("shader"), &folders.shaderFolder);
    EXPECT_STREQ(folders.resourceFolder.GetAlias().GetText(), "project");
    EXPECT_STREQ(folders.resourceFolder.GetRelative().GetText(), "Assets");
    EXPECT_STREQ(folders.engineDataFolder.GetAlias().GetText(), "program");
    EXPECT_STREQ(folders.shaderFolder.GetAlias().GetText(), "enginedata");

    folders.SelectShaderSet(1);
    const std::string program = Tovra::FileIO::PathLookupTable::Find("program")->GetFullPath().GetText();
    EXPECT_EQ(std::string(folders.shaderFolder.GetFullPath().GetText()), program + "/enginedata/hls11pbr");
    folders.SelectShaderSet(0);
    EXPECT_EQ(std::string(folders.shaderFolder.GetFullPath().GetText()), program + "/enginedata/hls11");
}

TEST(ResourcePathTest, TheResourceFolderFollowsTheProjectAlias) {
    ResourcePath::Instance();
    using Tovra::FileIO::DefaultFolders;
    Tovra::FileIO::Path& project = DefaultFolders::Instance().GetPath(DefaultFolders::Project);
    const Tovra::FileIO::Path saved = project;
    project.SetAbsolute("/srv/projects/first");
    Tovra::FileIO::Path texture;
    texture.SetAliased(Tovra::BasicType::InternString("resource"), "wood.png");
    EXPECT_STREQ(texture.GetFullPath().GetText(), "/srv/projects/first/Assets/wood.png");
    project.SetAbsolute("/srv/projects/second");
    EXPECT_STREQ(texture.GetFullPath().GetText(), "/srv/projects/second/Assets/wood.png");
    project = saved;
}
