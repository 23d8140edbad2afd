/*
 * Checks how the folder singletons start up, which aliases they register and how paths resolve
 * through them. A singleton's first use happens once per process, so those checks run in child
 * processes and report through the exit code. The remaining tests share the instances of the main
 * process, so a test that changes a shared path puts it back, and one that writes a configuration
 * file removes its folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Resource/ConfigFile.h"
#include "Resource/ResourcePath.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Debugger.h"
#include "foundation/PathLookupTable.h"

using Tovra::Resource::ConfigFile;
using Tovra::Resource::ResourcePath;
namespace fs = std::filesystem;

namespace {

// Listens to the debugger for one exact line. It registers itself by address, so the destructor
// must remove it before the object goes away.
struct LogFind : Tovra::Debugger::LoggerHandler {
    explicit LogFind(const char* text) : text(text) { Tovra::Debugger::Instance()->AddLoggerHandler(this); }
    ~LogFind() override { Tovra::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        // Once set, found stays set, whatever lines follow the match.
        found = found || text == line;
        return true;
    }
    std::string text;
    bool found = false;
};

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The first use of the folder singletons, in a fresh process, with the
// configuration file the test writes first.
int FirstUseWithConfiguration(bool pbr) {
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (!documents)
        return 2;
    fs::create_directories(fs::path(documents) / "quillmere");
    if (pbr) {
        // A separate object does the writing, so that ConfigFile::Instance() is not created before
        // the first use under test. With pbr false nothing is written here.
        ConfigFile writer;
        writer.GetConfig().renderPBR.value = true;
        if (!writer.SaveToPath(ConfigFile::FilePath()))
            return 3;
    }
    // Must be listening before Instance() is called, because the line is logged during that first
    // use and would be missed afterwards.
    LogFind log(pbr ? "PBR Shader Loading..." : "Forward Shader Loading..");
    ResourcePath& folders = ResourcePath::Instance();
    if (!log.found)
        return 4;
    if (ConfigFile::Instance().GetConfig().renderPBR.value != pbr)
        return 5;
    const Tovra::FileIO::Path* shader = Tovra::FileIO::PathLookupTable::Find("shader");
    // Compares addresses: the table has to point at the singleton's own member, not at a copy of
    // it.
    if (shader != &folders.shaderFolder)
        return 6;
    const std::string full = shader->GetFullPath().GetText();
    const std::string program = Tovra::FileIO::PathLookupTable::Find("program")->GetFullPath().GetText();
    // With pbr true the shader folder is the program folder followed by "/enginedata/hls11pbr".
    if (full != program + (pbr ? "/enginedata/hls11pbr" : "/enginedata/hls11"))
        return 7;
    // Nothing was saved above in this case, so the first use is expected to leave a configuration
    // file behind.
    if (!pbr && !fs::exists(fs::path(documents) / "quillmere" / "Engine.Config"))
        return 8;
    return 0;
}

}  // namespace

TEST(ResourcePathDeathTest, FirstUseReadsTheConfigurationAndPicksTheShaderSet) {
    // The threadsafe style runs the test binary again for each child, so the singletons there are
    // still unmade. A plain fork would inherit any that already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 means every check passed; 2 to 8 tell which one stopped the function.
    EXPECT_EXIT(std::exit(FirstUseWithConfiguration(true)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(FirstUseWithConfiguration(false)), ::testing::ExitedWithCode(0), "");
}

TEST(ResourcePathTest, RegistersTheThreeFolderAliases) {
    ResourcePath& folders = ResourcePath::Instance();
    EXPECT_EQ(&folders, &ResourcePath::Instance());
    EXPECT_EQ(Tovra::FileIO::PathLookupTable::Find("resource"), &folders.resourceFolder);
    EXPECT_EQ(Tovra::FileIO::PathLookupTable::Find("enginedata"), &folders.engineDataFolder);
    EXPECT_EQ(Tovra::FileIO::PathLookupTable::Find("shader"), &folders.shaderFolder);
    // Aliases build on each other: "shader" lies under "enginedata", which lies under "program",
    // while "resource" is the Assets folder under "project".
    EXPECT_STREQ(folders.resourceFolder.GetAlias().GetText(), "project");
    EXPECT_STREQ(folders.resourceFolder.GetRelative().GetText(), "Assets");
    EXPECT_STREQ(folders.engineDataFolder.GetAlias().GetText(), "program");
    EXPECT_STREQ(folders.shaderFolder.GetAlias().GetText(), "enginedata");
}

TEST(ResourcePathTest, TheResourceFolderFollowsTheProjectAlias) {
    ResourcePath::Instance();
    using Tovra::FileIO::DefaultFolders;
    Tovra::FileIO::Path& project = DefaultFolders::Instance().GetPath(DefaultFolders::Project);
    // The project path is shared by the whole process, so it is copied here and restored at the
    // end. The checks between are EXPECTs, which do not leave the test when they fail.
    const Tovra::FileIO::Path saved = project;
    project.SetAbsolute("/srv/projects/first");
    Tovra::FileIO::Path texture;
    texture.SetAliased(Tovra::BasicType::InternString("resource"), "wood.png");
    EXPECT_STREQ(texture.GetFullPath().GetText(), "/srv/projects/first/Assets/wood.png");
    project.SetAbsolute("/srv/projects/second");
    // The same texture object gives the new folder, so the alias is looked up when the full path
    // is asked for and not when it was set.
    EXPECT_STREQ(texture.GetFullPath().GetText(), "/srv/projects/second/Assets/wood.png");
    project = saved;
}

TEST(ResourcePathTest, TheConfigurationIsReadOncePerRun) {
    // Taken before the file is rewritten, so the configuration in memory is already settled by
    // then.
    ConfigFile& first = ConfigFile::Instance();
    const bool pbr = first.GetConfig().renderPBR.value;
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    ASSERT_NE(documents, nullptr);
    fs::create_directories(fs::path(documents) / "quillmere");
    {
        ConfigFile writer;
        // Saves the opposite value, so a second read of the file would show up as a changed
        // renderPBR.
        writer.GetConfig().renderPBR.value = !pbr;
        ASSERT_TRUE(writer.SaveToPath(ConfigFile::FilePath()));
    }
    EXPECT_EQ(&ConfigFile::Instance(), &first);
    EXPECT_EQ(ConfigFile::Instance().GetConfig().renderPBR.value, pbr);
    // The overload with an error code does not throw when the removal fails, so cleaning up cannot
    // fail the test.
    std::error_code ignored;
    fs::remove_all(fs::path(documents) / "quillmere", ignored);
    (void)EndsWith;
}
