#pragma once
// A tool never replaces a file the user may have edited unless told to with
// --force. The whole set a run would write is checked before anything is
// written, so a refused run changes no file. Header-only, like the command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace KeptFiles {

constexpr const char* kForce = "--force";

// True when the run may write every one of files: force is given or none
// exists yet. Otherwise each existing file is named on stderr.
inline bool MayWrite(const char* program, const std::vector<std::string>& files, bool force) {
    if (force) {
        return true;
    }
    bool free = true;
    for (const std::string& file : files) {
        std::error_code error;
        // A dangling link counts too: writing through it would create its target.
        if (std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found) {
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

}  // namespace KeptFiles
