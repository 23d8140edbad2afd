#pragma once
// The few operating-system calls of the file layer. Paths here are OS texts
// with "/" separators.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Tovra {
namespace FileIO {
namespace Os {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// Entries of a folder without "." and "..", in the order the OS lists them.
bool ListFolder(const char* folder, std::vector<FolderEntry>& out);

// The path with every component that does not exist exactly replaced by an
// existing one that differs only in letter case; components that have no such
// match, and everything after them, stay as given.
std::string ResolveCaseInsensitive(const char* path);

// The path with each ".." taken as the system takes it: the folder named before it is followed
// through its links and its real parent is meant, where the text alone would drop the name before
// it ("link/../x" names x beside the link's target, not beside the link). A path without ".." is
// given back as it is, links and all; so is one whose folder before a ".." cannot be found.
std::string ResolveDotDots(const char* path);

// fopen; when the path does not exist exactly, it is looked up again
// case-insensitively, folder by folder. Read as OpenRegular does.
FILE* OpenFile(const char* path, const char* mode);

// fopen, except that only a regular file is opened: a FIFO would block the open for good and
// a device read without end. For writing (any mode but "r", "rb", "rt") the name is opened as
// OpenRegularForWriting does. A refused file gets one line, once per file and reason in a run
// (errno EINVAL, or ELOOP for a link written to); a folder is refused without one (EISDIR), as
// reading or writing it would fail anyway.
FILE* OpenRegular(const char* path, const char* mode);

// A regular file opened for reading, without waiting on a FIFO: the descriptor, or -1 with errno
// EINVAL for a file of another kind, EISDIR for a folder. Says nothing.
int OpenRegularForReading(const char* path);

// The one way files are opened to be written. flags are those of open(2): O_WRONLY or O_RDWR with
// any of O_CREAT, O_TRUNC, O_APPEND, O_EXCL. A link at the name is never followed and only a
// regular file is opened; whatever else is there is left as it is: errno ELOOP for a link, EISDIR
// for a folder, EINVAL for the rest (a FIFO, a device, a socket), and the open never waits. The
// file is truncated only once it is known to be regular. Under the open project the write also
// stays in the project: a folder on the way that is a link is refused (ELOOP, with one line of its
// own), and so is a file that has another name too (EMLINK). The descriptor, or -1; says nothing
// about the file itself.
int OpenRegularForWriting(const char* path, int flags, unsigned permissions = 0666);
// The same for name in an open folder (or AT_FDCWD), without looking for the project: safe in a
// signal handler, so the crash handler's.
int OpenRegularForWritingAt(int folder, const char* name, int flags, unsigned permissions = 0666);

// True the first time in this run that the file at path is refused for reason (any text: a
// reader's own line, say); false afterwards, so that a file tried again or named twice is told
// about once for each reason.
bool FirstRefusal(const char* path, const char* reason);

// True when this run has told a refusal of the file at path: that it is no regular file or a
// link (OpenRegular, MayReplace) or any reason given to FirstRefusal. A caller's own line about
// failing to read or write it would only repeat that.
bool RefusalTold(const char* path);

// What tells one version of the file at a name from another: which file it is, its size, times.
struct FileStamp {
    bool present = false;  // false: nothing at the name
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNanoseconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// The stamp of the file at path (through a link, as a read opens it); false when the name cannot be asked
// about (a missing file is asked about: a stamp that is not present).
bool GetFileStamp(const char* path, FileStamp& out);

// True when a write of path that failed with error (an errno) has been told about already: a link
// at the name or on the way, no regular file at the name, a file with a second name. A writer's own
// line about the failure would only repeat it.
bool WriteFailureTold(const char* path, int error);

// True when a new file may be renamed over path: nothing is there or a regular file is. A link or
// any other kind of file is left as it is, with the same line as OpenRegular's and its errno; so is a
// path under a folder of the project that is a link.
bool MayReplace(const char* path);

// The bytes as the whole file, opened as OpenRegular does for "wb"; false when it cannot be
// opened or not every byte is written.
bool WriteRegularFile(const char* path, const void* data, size_t size);

// Creates one folder; false when it could not be created (also when it exists). In the open
// project never through a link, as a write.
bool MakeFolder(const char* path);

bool IsFolder(const char* path);

enum class RegularFileRead { kRead, kMissing, kNotRegular, kTooLarge, kFailed };
// The whole of a regular file of at most maxBytes into out. A FIFO, a device or a folder is
// refused without reading (kNotRegular), so that neither blocks nor reads without end; a
// larger file is refused too (kTooLarge).
RegularFileRead ReadRegularFile(const char* path, size_t maxBytes, std::vector<char>& out);
bool GetModifiedTime(const char* path, uint64_t& seconds);
bool RemoveFile(const char* path);
// In the open project both names are taken as a write's.
bool RenameFile(const char* from, const char* to);
std::string GetWorkingFolder();
// The folder of the running program's file; empty when the OS does not say.
std::string GetExecutableFolder();

}  // namespace Os
}  // namespace FileIO
}  // namespace Tovra
