#pragma once
// The capture folder held by one run from its first frame to its end, so that two runs capturing
// into one folder never mix their frames: the second one stops instead.
#include <string>

namespace Tovra {
namespace Tool {

class CaptureFolderLock {
public:
    // The file in the folder whose lock stands for the folder; a run killed leaves it unlocked.
    static constexpr const char* kFileName = ".vistaleaf-capture.lock";

    enum class Outcome {
        Held,           // this run holds the folder until it ends
        HeldByAnother,  // another run is capturing into the folder
        NoLock,         // the folder gives no lock (reason says why); capture goes on unguarded
        NoFolder,       // no folder to write into (missing, refused, read-only): the frames' writes say why
    };

    CaptureFolderLock() = default;
    ~CaptureFolderLock();
    CaptureFolderLock(const CaptureFolderLock&) = delete;
    CaptureFolderLock& operator=(const CaptureFolderLock&) = delete;

    // Never waits; the lock file is opened as a regular file only, never through a link.
    Outcome Hold(const std::string& folder, std::string& reason);

private:
    int fd = -1;
};

}  // namespace Tool
}  // namespace Tovra
