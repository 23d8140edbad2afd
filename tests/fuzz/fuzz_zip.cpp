// Fuzz target: a ZIP archive in the project's folder as the virtual file system serves it: its
// index (central directory or local headers, nested archives), then every entry opened (deflated
// ones inflated), read to its end and seeked within.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratchFile.h"
#include "foundation/Debugger.h"
#include "foundation/VirtualDirectory.h"

using Tovra::FileIO::Path;
using Tovra::FileIO::VirtualDirectory;

namespace {

// Entries may share their data (a small input can name one stream a thousand times): the
// entries read of one input stop after this many stated bytes, to keep an input's run short.
constexpr int64_t kReadBudget = int64_t(256) << 20;
// Opening an entry costs a file and a first buffer whatever its size: an archive of tens of
// thousands of empty entries has the first few thousand opened.
constexpr int64_t kOpenCost = int64_t(64) << 10;

void ReadEntries(VirtualDirectory& folder, int depth, int64_t& budget) {
    for (int i = 0; i < folder.GetFileCount() && budget > 0; ++i) {
        const VirtualDirectory::FileInfo* info = folder.GetFile(i);
        budget -= std::max(kOpenCost, info->method == 8 ? info->size : info->end - info->start);
        const std::string path = info->GetPath().GetFullPath().GetText();
        FILE* file = VirtualDirectory::OpenEntry(path.c_str(), "rb");
        if (!file)
            continue;
        char buffer[4096];
        while (VirtualDirectory::OpenFile::Read(buffer, 1, sizeof(buffer), file) > 0) {
        }
        VirtualDirectory::OpenFile::SeekFile(file, -1, 2);
        VirtualDirectory::OpenFile::Read(buffer, 1, 2, file);
        VirtualDirectory::OpenFile::CloseFile(file);
    }
    if (depth < 4) {
        for (int i = 0; i < folder.GetChildCount(); ++i)
            ReadEntries(*folder.GetChild(i), depth + 1, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    const std::string path = FuzzScratchFile::Write("pack.zip", data, size);
    if (path.empty())
        return 0;
    const std::string folder = FuzzScratchFile::Root() + "/docs";
    VirtualDirectory::Rebuild(Path(folder.c_str()));
    int64_t budget = kReadBudget;
    if (VirtualDirectory* archive = VirtualDirectory::FindDirectory(Path((folder + "/pack").c_str())))
        ReadEntries(*archive, 0, budget);
    VirtualDirectory::ReleaseGlobal();
    return 0;
}
