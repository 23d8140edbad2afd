#pragma once
// A tool never replaces a file the user may have edited unless told to with
// --force. The whole set a run would write is checked before anything is
// written, so a refused run changes no file. Header-only, like the command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace KeptFiles {

constexpr const char* kForce = "--force";

// A dangling link counts too: writing through it would create its target.
inline bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// True when the run may write every one of files: force is given or none
// exists yet. Otherwise each existing file is named on stderr.
inline bool MayWrite(const char* program, const std::vector<std::string>& files, bool force) {
    if (force) {
        return true;
    }
    bool free = true;
    for (const std::string& file : files) {
        if (Exists(file)) {
            std::fprintf(stderr, "%s: %s exists; not overwritten (%s replaces it)\n", program, file.c_str(),
                         kForce);
            free = false;
        }
    }
    if (!free) {
        std::fprintf(stderr, "%s: nothing was written\n", program);
    }
    return free;
}

// Prints every one of files that is there now, one a line on stdout: what a run wrote.
inline void PrintWritten(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (Exists(file)) {
            std::printf("%s\n", file.c_str());
        }
    }
}

// The files of a run that were not there before it: after a failed run, what it wrote is taken
// away again, and a file that was there and was replaced (with --force) is named instead. The files
// are written in their order, each as a new file renamed over the old: the file the run stopped at
// and those after it were not written, whatever stands at their names.
class Written {
public:
    explicit Written(const std::vector<std::string>& files) : files(files) {
        for (const std::string& file : files) {
            existed.push_back(Exists(file));
            // The folders the run will make for it, innermost first.
            for (std::filesystem::path folder = std::filesystem::path(file).parent_path();
                 !folder.empty() && !Exists(folder); folder = folder.parent_path()) {
                newFolders.push_back(folder);
            }
        }
    }
    // failed: the file the run stopped at, one of the files.
    void RemoveAfterFailure(const char* program, const std::string& failed) const {
        const std::filesystem::path stopped = std::filesystem::path(failed).lexically_normal();
        size_t reached = 0;
        while (reached < files.size() &&
               std::filesystem::path(files[reached]).lexically_normal() != stopped) {
            ++reached;
        }
        for (size_t i = 0; i < reached; ++i) {
            std::error_code error;
            if (existed[i]) {
                std::fprintf(stderr, "%s: %s was there before the run and was replaced\n", program,
                             files[i].c_str());
            } else if (std::filesystem::remove(files[i], error)) {
                std::fprintf(stderr, "%s: removed %s, written before the failure\n", program,
                             files[i].c_str());
            }
        }
        // Innermost first, and only when empty: a folder the run made holds nothing else.
        std::vector<std::filesystem::path> folders = newFolders;
        std::sort(folders.begin(), folders.end(),
                  [](const auto& a, const auto& b) { return a.native().size() > b.native().size(); });
        for (const std::filesystem::path& folder : folders) {
            std::error_code error;
            std::filesystem::remove(folder, error);
        }
    }

private:
    std::vector<std::string> files;
    std::vector<bool> existed;
    std::vector<std::filesystem::path> newFolders;
};

}  // namespace KeptFiles
