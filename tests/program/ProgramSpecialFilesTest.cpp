// Names from the command line or the project that are no regular file (a FIFO as the scene or as
// the window's icon) get one line and the program goes on: opening them never waits for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

namespace ProgramSpecialFiles {

using TestSupport::BuiltProgram;
using TestSupport::Outcome;

// Should the program block opening the FIFO, a writer comes after a while and closes at once: the
// run then ends, and the test fails on the released flag instead of hanging.
class FifoWatch {
public:
    explicit FifoWatch(std::string fifo) : path(std::move(fifo)), thread([this] { Watch(); }) {}
    ~FifoWatch() {
        done = true;
        thread.join();
    }
    bool Released() const { return released; }

private:
    void Watch() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            // Succeeds only when a reader waits in its open.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::string path;
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread thread;
};

class ProgramSpecialFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BuiltProgram())) {
            GTEST_SKIP() << BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
    }
    Outcome Run(const std::string& project, const std::string& scene, const std::string& fifo,
                const std::vector<std::string>& options, double& seconds) {
        FifoWatch watch(fifo);
        const auto start = std::chrono::steady_clock::now();
        Outcome outcome = TestSupport::RunProgram(BuiltProgram(), scratch / "run", project, scene,
                                                  {"VISTALEAF_FRAMES=1"}, options);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(watch.Released()) << "the program waited in the open of " << fifo;
        return outcome;
    }

    TestSupport::ScratchFolder scratch;
};

}  // namespace ProgramSpecialFiles

using namespace ProgramSpecialFiles;

TEST_F(ProgramSpecialFilesTest, AFifoAsTheSceneGetsOneLineAndTheRunEnds) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scenes");
    const std::string pipe = project + "/Scenes/pipe.fsf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    double seconds = 0;
    const Outcome outcome = Run(project, "Scenes/pipe.fsf", pipe, {}, seconds);
    EXPECT_LT(outcome.status, 128) << outcome.log;  // ended, not killed
    EXPECT_EQ(1, outcome.CountLines("is not a regular file")) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("The scene Scenes/pipe.fsf could not be loaded: " + pipe +
                                    " is not a regular file, not a scene file"))
        << outcome.log;
    std::printf("run with a FIFO as the scene: %.2f s\n", seconds);
}

TEST_F(ProgramSpecialFilesTest, AFifoAsTheWindowIconGetsOneLineAndTheSceneRuns) {
    const std::string project = scratch / "Demo";
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    const std::string pipe = project + "/Assets/Pipe.ico";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    double seconds = 0;
    const Outcome outcome = Run(project, "Scenes/demo.fsf", pipe, {"NAME:Pipe"}, seconds);
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("File " + pipe + " is not a regular file")) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("Pipe.ico")) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("could not be loaded")) << outcome.log;
    std::printf("run with a FIFO as the icon: %.2f s\n", seconds);
}
