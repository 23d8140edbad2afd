// Ctrl-C in the middle of writing a captured frame: every file under a frame's name is a whole
// picture, the one being written is absent. The signal is raised at a known point of the write by a
// shim preloaded into the program for this test only (fixtures/frameinterrupt).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Resource/TexImage/TextureImagePNG.h"
#include "app/CaptureFolderLock.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace frame_capture_interrupt_test {

// The picture's last chunk closes the file, and the whole picture decodes.
bool IsWholePng(const std::string& path, int& width, int& height) {
    static const std::string kEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    const std::string bytes = TestSupport::ReadAll(path);
    if (bytes.size() < kEnd.size() || bytes.compare(bytes.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
        return false;
    TexImage::TextureImagePNG image;
    FileIO::Path file;
    file.SetAbsolute(path.c_str());
    if (!image.Load(file))
        return false;
    width = image.GetWidth();
    height = image.GetHeight();
    return true;
}

TEST(FrameCaptureInterruptTest, ASigintMidFrameLeavesOnlyWholeFramesUnderFrameNames) {
    const std::string shim = FileIO::Os::GetExecutableFolder() + "/frameinterrupt/frameinterrupt.so";
    ASSERT_TRUE(std::filesystem::exists(TestSupport::BuiltProgram()))
        << "the program is built with the tests";
    ASSERT_TRUE(std::filesystem::exists(shim)) << shim << " is built with the tests";
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    std::filesystem::create_directories(scratch / "frames");
    // The shim knows the folder by the name the system gives the open file.
    const std::string frames = std::filesystem::canonical(scratch / "frames").string();
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> environment = {
        "VISTALEAF_FRAMES=4", "VISTALEAF_CAPTURE=" + frames, "LD_PRELOAD=" + shim,
        // A frame of the sample is about 145 KB: the signal comes 20 KB into the second one, when
        // some of it is on disk already.
        "VL_INTERRUPT_FOLDER=" + frames, "VL_INTERRUPT_FILE=2", "VL_INTERRUPT_AFTER=20000",
        // The sanitizers' runtime would refuse to start behind a preloaded library.
        std::string("ASAN_OPTIONS=") + (sanitizerOptions ? sanitizerOptions : "") +
            ":verify_asan_link_order=0"};
    const TestSupport::Outcome outcome =
        TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", VL_SOURCE_DIR "/samples/Demo",
                                "Scenes/demo.fsf", environment);
    ASSERT_EQ(outcome.status, 128 + SIGINT) << "the signal ends the run mid-frame: " << outcome.log;

    const std::regex frameName("frame-[0-9]{3}\\.png");
    std::vector<std::string> named;
    bool cutShort = false;
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        const std::string name = entry.path().filename().string();
        int width = 0, height = 0;
        const bool whole = IsWholePng(entry.path().string(), width, height);
        if (std::regex_match(name, frameName)) {
            named.push_back(name);
            EXPECT_TRUE(whole) << name << " is cut short (" << entry.file_size() << " bytes)";
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
        } else if (name != Tool::CaptureFolderLock::kFileName) {
            cutShort = cutShort || !whole;
        }
    }
    EXPECT_EQ(named, std::vector<std::string>{"frame-001.png"}) << "the first frame whole, the second absent";
    EXPECT_TRUE(cutShort || named.size() > 1)
        << "the second frame's write was under way when the signal came";
}

}  // namespace frame_capture_interrupt_test
