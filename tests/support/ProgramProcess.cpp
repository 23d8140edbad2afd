/*
 * Runs the program or a tool as a child process, waits for it to end, and returns its exit status
 * with all it printed. The callers differ in their arguments, log name and environment, which
 * ChildEnvironment merges; RunProcess does the rest. There is no time limit, so a child that hangs
 * holds up its caller.
 */
#include "support/ProgramProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <regex>
#include <sstream>

#include "foundation/OsFileSystem.h"

namespace TestSupport {

int Outcome::CountLines(const std::string& part) const {
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        // A line counts once, however often the part occurs in it.
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> Outcome::Printed(const std::string& pattern) const {
    std::vector<std::string> found;
    // Kept in a variable because the iterators refer to it for the whole loop.
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), expression); it != std::sregex_iterator();
         ++it)
        found.push_back(it->str());
    return found;
}

std::string BuiltProgram() {
    // Found from the folder of the running executable, so the current directory does not matter.
    return Tovra::FileIO::Os::GetExecutableFolder() + "/../vistaleaf";
}

std::string BuiltTool(const std::string& name) {
    return Tovra::FileIO::Os::GetExecutableFolder() + "/../tools/" + name;
}

std::string BuiltScriptLibrary(const std::string& variant) {
    return Tovra::FileIO::Os::GetExecutableFolder() + "/qxlibrary/" + variant + ".so";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Runs arguments[0] with the arguments and environment in folder; its output goes to folder/LOG.
Outcome RunProcess(std::vector<std::string> arguments, std::vector<std::string> environment,
                   const std::string& folder, const char* log) {
    // execve takes arrays of pointers closed by a null. These point into the vectors' own strings,
    // which must not change until the child has started.
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(&e[0]);
    }
    envp.push_back(nullptr);
    const std::string logPath = folder + "/" + log;
    Outcome outcome;
    const pid_t child = fork();
    if (child == 0) {
        // Opened before the chdir, so that a relative folder is still resolved from the caller's
        // directory. A relative argv[0], by contrast, is looked up from inside folder.
        const int logFile = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (logFile < 0 || chdir(folder.c_str()) != 0) {
            // _exit rather than exit, so that the child does not run the parent's exit handlers or
            // flush its copy of the parent's output buffers.
            _exit(126);
        }
        // Both streams share one open file and its offset, so errors and normal output follow each
        // other instead of overwriting.
        dup2(logFile, 1);
        dup2(logFile, 2);
        execve(argv[0], argv.data(), envp.data());
        // Into the run's log, where the test's failure message shows it.
        const char* why = std::strerror(errno);
        (void)!write(2, "execve: ", 8);
        (void)!write(2, why, std::strlen(why));
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        // A child ended by a signal is reported as a shell would: signal 11 gives 139. If the fork
        // or the wait fails, status keeps its initial value.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    outcome.log = ReadAll(logPath);
    return outcome;
}

// The caller's environment, its VISTALEAF_ switches left out when asked, with the given entries in
// place of its own of the same name (the first entry of a name counts).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& given, bool withSwitches) {
    auto isGiven = [&given](const std::string& entry) {
        // The name is compared with its "=", so a given HOME=/x does not displace HOMEPAGE=/y.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& g : given) {
            if (g.compare(0, name.size(), name) == 0) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The filter sees inherited entries alone; switches among the given ones are
        // kept.
        if ((withSwitches || entry.rfind("VISTALEAF_", 0) != 0) && !isGiven(entry)) {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), given.begin(), given.end());
    return environment;
}

}  // namespace

Outcome RunProgram(const std::string& program, const std::string& folder, const std::string& project,
                   const std::string& scene, const std::vector<std::string>& extra,
                   const std::vector<std::string>& options) {
    std::vector<std::string> given = extra;
    // Comes after the caller's extra entries, so an XDG_DOCUMENTS_DIR among those takes precedence
    // over this one.
    given.push_back("XDG_DOCUMENTS_DIR=" + folder + "/docs");
    std::vector<std::string> arguments = {program, project, scene};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // Switches set in the test's own environment are withheld, so only those in extra can steer
    // the run.
    return RunProcess(arguments, ChildEnvironment(given, false), folder, "run.log");
}

Outcome RunCapturing(const std::string& folder, const std::string& project, const std::string& scene,
                     int frames, const std::string& capture, const std::string& entry) {
    // These pass through as given entries, which the removal of inherited switches does not touch.
    std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(frames),
                                            "VISTALEAF_CAPTURE=" + capture};
    if (!entry.empty())
        environment.push_back(entry);
    return RunProgram(BuiltProgram(), folder, project, scene, environment);
}

Outcome RunTool(const std::string& tool, const std::vector<std::string>& arguments, const std::string& folder,
                const std::vector<std::string>& extra) {
    std::vector<std::string> command = {tool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Unlike the program, a tool inherits the caller's VISTALEAF_ switches.
    return RunProcess(command, ChildEnvironment(extra, true), folder, "tool.log");
}

}  // namespace TestSupport
