/*
 * Starts the running test binary a second time through fork and execve, waits for it up to a time
 * limit, and reports how it ended together with what it printed. The argument and environment
 * strings are built before the fork, so the child only collects pointers to them. The parent polls
 * until the child is gone and only then reads the output file, which both sides know by the same
 * path.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace CrashTest {

// A file that is missing or cannot be opened reads as an empty string, so callers cannot tell it
// from an empty file.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception. The names come in no particular order.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

ChildResult RunSelf(const std::string& testFilter, const std::vector<std::string>& environment,
                    const std::string& workingFolder, int limitSeconds) {
    ChildResult result;
    char self[4096];
    // readlink writes no terminator; the byte held back here leaves room for the one added below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return result;
    }
    self[n] = '\0';
    const std::string outputPath = workingFolder + "/child-output.txt";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // A variable given here replaces the inherited one.
        const std::string entry(*e);
        // The name keeps its '=', so a given "HOME=/x" replaces the inherited HOME but not
        // HOMEPATH.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment) {
            replaced = replaced || given.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), environment.begin(), environment.end());
    const std::string filter = "--gtest_filter=" + testFilter;
    const pid_t child = fork();
    if (child == 0) {
        // The output file is opened after this change of folder, so workingFolder should be
        // absolute: a relative one would be resolved a second time in the child. Failures before
        // the new program runs leave through _exit, which skips the exit handlers and buffered
        // output copied from the parent; 121, 122 and 123 tell the failed step.
        if (chdir(workingFolder.c_str()) != 0) {
            _exit(121);
        }
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0) {
            _exit(122);
        }
        dup2(out, 1);
        dup2(out, 2);
        close(out);
        // Without this flag GoogleTest would catch a thrown exception and report a failed test,
        // and the child would not end by a signal.
        char noCatch[] = "--gtest_catch_exceptions=0";
        std::vector<char*> argv{self, const_cast<char*>(filter.c_str()), noCatch, nullptr};
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(&e[0]);
        }
        envp.push_back(nullptr);
        execve(self, argv.data(), envp.data());
        _exit(123);
    }
    if (child < 0) {
        return result;
    }
    result.started = true;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which leads on to the deadline check and a
        // short sleep.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // This wait blocks until the killed child is reaped and fills status, so a timeout is
            // reported as signalled with SIGKILL.
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = ReadWholeFile(outputPath);
    return result;
}

}  // namespace CrashTest
