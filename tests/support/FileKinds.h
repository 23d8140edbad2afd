#pragma once
// The kind of file that stands at a name, the name itself not followed when it is a link.
#include <sys/stat.h>

#include <string>

namespace TestSupport {

inline bool IsFifo(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

inline bool IsLink(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace TestSupport
