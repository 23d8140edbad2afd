#pragma once
// Runs this test program again as a child with a chosen test, environment and
// working folder; its output goes to a file. Bounded in time: a child still
// running after the limit is killed.
#include <string>
#include <vector>

namespace CrashTest {

struct ChildResult {
    bool started = false;
    bool signalled = false;
    int signal = 0;
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

ChildResult RunSelf(const std::string& testFilter, const std::vector<std::string>& environment,
                    const std::string& workingFolder, int limitSeconds = 120);

std::string ReadWholeFile(const std::string& path);
// The regular files of a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace CrashTest
