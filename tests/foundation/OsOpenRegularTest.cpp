// Files opened for reading by a name from a project or a command line: only regular files open.
// A FIFO would block the open until a writer comes, a device would read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/OsFileSystem.h"
#include "foundation/VirtualDirectory.h"
#include "foundation/VirtualFile.h"
#include "support/LogRecorder.h"
#include "support/TestFolders.h"
#include "support/ZipWriter.h"

using namespace Tovra::FileIO;

TEST(OsOpenRegularTest, OnlyRegularFilesOpenForReading) {
    TestSupport::ScratchFolder root;
    TestSupport::ZipWriter::WriteFile(root / "plain.txt", "plain");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((root / "pipe").c_str(), (root / "link-to-pipe").c_str()), 0);
    // A name of the scratch folder: each file is told about once a run.
    ASSERT_EQ(::symlink("/dev/zero", (root / "zero").c_str()), 0);
    std::filesystem::create_directories(root / "folder");
    const struct {
        std::string path;
        const char* mode;
        bool opens;
        int lines;  // refusals said
    } cases[] = {
        {root / "plain.txt", "rb", true, 0},     {root / "plain.txt", "r", true, 0},
        {root / "pipe", "rb", false, 1},         {root / "pipe", "rt", false, 0},  // told once for the run
        {root / "link-to-pipe", "rb", false, 1}, {root / "zero", "rb", false, 1},
        {root / "folder", "rb", false, 0},  // reading it would fail anyway
        {root / "absent", "rb", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.mode);
        TestSupport::LogRecorder log;
        const auto start = std::chrono::steady_clock::now();
        FILE* file = Os::OpenRegular(c.path.c_str(), c.mode);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        EXPECT_EQ(file != nullptr, c.opens);
        if (file) {
            char text[8] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof(text), file), 5u) << "reads block again once open";
            std::fclose(file);
        }
        ASSERT_EQ(int(log.lines.size()), c.lines);
        if (c.lines > 0) {
            EXPECT_NE(log.lines[0].find(c.path), std::string::npos) << log.lines[0];
        }
    }
}

// The project's archive scan and the virtual file layer open through the same guard: a FIFO
// named as an archive or as a file is passed over, with one line each.
TEST(OsOpenRegularTest, AFifoInTheProjectIsPassedOverByTheScanAndTheFileLayer) {
    TestSupport::ScratchFolder root;
    ASSERT_EQ(::mkfifo((root / "pack.zip").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root / "scene.fsf").c_str(), 0600), 0);
    TestSupport::LogRecorder log;
    VirtualDirectory::Rebuild(Path(root.Get().c_str()));
    VirtualFileStream* stream = VirtualFile::Open((root / "scene.fsf").c_str(), "rb");
    EXPECT_EQ(stream, nullptr);
    VirtualFile::Close(stream);
    VirtualDirectory::ReleaseGlobal();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find(root / "pack.zip"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find(root / "scene.fsf"), std::string::npos) << log.lines[1];
}
