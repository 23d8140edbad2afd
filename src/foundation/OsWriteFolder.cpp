#include "foundation/OsWriteFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace FileIO {
namespace Os {

namespace {

const char kLinkFolderRefusal[] = "link folder";

std::atomic<ProjectFolderSource>& Source() {
    static std::atomic<ProjectFolderSource> source{nullptr};
    return source;
}

// The path's parts after "/" and with "." and ".." taken out as the text says; a relative path
// starts at the working folder.
std::vector<std::string> PartsOf(const char* path) {
    std::string text = path;
    if (text.empty() || text[0] != '/') {
        text = GetWorkingFolder() + "/" + text;
    }
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('/', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string part = text.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& parts, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += "/" + parts[i];
    }
    return text.empty() ? std::string("/") : text;
}

void TellLinkFolder(const std::string& folder) {
    if (FirstRefusal(folder.c_str(), kLinkFolderRefusal)) {
        LogFileProblem("Folder %s is a link, nothing is written through it", folder.c_str());
    }
}

}  // namespace

WriteFolder::~WriteFolder() {
    if (fd >= 0) {
        ::close(fd);
    }
}

void SetProjectFolderSource(ProjectFolderSource source) {
    Source().store(source);
}

bool OpenWriteFolder(const char* path, WriteFolder& out) {
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    out.name = path;
    const ProjectFolderSource source = Source().load();
    const std::string project = source ? source() : std::string();
    if (project.empty()) {
        return true;
    }
    const std::vector<std::string> root = PartsOf(project.c_str());
    const std::vector<std::string> parts = PartsOf(path);
    if (parts.size() <= root.size() || !std::equal(root.begin(), root.end(), parts.begin())) {
        return true;
    }
    // The project's own folder as the user named it, links and all.
    int folder = ::open(Joined(root, root.size()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    for (size_t i = root.size(); i + 1 < parts.size(); ++i) {
        const int next =
            ::openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        int error = errno;
        if (next < 0) {
            struct stat info;
            if (::fstatat(folder, parts[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode)) {
                TellLinkFolder(Joined(parts, i + 1));
                error = ELOOP;
            } else if (error == ELOOP) {
                error = ENOTDIR;
            }
            ::close(folder);
            errno = error;
            return false;
        }
        ::close(folder);
        folder = next;
    }
    out.fd = folder;
    out.name = parts.back();
    out.inProject = true;
    return true;
}

}  // namespace Os
}  // namespace FileIO
}  // namespace Tovra
