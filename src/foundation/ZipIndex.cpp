/*
 * Lists the entries of a ZIP archive lying in a byte range of a file, and inflates single entries
 * into memory. ReadZipIndex looks for the central directory from the end of the range backwards,
 * and walks the local headers from the front only if none is accepted. Offsets inside the archive
 * count from start, while the dataStart of a listed entry is a position in the physical file,
 * ready for InflateZipEntry. Reads go through ReadAt, which seeks first, so no step depends on
 * where an earlier one left the file.
 */
#include "foundation/ZipIndex.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Tovra {
namespace FileIO {

namespace {

// The signatures as U32 returns them: 0x04034b50 lies in the file as the bytes 50 4B 03 04.
const uint32_t kLocalSignature = 0x04034b50;
const uint32_t kCentralSignature = 0x02014b50;
const uint32_t kEndSignature = 0x06054b50;
// Sizes of the fixed parts only; names, extra fields and comments follow them with lengths of
// their own.
const int64_t kLocalHeaderSize = 30;
const int64_t kCentralHeaderSize = 46;
const int64_t kEndRecordSize = 22;
const int64_t kDeflateMaxRatio = 1032;
const size_t kInflateFirstBlock = 64 * 1024;

// ZIP numbers are little-endian. Putting them together byte by byte works on any host and at any
// alignment: 34 12 gives 0x1234.
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A short read counts as failure, so callers never look at a partly filled buffer.
bool ReadAt(FILE* f, int64_t offset, void* buffer, size_t n) {
    if (offset < 0 || fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return false;
    }
    return fread(buffer, 1, n, f) == n;
}

int64_t FileEnd(FILE* f) {
    if (fseeko(f, 0, SEEK_END) != 0) {
        return -1;
    }
    return static_cast<int64_t>(ftello(f));
}

// The local header at offset: its data start, or -1.
int64_t LocalDataStart(FILE* f, int64_t offset, int64_t end) {
    unsigned char h[kLocalHeaderSize];
    if (offset + kLocalHeaderSize > end || !ReadAt(f, offset, h, sizeof h) || U32(h) != kLocalSignature) {
        return -1;
    }
    // The local header has its own name and extra lengths, which may differ from those in the
    // central directory, so the data start must come from here. A header at 100 with a name of 8
    // and no extra field puts the data at 138.
    int64_t data = offset + kLocalHeaderSize + U16(h + 26) + U16(h + 28);
    return data <= end ? data : -1;
}

// Returns true once a directory is accepted, even if some of its entries are left out. False means
// that nothing was added to out, so the caller can start a scan with it as it is.
bool ReadCentralDirectory(FILE* f, int64_t start, int64_t end, int64_t maxEntries, ZipIndex& out) {
    int64_t length = end - start;
    if (length < kEndRecordSize) {
        return false;
    }
    // The end record sits in the last 22 + 65535 bytes (its comment is at most 65535 long).
    int64_t tailStart = std::max(start, end - kEndRecordSize - 65535);
    std::vector<unsigned char> tail(static_cast<size_t>(end - tailStart));
    if (!ReadAt(f, tailStart, tail.data(), tail.size())) {
        return false;
    }
    // Goes backwards so that the last fitting record wins. The signature bytes can also turn up in
    // a comment or in data, so a candidate that fails a check is passed over, not treated as an
    // error.
    for (int64_t i = static_cast<int64_t>(tail.size()) - kEndRecordSize; i >= 0; --i) {
        const unsigned char* e = tail.data() + i;
        if (U32(e) != kEndSignature) {
            continue;
        }
        int64_t endPos = tailStart + i;
        uint16_t count = U16(e + 10);
        int64_t dirSize = U32(e + 12);
        int64_t dirOffset = U32(e + 16);
        // The record's comment must fit before end, and the directory must lie wholly before the
        // record. This also bounds dirSize before a buffer of that size is made.
        if (endPos + kEndRecordSize + U16(e + 20) > end || dirOffset + dirSize > endPos - start) {
            continue;
        }
        // The signature first: a tail of false end records must not read the file once each.
        unsigned char first[4];
        // A count of 0 skips these checks: an archive without entries has no directory header to
        // look at.
        if (count > 0 &&
            (dirSize < kCentralHeaderSize || !ReadAt(f, start + dirOffset, first, sizeof first) ||
             U32(first) != kCentralSignature)) {
            continue;
        }
        std::vector<unsigned char> dir(static_cast<size_t>(dirSize));
        if (dirSize > 0 && !ReadAt(f, start + dirOffset, dir.data(), dir.size())) {
            continue;
        }
        if (count > 0 && (dirSize < kCentralHeaderSize || U32(dir.data()) != kCentralSignature)) {
            continue;
        }
        int64_t pos = 0;
        for (uint16_t k = 0; k < count; ++k) {
            // Only entries kept in out count towards the limit, and a negative limit means none.
            // The flag is set only when a further record was still due.
            if (maxEntries >= 0 && static_cast<int64_t>(out.entries.size()) >= maxEntries) {
                out.truncated = true;
                break;
            }
            if (pos + kCentralHeaderSize > dirSize || U32(dir.data() + pos) != kCentralSignature) {
                out.problems.push_back("central directory ends early");
                break;
            }
            const unsigned char* h = dir.data() + pos;
            int64_t nameLength = U16(h + 28);
            // Name, extra field and comment all vary in length, so the next record is found only
            // by adding up the three.
            int64_t recordSize = kCentralHeaderSize + nameLength + U16(h + 30) + U16(h + 32);
            if (pos + recordSize > dirSize) {
                out.problems.push_back("central directory ends early");
                break;
            }
            ZipEntry entry;
            entry.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize),
                              static_cast<size_t>(nameLength));
            entry.flags = U16(h + 8);
            entry.method = U16(h + 10);
            entry.crc = U32(h + 16);
            entry.storedSize = U32(h + 20);
            entry.size = U32(h + 24);
            int64_t localOffset = U32(h + 42);
            // Moves on before the checks below, because their continue would otherwise read the
            // same record again.
            pos += recordSize;
            // All ones in a 32-bit field says that the real value is in a ZIP64 extra field, which
            // is not read here; the entry is reported instead.
            if (entry.storedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || localOffset == 0xFFFFFFFF) {
                out.leftOut.Add(ArchiveLeftOut::kNeedsZip64, entry.name);
                continue;
            }
            entry.dataStart = LocalDataStart(f, start + localOffset, end);
            // The stored bytes must end inside the range too, so a listed entry can be read
            // without leaving the archive.
            if (entry.dataStart < 0 || entry.dataStart + entry.storedSize > end) {
                out.leftOut.Add(ArchiveLeftOut::kOutsideArchive, entry.name);
                continue;
            }
            out.entries.push_back(std::move(entry));
        }
        // A directory that broke off early is still accepted with the entries read so far, and no
        // local scan follows.
        out.fromCentralDirectory = true;
        return true;
    }
    return false;
}

// Each header must directly follow the data of the entry before it. The walk ends at the first
// other signature, which in a complete archive is where the central directory begins.
void ScanLocalHeaders(FILE* f, int64_t start, int64_t end, int64_t maxEntries, ZipIndex& out) {
    int64_t pos = start;
    unsigned char h[kLocalHeaderSize];
    while (pos + kLocalHeaderSize <= end && ReadAt(f, pos, h, sizeof h) && U32(h) == kLocalSignature) {
        if (maxEntries >= 0 && static_cast<int64_t>(out.entries.size()) >= maxEntries) {
            out.truncated = true;
            break;
        }
        ZipEntry entry;
        entry.flags = U16(h + 6);
        entry.method = U16(h + 8);
        entry.crc = U32(h + 14);
        entry.storedSize = U32(h + 18);
        entry.size = U32(h + 22);
        int64_t nameLength = U16(h + 26);
        int64_t extraLength = U16(h + 28);
        std::vector<char> name(static_cast<size_t>(nameLength));
        if (pos + kLocalHeaderSize + nameLength > end ||
            (nameLength > 0 && !ReadAt(f, pos + kLocalHeaderSize, name.data(), name.size()))) {
            break;
        }
        entry.name.assign(name.begin(), name.end());
        entry.dataStart = pos + kLocalHeaderSize + nameLength + extraLength;
        if ((entry.flags & 0x8) && entry.storedSize == 0) {
            // Sizes follow the data in a descriptor: without a central directory
            // there is no way to find where the data ends.
            out.problems.push_back("entry " + entry.name + " has its sizes after the data, scan stopped");
            break;
        }
        if (entry.dataStart + entry.storedSize > end) {
            out.problems.push_back("entry " + entry.name + " runs past the end of the archive, scan stopped");
            break;
        }
        // The next header is expected right behind the data: a header at 0 with a name of 5, no
        // extra field and 20 stored bytes has its data at 35 and its successor at 55.
        pos = entry.dataStart + entry.storedSize;
        out.entries.push_back(std::move(entry));
    }
}

}  // namespace

// Always resets out first, so a null file or a negative start leaves an empty index. A negative
// end, or one past the file, means the end of the file.
void ReadZipIndex(FILE* file, int64_t start, int64_t end, ZipIndex& out, int64_t maxEntries) {
    out = ZipIndex();
    if (!file || start < 0) {
        return;
    }
    int64_t fileEnd = FileEnd(file);
    if (fileEnd < 0) {
        return;
    }
    if (end < 0 || end > fileEnd) {
        end = fileEnd;
    }
    out.bytes = end > start ? end - start : 0;
    if (!ReadCentralDirectory(file, start, end, maxEntries, out)) {
        ScanLocalHeaders(file, start, end, maxEntries, out);
    }
}

// Succeeds only if the stream reaches its own end, gives exactly size bytes and matches crc. The
// archive stays open and belongs to the caller.
bool InflateZipEntry(FILE* file, int64_t dataStart, int64_t storedSize, int64_t size, uint32_t crc,
                     std::vector<unsigned char>& out) {
    out.clear();
    // The upper bound keeps size within the uInt counts that zlib takes below.
    if (storedSize < 0 || size < 0 || size > 0x7FFFFFFF) {
        return false;
    }
    // Deflate gives at most 1032 bytes a stored byte, and a stream takes at least 2 bytes: a
    // stated size beyond that is false, and nothing is allocated for it.
    if (size > storedSize * kDeflateMaxRatio || (size > 0 && storedSize < 2)) {
        return false;
    }
    std::vector<unsigned char> packed(static_cast<size_t>(storedSize));
    if (storedSize > 0 && !ReadAt(file, dataStart, packed.data(), packed.size())) {
        return false;
    }
    z_stream z;
    memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or checksum
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return false;
    }
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(packed.size());
    // The output grows with what inflates, up to the stated size: a stated size the data does
    // not fill costs no more than the data gives.
    int rc = Z_OK;
    size_t produced = 0;
    unsigned char spare = 0;
    while (rc == Z_OK) {
        // Grows only when the buffer is full and still below size. For a size of 100000 it is
        // 65536 bytes first, then 100000.
        if (produced == out.size() && out.size() < static_cast<size_t>(size)) {
            const size_t grown = std::max(out.size() * 2, kInflateFirstBlock);
            out.resize(std::min(grown, static_cast<size_t>(size)));
        }
        // Set anew on each pass, as resize may have moved the buffer. Once size bytes are out, the
        // spare byte gives inflate room to go on to the end of the stream; if it gets filled,
        // produced exceeds size and the entry is refused.
        z.next_out = produced < out.size() ? out.data() + produced : &spare;
        z.avail_out = static_cast<uInt>(produced < out.size() ? out.size() - produced : 1);
        const uLong before = z.total_out;
        rc = inflate(&z, Z_NO_FLUSH);
        produced += static_cast<size_t>(z.total_out - before);
        if (produced > static_cast<size_t>(size) ||
            (rc == Z_OK && z.avail_in == 0 && z.total_out == before)) {
            break;  // more than stated, or input ended without the stream's end
        }
    }
    // Worked out before inflateEnd, which has to run on success and failure alike to free zlib's
    // state.
    const bool ok = rc == Z_STREAM_END && produced == static_cast<size_t>(size);
    inflateEnd(&z);
    if (!ok) {
        out.clear();
        return false;
    }
    // The start value of the checksum, which is 0; an empty entry therefore needs a crc of 0.
    uLong sum = crc32(0L, Z_NULL, 0);
    if (size > 0) {
        sum = crc32(sum, out.data(), static_cast<uInt>(size));
    }
    return static_cast<uint32_t>(sum) == crc;
}

}  // namespace FileIO
}  // namespace Tovra
