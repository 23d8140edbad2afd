#pragma once
// What stands at a name, in a tool's words ("a FIFO", "a link to a folder"), the name itself not
// followed: for the line about a file a tool leaves alone. Header-only, like the command line.
#include <sys/stat.h>

#include <string>

namespace FileKind {

inline const char* OfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return "a regular file";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return S_ISLNK(mode) ? "a link" : "no regular file";
}

// The kind at path, a link named with what it leads to ("a link to nothing" when it dangles);
// empty when nothing is there.
inline std::string At(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        return "";
    }
    if (!S_ISLNK(info.st_mode)) {
        return OfMode(info.st_mode);
    }
    struct stat target;
    return std::string("a link to ") +
           (::stat(path.c_str(), &target) == 0 ? OfMode(target.st_mode) : "nothing");
}

}  // namespace FileKind
