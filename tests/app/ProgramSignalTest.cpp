// The program's signal rule holds while Python runs: SIGINT ends the program, it is not turned
// into a KeyboardInterrupt inside the next script call.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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
        // Ends with the test program, should the test run's timeout end that first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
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

// The processor time the child has used so far, in clock ticks; -1 once it cannot be read.
long long ChildProcessorTicks(pid_t child) {
    const std::string stat = ReadText("/proc/" + std::to_string(child) + "/stat");
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    long long user = 0, system = 0;
    // state, ppid, pgrp, session, tty, tpgid, flags, minflt, cminflt, majflt, cmajflt: 11 fields.
    for (int i = 0; i < 11; ++i)
        fields >> field;
    if (!(fields >> user >> system))
        return -1;
    return user + system;
}

// The frames the program wrote so far.
int FramesWritten(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".png" ? 1 : 0;
    return count;
}

// Ends the child, if still running, when the test leaves early.
struct ChildReaper {
    pid_t child;
    bool reaped = false;
    ~ChildReaper() {
        if (child > 0 && !reaped) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
};

// How the wait for the child went.
enum class ChildWait { Done, Ended, Stalled };

// Polls until done() holds or the child ends, with no clock of its own: the machine's load
// stretches the wall clock, not the program's work. Only a program that uses no processor time
// for as long as kStalledPolls polls (half a minute) is given up on, since it waits for something
// that will not come; one that runs on without end is the test run's timeout's to catch.
template <typename Done>
ChildWait WaitForChild(pid_t child, int& status, Done done) {
    constexpr int kStalledPolls = 1500;  // 20 ms each
    long long ticks = ChildProcessorTicks(child);
    int stillPolls = 0;
    while (!done()) {
        if (waitpid(child, &status, WNOHANG) == child)
            return ChildWait::Ended;
        const long long now = ChildProcessorTicks(child);
        stillPolls = now == ticks ? stillPolls + 1 : 0;
        ticks = now;
        if (stillPolls > kStalledPolls)
            return ChildWait::Stalled;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ChildWait::Done;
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
    const std::string frames = scratch / "frames";
    environment.push_back("VISTALEAF_CAPTURE=" + frames);
    const pid_t child = StartProgram({program, VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf"}, environment,
                                     scratch / "log.txt");
    ASSERT_GT(child, 0);
    ChildReaper reaper{child};
    int status = 0;
    const ChildWait drawn = WaitForChild(child, status, [&] { return FramesWritten(frames) >= 3; });
    reaper.reaped = drawn == ChildWait::Ended;
    ASSERT_TRUE(drawn != ChildWait::Ended)
        << "the program ended before the signal: " << ReadText(scratch / "log.txt");
    ASSERT_TRUE(drawn == ChildWait::Done)
        << "no processor time used for half a minute before frame 3: " << ReadText(scratch / "log.txt");

    kill(child, SIGINT);
    // A program that took the signal for a script's exception would go on drawing; one that ends
    // may still finish the frame it was in.
    const int framesAtSignal = FramesWritten(frames);
    constexpr int kFramesAfterSignal = 5;
    const ChildWait ended = WaitForChild(
        child, status, [&] { return FramesWritten(frames) > framesAtSignal + kFramesAfterSignal; });
    reaper.reaped = ended == ChildWait::Ended;
    EXPECT_TRUE(ended == ChildWait::Ended)
        << (ended == ChildWait::Done ? "still drawing frames after SIGINT"
                                     : "no processor time used for half a minute after SIGINT");
    EXPECT_TRUE(reaper.reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << "status " << status << ": " << ReadText(scratch / "log.txt");
}

}  // namespace program_signal_test
