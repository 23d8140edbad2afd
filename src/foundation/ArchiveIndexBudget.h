#pragma once
// What the index of one archive found in the project may keep in memory, its nested archives
// and their folders included: a small multiple of the archive's bytes, and for each entry the
// archive lists what a folder holding that one file keeps beside it. Every folder and file is
// charged what it keeps (its object, its place in its folder and each copy of its path), since a
// name of many parts opens a folder for each part and keeps a longer path for each: an archive of
// small files, each in a folder of its own, fits, while names of many parts pay for their parts
// from the byte multiple.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/ArchiveLeftOut.h"

namespace Tovra {
namespace FileIO {

class ArchiveIndexBudget {
public:
    // What the index may keep for each byte of the archive, and for any archive at least.
    static constexpr int64_t kBytesPerArchiveByte = 8;
    static constexpr int64_t kLeastBytes = int64_t(64) << 10;
    // The fewest bytes an entry takes in an archive (a local header and a one-character name):
    // entries nested archives list again in the same bytes bring no more allowance than that.
    static constexpr int64_t kLeastEntryBytes = 31;

    // archive: the physical file, named in the line when the index stops; bytes: its length.
    ArchiveIndexBudget(const std::string& archive, int64_t bytes);

    // False when the folder or file does not fit: the index stops there, said once, and from
    // then on nothing fits. name: the part of the path after its folder's.
    bool ChargeFolder(size_t pathLength, size_t nameLength, size_t physicalPathLength);
    bool ChargeFile(size_t pathLength, size_t nameLength);
    // Adds the allowance of one entry the archive lists.
    void AllowEntry();
    // What an entry listed by the archive of this physical path may keep on top of the byte
    // multiple: a folder beside the archive and its one file, each of a one-character name.
    static int64_t EntryAllowance(size_t archivePathLength);
    // Stops the index where a table of contents was cut short.
    void Stop();
    bool Stopped() const { return stopped; }
    // How many entries a nested archive's table of contents may still list.
    int64_t EntriesThatFit() const;

    // Entries left out because their bytes overlap another entry's.
    void LeaveOutOverlap() { ++overlapsLeftOut; }
    int64_t OverlapsLeftOut() const { return overlapsLeftOut; }
    // Entries refused for what they are, said once for each reason when the index is done.
    ArchiveLeftOut& LeftOut() { return leftOut; }

private:
    static int64_t FolderCost(size_t pathLength, size_t nameLength, size_t physicalPathLength);
    static int64_t FileCost(size_t pathLength, size_t nameLength);
    bool Charge(int64_t bytes);

    std::string archive;
    int64_t allowed;
    int64_t entryAllowance;
    int64_t entriesAllowedFor;
    int64_t kept = 0;
    bool stopped = false;
    int64_t overlapsLeftOut = 0;
    ArchiveLeftOut leftOut;
};

}  // namespace FileIO
}  // namespace Tovra
