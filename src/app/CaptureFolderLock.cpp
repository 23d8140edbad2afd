/*
 * Guards a capture folder with an exclusive flock on a file inside it; the lock lasts as long as
 * the descriptor kept in fd stays open.
 */
#include "app/CaptureFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Tool {

CaptureFolderLock::~CaptureFolderLock() {
    if (fd >= 0)
        ::close(fd);
}

CaptureFolderLock::Outcome CaptureFolderLock::Hold(const std::string& folder, std::string& reason) {
    // A lock already held answers at once, without looking at folder.
    if (fd >= 0)
        return Outcome::Held;
    const std::string path = folder + "/" + kFileName;
    const int opened = FileIO::Os::OpenRegularForWriting(path.c_str(), O_WRONLY | O_CREAT);
    if (opened < 0) {
        // Saved first, since lstat and access may overwrite errno before reason is built from it.
        const int error = errno;
        struct stat folderInfo = {};
        if (::lstat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode) ||
            ::access(folder.c_str(), W_OK | X_OK) != 0)
            return Outcome::NoFolder;
        reason = path + ": " + std::strerror(error);
        return Outcome::NoLock;
    }
    // LOCK_NB makes a lock held elsewhere fail with EWOULDBLOCK; other errors mean no lock can be
    // had here.
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(opened);
        if (error == EWOULDBLOCK)
            return Outcome::HeldByAnother;
        reason = path + ": " + std::strerror(error);
        return Outcome::NoLock;
    }
    fd = opened;
    return Outcome::Held;
}

}  // namespace Tool
}  // namespace Tovra
