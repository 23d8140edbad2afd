#pragma once
// The folder a write lands in. Under the open project every folder between the project's own folder
// and the written file must be a real folder of the project: a link the project ships there (or in
// its place a file) would take the write outside it. The project's folder itself may be reached
// through a link of the user's. Outside the project a path is used as given.
#include <fcntl.h>

#include <string>

namespace Tovra {
namespace FileIO {
namespace Os {

struct WriteFolder {
    int fd = AT_FDCWD;  // or the open folder that holds the last part
    std::string name;   // the last part in fd; the whole path outside the project
    bool inProject = false;

    WriteFolder() = default;
    WriteFolder(const WriteFolder&) = delete;
    WriteFolder& operator=(const WriteFolder&) = delete;
    ~WriteFolder();
};

// Opens the folder that holds path's last part. False with errno when it cannot be opened; a folder
// of the project that is a link gets one line (once per folder in a run) and errno ELOOP.
bool OpenWriteFolder(const char* path, WriteFolder& out);

// The project's folder as a path text, or empty while no project is open.
using ProjectFolderSource = std::string (*)();
// Set by the default folders when they are made.
void SetProjectFolderSource(ProjectFolderSource source);

}  // namespace Os
}  // namespace FileIO
}  // namespace Tovra
