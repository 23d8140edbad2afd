// Opening files named by a project, a command line or the engine itself: only regular files are
// read or written, a write never goes through a link, and no open waits on a FIFO.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"
#include "foundation/OsWriteFolder.h"

namespace Tovra {
namespace FileIO {
namespace Os {

namespace {

constexpr size_t kMostToldRefusals = 1024;

const char kLinkRefusal[] = "link";
const char kNotRegularRefusal[] = "not regular";
const char kMoreLinksRefusal[] = "more links";

struct ToldRefusals {
    std::mutex lock;
    std::set<std::string> told;  // path, a null character, reason: a path's reasons sort together
};

ToldRefusals& Told() {
    static ToldRefusals told;
    return told;
}

std::string ToldKey(const char* path, const char* reason) {
    std::string key(path);
    key += '\0';
    return key + reason;
}

// One line for a refused file, after the errno of the refusal; nothing for a folder.
void TellRefusal(const char* path, int error, bool writing) {
    if (error == ELOOP && writing) {
        if (FirstRefusal(path, kLinkRefusal)) {
            LogFileProblem("File %s is a link, not written", path);
        }
    } else if (error == EINVAL) {
        if (FirstRefusal(path, kNotRegularRefusal)) {
            LogFileProblem("File %s is not a regular file, not %s", path, writing ? "written" : "opened");
        }
    } else if (error == EMLINK && writing) {
        if (FirstRefusal(path, kMoreLinksRefusal)) {
            LogFileProblem("File %s has other links, not written", path);
        }
    }
}

// Blocking again, for the reads and writes after the open.
bool ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int RefuseOpened(int fd, const struct stat& info) {
    ::close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
}

}  // namespace

int OpenRegularForReading(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // Not blocking, and the kind asked of the open file itself, so no other file can take its
    // name in between.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return RefuseOpened(fd, info);
    }
    if (!ClearNonBlocking(fd)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace {

// The open(2) flags of an fopen mode; false for a mode fopen would refuse.
bool FlagsOfMode(const char* mode, int& flags) {
    switch (mode[0]) {
        case 'r':
            flags = 0;
            break;
        case 'w':
            flags = O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = O_CREAT | O_APPEND;
            break;
        default:
            return false;
    }
    flags |= strchr(mode, '+') ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (strchr(mode, 'x')) {
        flags |= O_EXCL;
    }
    return true;
}

// name in folder opened for writing; in the project a file of more than one name is left as it is
// too (EMLINK), since its other name may be outside.
int OpenInFolder(int folder, const char* name, int flags, unsigned permissions, bool singleName) {
    if (!name || !*name) {
        errno = ENOENT;
        return -1;
    }
    // O_TRUNC waits for the check: a FIFO or a device must not be touched at all.
    const int wanted = flags & (O_ACCMODE | O_CREAT | O_APPEND | O_EXCL);
    const int fd = ::openat(folder, name, wanted | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, permissions);
    if (fd < 0) {
        // A FIFO without a reader, a socket: no regular file either.
        if (errno == ENXIO || errno == EOPNOTSUPP) {
            errno = EINVAL;
        }
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return RefuseOpened(fd, info);
    }
    if (singleName && info.st_nlink > 1) {
        ::close(fd);
        errno = EMLINK;
        return -1;
    }
    if (!ClearNonBlocking(fd) || ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// As OpenRegularForWriting; folderRefused says whether the folder was refused rather than the file.
int OpenForWriting(const char* path, int flags, unsigned permissions, bool& folderRefused) {
    WriteFolder folder;
    folderRefused = !OpenWriteFolder(path, folder);
    return folderRefused ? -1
                         : OpenInFolder(folder.fd, folder.name.c_str(), flags, permissions, folder.inProject);
}

}  // namespace

int OpenRegularForWritingAt(int folder, const char* name, int flags, unsigned permissions) {
    return OpenInFolder(folder, name, flags, permissions, false);
}

int OpenRegularForWriting(const char* path, int flags, unsigned permissions) {
    bool folderRefused = false;
    return OpenForWriting(path, flags, permissions, folderRefused);
}

FILE* OpenRegular(const char* path, const char* mode) {
    int flags = 0;
    if (!path || !mode || !FlagsOfMode(mode, flags)) {
        errno = EINVAL;
        return nullptr;
    }
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    bool folderRefused = false;
    const int fd = writing ? OpenForWriting(path, flags, 0666, folderRefused) : OpenRegularForReading(path);
    if (fd < 0) {
        const int error = errno;
        if (!folderRefused) {
            TellRefusal(path, error, writing);
        }
        errno = error;
        return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    if (!f) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

// A file the engine tries more than once (a texture on two materials, a scene loaded twice) is
// told about once for each reason.
bool FirstRefusal(const char* path, const char* reason) {
    if (!path || !reason) {
        return true;
    }
    ToldRefusals& refusals = Told();
    std::lock_guard<std::mutex> guard(refusals.lock);
    if (refusals.told.size() >= kMostToldRefusals) {
        refusals.told.clear();  // names made up without end by a script are not all kept
    }
    return refusals.told.insert(ToldKey(path, reason)).second;
}

bool RefusalTold(const char* path) {
    if (!path) {
        return false;
    }
    ToldRefusals& refusals = Told();
    std::lock_guard<std::mutex> guard(refusals.lock);
    const std::string prefix = ToldKey(path, "");
    const auto next = refusals.told.lower_bound(prefix);
    return next != refusals.told.end() && next->compare(0, prefix.size(), prefix) == 0;
}

bool WriteFailureTold(const char* path, int error) {
    // ELOOP: a link at the name, or a folder on the way that is one (told by its folder's name).
    return error == ELOOP || RefusalTold(path);
}

bool MayReplace(const char* path) {
    WriteFolder folder;
    if (!OpenWriteFolder(path, folder)) {
        return false;
    }
    struct stat info;
    if (::fstatat(folder.fd, folder.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (S_ISREG(info.st_mode)) {
        return true;
    }
    const int error = S_ISLNK(info.st_mode) ? ELOOP : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    TellRefusal(path, error, true);
    errno = error;
    return false;
}

bool WriteRegularFile(const char* path, const void* data, size_t size) {
    FILE* file = OpenRegular(path, "wb");
    if (!file) {
        return false;
    }
    const bool written = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

}  // namespace Os
}  // namespace FileIO
}  // namespace Tovra
