#pragma once
// Reading the table of contents of a ZIP or OBB archive and inflating its
// entries. Offsets are absolute positions in the physical file, so that an
// archive nested (stored) inside another one is read in place.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/ArchiveLeftOut.h"

namespace Tovra {
namespace FileIO {

struct ZipEntry {
    std::string name;       // "/" separators, as stored
    int64_t dataStart = 0;  // first byte of the stored data
    int64_t storedSize = 0;
    int64_t size = 0;  // size once inflated
    uint32_t crc = 0;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint16_t flags = 0;
};

struct ZipIndex {
    std::vector<ZipEntry> entries;
    std::vector<std::string> problems;  // one line for each stop in the table of contents
    ArchiveLeftOut leftOut;             // the entries it lists that cannot be served
    bool fromCentralDirectory = false;
    bool truncated = false;  // stopped at the caller's count of entries
    int64_t bytes = 0;       // the length of the archive's range
};

// Reads the archive held in [start, end) of the file; end < 0 means up to the
// end of the file. The central directory is used when the archive has a valid
// one; otherwise the local headers are read one after the other from start
// until a signature does not match. At most maxEntries entries are taken (none
// when it is 0, all when it is negative); truncated tells that more were there.
void ReadZipIndex(FILE* file, int64_t start, int64_t end, ZipIndex& out, int64_t maxEntries = -1);

// Reads and inflates one deflated entry; false on a read, inflate, size or
// CRC error.
bool InflateZipEntry(FILE* file, int64_t dataStart, int64_t storedSize, int64_t size, uint32_t crc,
                     std::vector<unsigned char>& out);

}  // namespace FileIO
}  // namespace Tovra
