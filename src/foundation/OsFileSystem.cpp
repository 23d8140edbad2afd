/*
 * Wraps the POSIX calls for reading, listing, opening, stamping and changing files, and reports
 * failure through return values. Paths written with another letter case or with ".." are matched
 * to what is on disk by ResolveCaseInsensitive, which OpenFile falls back on and ResolveDotDots
 * uses before each step up. Making and renaming go through OpenWriteFolder, and act on a folder
 * descriptor plus a last name.
 */
#include "foundation/OsFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/OsWriteFolder.h"

namespace Tovra {
namespace FileIO {
namespace Os {

RegularFileRead ReadRegularFile(const char* path, size_t maxBytes, std::vector<char>& out) {
    out.clear();
    // Not blocking: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? RegularFileRead::kMissing : RegularFileRead::kFailed;
    }
    struct stat info;
    RegularFileRead result = RegularFileRead::kRead;
    // Asked of the open descriptor, not the path, so the type and size belong to the very file
    // read below even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result = RegularFileRead::kFailed;
    } else if (!S_ISREG(info.st_mode)) {
        result = RegularFileRead::kNotRegular;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        result = RegularFileRead::kTooLarge;
    } else {
        // The file may grow while it is read: reading up to one byte past the cap tells.
        const size_t limit = maxBytes + 1;
        // The spare byte lets an unchanged file end without growing the buffer: for 10 bytes the
        // buffer is 11, the first read can take 10, and the next finds room for one and returns 0.
        out.resize(static_cast<size_t>(info.st_size) + 1);
        size_t got = 0;
        while (result == RegularFileRead::kRead && got < limit) {
            if (got == out.size()) {
                out.resize(got * 2 < limit ? got * 2 : limit);
            }
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n > 0) {
                got += static_cast<size_t>(n);
            } else if (n == 0) {
                // A read interrupted by a signal (EINTR) matches neither this case nor the failure
                // below, so the loop simply tries again.
                break;
            } else if (errno != EINTR) {
                result = RegularFileRead::kFailed;
            }
        }
        if (result == RegularFileRead::kRead && got > maxBytes) {
            result = RegularFileRead::kTooLarge;
        }
        // Trims the spare room on success; on failure nothing half read reaches the caller.
        out.resize(result == RegularFileRead::kRead ? got : 0);
    }
    ::close(fd);
    return result;
}

// Appends to out without clearing it, in whatever order readdir gives.
bool ListFolder(const char* folder, std::vector<FolderEntry>& out) {
    DIR* dir = opendir(folder && *folder ? folder : ".");
    if (!dir) {
        return false;
    }
    std::string base = folder ? folder : "";
    while (dirent* e = readdir(dir)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) {
            continue;
        }
        FolderEntry entry;
        entry.name = e->d_name;
        if (e->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // Some file systems do not report a type, and a link's own type says nothing of its
            // target, so stat decides.
            entry.isFolder = IsFolder((base + "/" + entry.name).c_str());
        }
        out.push_back(std::move(entry));
    }
    closedir(dir);
    return true;
}

// Folds only ASCII letters, whatever the locale; other bytes, such as those of UTF-8 names, must
// match exactly.
static bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t n = strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Resolves ".." as the system does, through links, not by dropping the name before it. If "a/b"
// links to "/x/y", then "a/b/../c" becomes "/x/c", not "a/c". Text without ".." comes back
// unchanged.
std::string ResolveDotDots(const char* path) {
    if (!path) {
        return std::string();
    }
    const std::string text = path;
    std::vector<std::string> parts;
    bool dotDot = false;
    // Running up to and including the text's size gives empty text one empty part, and a trailing
    // "/" a last empty part, which is skipped below.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('/', at);
        end = end == std::string::npos ? text.size() : end;
        parts.push_back(text.substr(at, end - at));
        dotDot = dotDot || parts.back() == "..";
        at = end + 1;
    }
    if (!dotDot) {
        return text;
    }
    std::string resolved = text[0] == '/' ? "/" : "";
    for (const std::string& part : parts) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part != "..") {
            resolved += (resolved.empty() || resolved.back() == '/' ? "" : "/") + part;
            continue;
        }
        // Where the system stands after the folder so far, links followed, and one up from there.
        const std::string folder = ResolveCaseInsensitive(resolved.empty() ? "." : resolved.c_str());
        char* real = ::realpath(folder.c_str(), nullptr);
        // The folder before the ".." cannot be resolved, so the whole path goes back as given
        // rather than half rewritten.
        if (!real) {
            return text;
        }
        resolved = real;
        std::free(real);
        const size_t slash = resolved.rfind('/');
        // The parent of "/x" and of "/" itself is "/", where a plain cut at the slash would leave
        // nothing.
        resolved = slash == 0 || slash == std::string::npos ? std::string("/") : resolved.substr(0, slash);
    }
    return resolved.empty() ? std::string(".") : resolved;
}

// Walks the path name by name. A name that exists as written wins; otherwise the first folder
// entry equal but for case replaces it. With only "data" on disk, "Data/new.txt" becomes
// "data/new.txt", the missing last name staying as given.
std::string ResolveCaseInsensitive(const char* path) {
    if (!path) {
        return std::string();
    }
    std::string result;
    const char* p = path;
    if (*p == '/') {
        result = "/";
        while (*p == '/') {
            ++p;
        }
    }
    bool matching = true;
    while (*p) {
        const char* end = strchr(p, '/');
        std::string part = end ? std::string(p, end) : std::string(p);
        std::string folder = result.empty() ? std::string(".") : result;
        std::string candidate = result + part;
        struct stat st;
        // lstat does not follow links, so a link whose target is gone still counts as a name that
        // exists.
        if (matching && part != "." && part != ".." && lstat(candidate.c_str(), &st) != 0) {
            // Stays false when no entry fits, and the remaining names are then copied without
            // looking at the disk.
            matching = false;
            if (DIR* dir = opendir(folder.c_str())) {
                while (dirent* e = readdir(dir)) {
                    if (SameIgnoringCase(part, e->d_name)) {
                        candidate = result + e->d_name;
                        matching = true;
                        break;
                    }
                }
                closedir(dir);
            }
        }
        result = candidate;
        if (!end) {
            break;
        }
        result += '/';
        p = end + 1;
    }
    return result;
}

FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !*path) {
        return nullptr;
    }
    FILE* f = OpenRegular(path, mode);
    // Only a missing name or folder leads to the search by case; other failures, such as denied
    // permission, return at once with errno as it was left.
    if (f || (errno != ENOENT && errno != ENOTDIR)) {
        return f;
    }
    const int error = errno;
    std::string resolved = ResolveCaseInsensitive(path);
    if (resolved == path) {
        errno = error;  // why the path as given failed, not what the search met
        return nullptr;
    }
    return OpenRegular(resolved.c_str(), mode);
}

// Fails if the name already exists; the process's umask narrows the 0777.
bool MakeFolder(const char* path) {
    WriteFolder folder;
    return OpenWriteFolder(path, folder) && ::mkdirat(folder.fd, folder.name.c_str(), 0777) == 0;
}

bool IsFolder(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows links and gives whole seconds; on failure seconds is left untouched.
bool GetModifiedTime(const char* path, uint64_t& seconds) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        return false;
    }
    seconds = static_cast<uint64_t>(st.st_mtime);
    return true;
}

// Size and modification time alone can survive a rewrite. The inode tells a file swapped in by
// renaming, and the change time moves even when the modification time is set back.
bool FileStamp::operator==(const FileStamp& other) const {
    return present == other.present && device == other.device && inode == other.inode && size == other.size &&
           modifiedNanoseconds == other.modifiedNanoseconds && changedNanoseconds == other.changedNanoseconds;
}

// True means the answer is known: a missing file is a valid answer, with out left at its defaults.
// False means a null path or a failure that leaves the file's state unknown.
bool GetFileStamp(const char* path, FileStamp& out) {
    out = FileStamp();
    struct stat st;
    if (!path || ::stat(path, &st) != 0) {
        return path && (errno == ENOENT || errno == ENOTDIR);
    }
    out.present = true;
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<uint64_t>(st.st_size);
    out.modifiedNanoseconds = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.changedNanoseconds = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// The C library's remove also deletes an empty folder.
bool RemoveFile(const char* path) {
    return path && remove(path) == 0;
}

// An existing file at the target is replaced in one step; a move to another file system fails.
bool RenameFile(const char* from, const char* to) {
    WriteFolder fromFolder;
    WriteFolder toFolder;
    return OpenWriteFolder(from, fromFolder) && OpenWriteFolder(to, toFolder) &&
           ::renameat(fromFolder.fd, fromFolder.name.c_str(), toFolder.fd, toFolder.name.c_str()) == 0;
}

std::string GetWorkingFolder() {
    std::vector<char> buffer(1024);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer is too short, so it doubles and tries again; any other failure
        // settles for ".".
        if (errno != ERANGE) {
            return std::string(".");
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string GetExecutableFolder() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink cuts a long path without an error and adds no terminator, so a result that fills
    // the space offered may be cut and is refused.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size() - 1) {
        return std::string();
    }
    std::string file(buffer.data(), static_cast<size_t>(length));
    const size_t slash = file.rfind('/');
    // A program directly in the root gives "/" rather than an empty string, which means failure
    // here.
    return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace Os
}  // namespace FileIO
}  // namespace Tovra
