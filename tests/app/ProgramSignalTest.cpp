// The program's signal rule holds while Python runs: SIGINT ends the program, it is not turned
// into a KeyboardInterrupt inside the next script call.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/OsFileSystem.h"
#include "support/TestFolders.h"

namespace program_signal_test {

// Starts the program in its own process, output into a file; the child's id, or -1.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log < 0)
            _exit(126);
        dup2(log, 1);
        dup2(log, 2);
        // As from a terminal: a shell that ran the tests in the background left SIGINT ignored,
        // and an ignored signal stays ignored across exec.
        signal(SIGINT, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        const char* why = std::strerror(errno);
        (void)!write(2, "execve: ", 8);
        (void)!write(2, why, std::strlen(why));
        _exit(127);
    }
    return child;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to the limit for the child; true with its status once it ended.
bool WaitForEnd(pid_t child, std::chrono::seconds limit, int& status) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(child, &status, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ProgramSignalTest, SigintEndsTheProgramWhileItsPythonScriptRuns) {
    TestSupport::ScratchFolder scratch;
    const std::string program = Tovra::FileIO::Os::GetExecutableFolder() + "/../vistaleaf";
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    std::filesystem::create_directories(scratch / "docs");
    std::filesystem::create_directories(scratch / "frames");
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back("XDG_DOCUMENTS_DIR=" + (scratch / "docs"));
    // No frame limit: the program runs until a signal ends it. Each frame is written, so a
    // frame on disk says the sample's Spin.py has had its Update calls.
    environment.push_back("VISTALEAF_CAPTURE=" + (scratch / "frames"));
    const pid_t child = StartProgram({program, VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf"}, environment,
                                     scratch / "log.txt");
    ASSERT_GT(child, 0);
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    while (!std::filesystem::exists(scratch / "frames/frame-003.png") &&
           std::chrono::steady_clock::now() < started)
        if ((ended = waitpid(child, &status, WNOHANG) == child))
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(ended) << "the program ended before the signal: " << ReadText(scratch / "log.txt");
    ASSERT_TRUE(std::filesystem::exists(scratch / "frames/frame-003.png"))
        << "no frames drawn: " << ReadText(scratch / "log.txt");

    kill(child, SIGINT);
    ended = WaitForEnd(child, std::chrono::seconds(20), status);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "still running 20 s after SIGINT";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << "status " << status << ": " << ReadText(scratch / "log.txt");
}

}  // namespace program_signal_test
