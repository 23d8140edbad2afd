#pragma once
// The built program run as a process of its own, as a user starts it (tests/program/).
#include <string>
#include <vector>

namespace TestSupport {

struct Outcome {
    int status = -1;  // the exit status, 128 + the signal when one ended it
    std::string log;  // standard output and standard error together

    // Lines of the log that hold part ("" counts every line).
    int CountLines(const std::string& part) const;
    // Every piece of the log that matches the regular expression, in order: a script's prints are
    // found wherever they fall (another writer's text may share their line).
    std::vector<std::string> Printed(const std::string& pattern) const;
};

// build/<build>/vistaleaf, beside the test programs' folder.
std::string BuiltProgram();
// build/<build>/tools/NAME, a helper program of tools/.
std::string BuiltTool(const std::string& name);
// A compiled script library of the tests ("full", "refusing", ...), built beside the test programs.
std::string BuiltScriptLibrary(const std::string& variant);
std::string ReadAll(const std::string& path);
// Runs PROGRAM PROJECT SCENE [OPTIONS...] in FOLDER with FOLDER/docs as its documents folder,
// the caller's environment without VISTALEAF_ switches, and the extra entries.
Outcome RunProgram(const std::string& program, const std::string& folder, const std::string& project,
                   const std::string& scene, const std::vector<std::string>& extra,
                   const std::vector<std::string>& options = {});
// RunProgram for `frames` frames capturing them into the folder `capture`, with one more environment
// entry when it is not empty (a heap layout).
Outcome RunCapturing(const std::string& folder, const std::string& project, const std::string& scene,
                     int frames, const std::string& capture, const std::string& entry = "");
// Runs TOOL ARGUMENTS... in FOLDER with the caller's environment and the extra entries.
Outcome RunTool(const std::string& tool, const std::vector<std::string>& arguments, const std::string& folder,
                const std::vector<std::string>& extra = {});

}  // namespace TestSupport
