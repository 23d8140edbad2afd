#include "foundation/ArchiveIndexBudget.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/FileLog.h"
#include "foundation/VirtualDirectory.h"

namespace Tovra {
namespace FileIO {

namespace {

// A block of the heap: the bytes asked for and a size word, in steps of 16, at least 32.
int64_t HeapBlock(int64_t bytes) {
    return std::max<int64_t>(32, (bytes + 8 + 15) / 16 * 16);
}

// A copy of a text in the engine's String (on the heap, its capacity in steps of 8) and in a
// std::string (a short one inside the object).
int64_t EngineText(size_t length) {
    return HeapBlock(int64_t(length + 8) / 8 * 8);
}
int64_t StdText(size_t length) {
    return length < sizeof(std::string) / 2 ? 0 : HeapBlock(int64_t(length) + 1);
}

// A place in a folder's list and its map by name: the map's node (its next link, name, index and
// cached hash) and the name's text; a bucket and a list slot, both grown by doubling.
int64_t KeyedPlace(size_t nameLength) {
    const int64_t node = 2 * sizeof(void*) + sizeof(std::pair<const std::string, size_t>);
    return HeapBlock(node) + StdText(nameLength) + 2 * 2 * int64_t(sizeof(void*));
}

// A folder's first child or file: the map's first bucket table (13 buckets) and the list's
// first slot.
const int64_t kFirstPlace = HeapBlock(13 * sizeof(void*)) + HeapBlock(sizeof(void*));

}  // namespace

ArchiveIndexBudget::ArchiveIndexBudget(const std::string& file, int64_t bytes)
    : archive(file),
      allowed(std::max(kLeastBytes, kBytesPerArchiveByte * std::max<int64_t>(bytes, 0))),
      entryAllowance(EntryAllowance(file.size())),
      entriesAllowedFor(std::max<int64_t>(bytes, 0) / kLeastEntryBytes) {}

int64_t ArchiveIndexBudget::FolderCost(size_t pathLength, size_t nameLength, size_t physicalPathLength) {
    // The folder keeps its path, its path's OS form, the physical file's path and the first
    // places of its two lists; its parent keys it by its name.
    return HeapBlock(sizeof(VirtualDirectory)) + EngineText(pathLength) + StdText(pathLength) +
           StdText(physicalPathLength) + 2 * kFirstPlace + KeyedPlace(nameLength);
}

int64_t ArchiveIndexBudget::EntryAllowance(size_t archivePathLength) {
    // The folder's path is the archive's without its extension and one more part; the file's
    // one more again. Longer names pay for their length from the byte multiple: each of their
    // bytes is in the archive at least once.
    return FolderCost(archivePathLength + 2, 1, archivePathLength) + FileCost(archivePathLength + 4, 1);
}

void ArchiveIndexBudget::AllowEntry() {
    if (entriesAllowedFor > 0) {
        --entriesAllowedFor;
        allowed += entryAllowance;
    }
}

bool ArchiveIndexBudget::ChargeFolder(size_t pathLength, size_t nameLength, size_t physicalPathLength) {
    return Charge(FolderCost(pathLength, nameLength, physicalPathLength));
}

bool ArchiveIndexBudget::ChargeFile(size_t pathLength, size_t nameLength) {
    return Charge(FileCost(pathLength, nameLength));
}

int64_t ArchiveIndexBudget::FileCost(size_t pathLength, size_t nameLength) {
    return HeapBlock(sizeof(VirtualDirectory::FileInfo)) + EngineText(pathLength) + KeyedPlace(nameLength);
}

int64_t ArchiveIndexBudget::EntriesThatFit() const {
    // Each entry is at least a file of a one-character name.
    return stopped ? 0 : (allowed - kept) / FileCost(1, 1);
}

void ArchiveIndexBudget::Stop() {
    if (stopped) {
        return;
    }
    stopped = true;
    LogFileProblem(
        "Archive %s needs more memory for its index, nested archives included, than its size allows "
        "(%lld bytes); the rest left out",
        archive.c_str(), static_cast<long long>(allowed));
}

bool ArchiveIndexBudget::Charge(int64_t bytes) {
    if (!stopped && bytes <= allowed - kept) {
        kept += bytes;
        return true;
    }
    Stop();
    return false;
}

}  // namespace FileIO
}  // namespace Tovra
