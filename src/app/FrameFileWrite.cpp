#include "app/FrameFileWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/FrameCapture.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Tool {

namespace {

// The in-progress file opened and locked; closing it lets it go.
class HeldFile {
public:
    ~HeldFile() {
        if (fd >= 0)
            ::close(fd);
    }
    // 0 when held, else the reason's errno (EWOULDBLOCK: another run holds it).
    int Hold(const std::string& path) {
        // A run that held the name may rename it into place between the open and the lock: the
        // lock then sits on its finished frame, and the name is opened again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            fd = FileIO::Os::OpenRegularForWriting(path.c_str(), O_WRONLY | O_CREAT);
            if (fd < 0)
                return errno;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                Release();
                return error;
            }
            struct stat held = {}, named = {};
            if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return 0;
            Release();
        }
        return EWOULDBLOCK;
    }

private:
    void Release() {
        ::close(fd);
        fd = -1;
    }
    int fd = -1;
};

}  // namespace

bool WriteFrameFile(const CapturedFrame& frame, const std::string& path, std::string& reason) {
    const std::string writing = path + ".writing";
    HeldFile held;
    if (const int error = held.Hold(writing)) {
        reason = error == EWOULDBLOCK
                     ? "another run is writing the same frame into that folder (" + writing + ")"
                     : std::strerror(error);
        return false;
    }
    errno = 0;
    if (!WriteFramePng(frame, writing.c_str())) {
        reason = errno != 0 ? std::strerror(errno) : "the picture could not be encoded";
    } else if (!FileIO::Os::RenameFile(writing.c_str(), path.c_str())) {
        reason = std::strerror(errno);
    } else {
        return true;
    }
    // Still held by this run: nobody else wrote or renamed it.
    FileIO::Os::RemoveFile(writing.c_str());
    return false;
}

}  // namespace Tool
}  // namespace Tovra
