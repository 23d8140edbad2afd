/*
 * Writes one broken scene per kind of failure into a scratch folder, then checks that the
 * description of each starts with the file's full path and gives the matching reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/SceneLoadFailure.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // anything reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SceneLoadFailureTest, NamesTheResolvedFileAndWhyItDidNotLoad) {
    TestSupport::ScratchFolder root;
    // Also creates Scenes, which must exist before the writes below, since ofstream makes no
    // folders.
    std::filesystem::create_directories(root / "Scenes/folder.fsf");
    WriteBytes(root / "Scenes/picture.fsf", std::string("\x89PNG\r\n\x1a\n", 8));
    // The explicit length keeps the zero bytes; a plain literal would end after \x07, the 7 the
    // expected message reports.
    WriteBytes(root / "Scenes/newer.fsf", std::string("\x07\x00\x01\x00", 4));
    WriteBytes(root / "Scenes/empty.fsf", "");
    WriteBytes(root / "Scenes/short.fsf", std::string("\x01", 1));
    WriteBytes(root / "Scenes/cut.fsf", std::string("\x01\x00\x01\x00\x05", 5));
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"Scenes/absent.fsf", "is missing"},
        {"Scenes/folder.fsf", "is a folder, not a scene file"},
        {"Scenes/picture.fsf", "is not a scene file"},
        {"Scenes/empty.fsf", "is empty, not a scene file"},
        {"Scenes/newer.fsf",
         "was made by a newer engine: Get Latest Engine for Read Object Version 7(current 1)"},
        {"Scenes/short.fsf", "is not a scene file (too short)"},
        {"Scenes/cut.fsf", "is damaged"},
    };
    for (const Case& c : cases) {
        FileIO::Path scene;
        scene.SetAbsolute((root / c.file).c_str());
        const std::string text = Tool::DescribeSceneLoadFailure(scene);
        EXPECT_EQ(0u, text.find(root / c.file)) << text;
        // The leading space keeps the reason apart from the path before it.
        EXPECT_NE(std::string::npos, text.find(std::string(" ") + c.reason)) << text;
        EXPECT_EQ(std::string::npos, text.find('\r')) << "one log line";
    }
}

}  // namespace
