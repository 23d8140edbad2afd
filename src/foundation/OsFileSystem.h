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

// fopen; when the path does not exist exactly, it is looked up again
// case-insensitively, folder by folder. Read as OpenRegular does.
FILE* OpenFile(const char* path, const char* mode);

// fopen, except that for reading only a regular file is opened: a FIFO would block the open
// for good and a device read without end. Such a file is refused with one line (errno EINVAL);
// a folder is refused without one (EISDIR), as reading it would fail.
FILE* OpenRegular(const char* path, const char* mode);

// Creates one folder; false when it could not be created (also when it exists).
bool MakeFolder(const char* path);

bool IsFolder(const char* path);

enum class RegularFileRead { kRead, kMissing, kNotRegular, kTooLarge, kFailed };
// The whole of a regular file of at most maxBytes into out. A FIFO, a device or a folder is
// refused without reading (kNotRegular), so that neither blocks nor reads without end; a
// larger file is refused too (kTooLarge).
RegularFileRead ReadRegularFile(const char* path, size_t maxBytes, std::vector<char>& out);
bool GetModifiedTime(const char* path, uint64_t& seconds);
bool RemoveFile(const char* path);
bool RenameFile(const char* from, const char* to);
std::string GetWorkingFolder();
// The folder of the running program's file; empty when the OS does not say.
std::string GetExecutableFolder();

}  // namespace Os
}  // namespace FileIO
}  // namespace Tovra
