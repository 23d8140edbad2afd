#include "foundation/ArchiveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "foundation/Archive.h"
#include "foundation/BufferedFile.h"
#include "foundation/FileLog.h"
#include "foundation/FileServices.h"
#include "foundation/OwnPaths.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace FileIO {

namespace {

// The file written during a save: it answers with the final path, so that the
// saved object remembers the file it ends up in, not the temporary one.
class SavingFile : public BufferedFile {
public:
    explicit SavingFile(const Path& target) : finalPath(target) {}
    const Path& GetPath() const override { return finalPath; }

private:
    Path finalPath;
};

// A file replaced by a save keeps who may read and write it: its owner and group (a user's file saved
// by root stays the user's) and its mode (a user's 0600 stays private). Set-id bits are not carried
// over. The new file is changed only while it is still the one this save made, never through a name
// someone else may have put in its place.
void KeepOwnerAndMode(const std::string& target, const std::string& temporary) {
    struct stat replaced;
    if (::lstat(target.c_str(), &replaced) != 0 || !S_ISREG(replaced.st_mode)) {
        return;
    }
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat made;
    if (::fstat(fd, &made) == 0 && S_ISREG(made.st_mode) && made.st_nlink == 1 &&
        made.st_uid == ::geteuid()) {
        // Only root may give a file away; a user keeps the group when a member of it.
        if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
            ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
        }
        ::fchmod(fd, replaced.st_mode & 0777);
    }
    ::close(fd);
}

}  // namespace

ArchiveTarget::ArchiveTarget() {}

ArchiveTarget::~ArchiveTarget() {
    ReleaseOwnPaths(heldPaths);
}

bool ArchiveTarget::Serialize(Archive& archive) {
    HeldOwnPaths* shared = archive.GetOwnPaths();
    if (heldPaths == shared) {
        return true;
    }
    if (heldPaths != nullptr && heldPaths->holders.load(std::memory_order_acquire) == 1) {
        heldPaths->paths = shared->paths;  // its own block: references handed out stay valid
    } else {
        ReleaseOwnPaths(heldPaths);
        heldPaths = HoldOwnPaths(shared);
    }
    return true;
}

const OwnPaths* ArchiveTarget::Paths() const {
    if (heldPaths != nullptr && heldPaths->holders.load(std::memory_order_acquire) > 1) {
        HeldOwnPaths* own = new HeldOwnPaths;
        own->paths = heldPaths->paths;
        ReleaseOwnPaths(heldPaths);
        heldPaths = own;
    }
    return heldPaths != nullptr ? &heldPaths->paths : nullptr;
}

const Path& ArchiveTarget::GetOwnPath() const {
    static const Path kNoOwnPath;
    const OwnPaths* paths = Paths();
    return paths ? paths->path : kNoOwnPath;
}

const Path& ArchiveTarget::GetOwnFolder() const {
    static const Path kNoOwnFolder;
    const OwnPaths* paths = Paths();
    return paths ? paths->folder : kNoOwnFolder;
}

void ArchiveTarget::SetOwnPath(const Path& path) {
    if (heldPaths == nullptr || heldPaths->holders.load(std::memory_order_acquire) > 1) {
        ReleaseOwnPaths(heldPaths);
        heldPaths = new HeldOwnPaths;
    }
    heldPaths->paths.path = path;
    heldPaths->paths.folder = heldPaths->paths.path.GetFolder();
}

bool ArchiveTarget::Save(Archive& archive) {
    return Serialize(archive);
}

bool ArchiveTarget::Load(Archive& archive) {
    return Serialize(archive);
}

bool ArchiveTarget::LoadFrom(const Path& path, bool newIds) {
    BufferedFile file;
    if (!file.Open(path, File::kBinary)) {
        return false;
    }
    Archive archive(&file);
    if (newIds) {
        archive.SetIdOffset(static_cast<int64_t>(GenerateUniqueId()));
    }
    bool result = Load(archive);
    archive.Close();
    return result;
}

bool ArchiveTarget::LoadFromPath(const Path& path) {
    return LoadFrom(path, false);
}

bool ArchiveTarget::LoadFromPathWithNewIds(const Path& path) {
    return LoadFrom(path, true);
}

bool ArchiveTarget::SaveToPath(const Path& path) {
    static unsigned saveCounter = 0;
    std::string target = Os::ResolveCaseInsensitive(path.GetWindowsPath().GetText());
    if (target.empty() || target.back() == '/') {
        errno = target.empty() ? ENOENT : EISDIR;
        return false;
    }
    // The new file is renamed over the old one: a link or a FIFO there would be replaced.
    if (!Os::MayReplace(target.c_str())) {
        return false;
    }
    std::string temporary =
        target + ".saving-" + std::to_string(getpid()) + "-" + std::to_string(++saveCounter);
    Path temporaryPath(temporary.c_str());

    SavingFile file(path);
    if (!file.Open(temporaryPath, File::kWrite | File::kBinary | File::kSaving)) {
        return false;
    }
    Archive archive(&file);
    bool saved = Save(archive);
    bool written = file.CloseChecked();
    if (saved && written) {
        KeepOwnerAndMode(target, temporary);
    }
    if (!saved || !written || !Os::RenameFile(temporary.c_str(), target.c_str())) {
        const int error = errno;
        Os::RemoveFile(temporary.c_str());
        if (saved && !written) {
            LogFileProblem("Saving %s failed: not every byte was written", target.c_str());
        }
        errno = error;
        return false;
    }
    return true;
}

bool ArchiveTarget::SaveToOwnPath() {
    const Path& own = GetOwnPath();
    if (own.IsEmpty()) {
        return false;
    }
    // A copy: saving sets the own path anew while the path passed in is still read.
    const Path target = own;
    return SaveToPath(target);
}

}  // namespace FileIO
}  // namespace Tovra
