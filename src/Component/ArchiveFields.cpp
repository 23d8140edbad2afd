/*
 * Turns fixed-width fields and length-prefixed texts into raw archive bytes and back. The typed
 * readers and writers pass the address and size of their value to ReadBytes and WriteBytes, so the
 * count checks sit in those two. Nothing marks a field's type or width in the archive: a reader
 * has to ask for the same widths in the same order as the writer.
 */
#include "Component/ArchiveFields.h"

#include "foundation/Archive.h"
#include "foundation/WideString.h"

#include <cstring>

namespace Tovra {
namespace Component {
namespace ArchiveFields {

using FileIO::Archive;

// The engine runs on little-endian machines only, so the archive's byte order is the memory order.

bool ReadBytes(Archive& ar, void* data, int count) {
    // A count of zero succeeds without touching the archive; a negative one fails.
    if (count <= 0) {
        return count == 0;
    }
    return ar.Read(data, count) == count;
}

void WriteBytes(Archive& ar, const void* data, int count) {
    if (count > 0) {
        ar.Write(data, count);
    }
}

bool ReadU8(Archive& ar, uint8_t& value) {
    return ReadBytes(ar, &value, 1);
}
bool ReadU16(Archive& ar, uint16_t& value) {
    return ReadBytes(ar, &value, 2);
}
bool ReadI32(Archive& ar, int32_t& value) {
    return ReadBytes(ar, &value, 4);
}
bool ReadU64(Archive& ar, uint64_t& value) {
    return ReadBytes(ar, &value, 8);
}
void WriteU8(Archive& ar, uint8_t value) {
    WriteBytes(ar, &value, 1);
}
void WriteU16(Archive& ar, uint16_t value) {
    WriteBytes(ar, &value, 2);
}
void WriteI32(Archive& ar, int32_t value) {
    WriteBytes(ar, &value, 4);
}
void WriteU64(Archive& ar, uint64_t value) {
    WriteBytes(ar, &value, 8);
}

void WriteText(Archive& ar, const char* text) {
    if (text == nullptr) {
        text = "";
    }
    // The length leaves out the terminator: "abc" stores 3 and then 4 bytes, and null stores 0 and
    // one zero byte.
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    WriteI32(ar, n);
    WriteBytes(ar, text, n + 1);
}

void WriteWideText(Archive& ar, const BasicType::WideString& text) {
    const int32_t n = text.GetLength();
    WriteI32(ar, n);
    // Two bytes per unit, terminator included: length 2 gives 6 bytes.
    WriteBytes(ar, text.GetText(), 2 * (n + 1));
}

bool Skip(Archive& ar, int32_t count) {
    if (count < 0) {
        return false;
    }
    char buffer[4096];
    while (count > 0) {
        // Skipping 10000 bytes reads 4096, 4096 and 1808.
        const int chunk =
            count < static_cast<int32_t>(sizeof buffer) ? count : static_cast<int>(sizeof buffer);
        if (ar.Read(buffer, chunk) != chunk) {
            return false;
        }
        count -= chunk;
    }
    return true;
}

uint64_t GetIdOffset(const Archive& ar) {
    return static_cast<uint64_t>(ar.GetIdOffset());
}

}  // namespace ArchiveFields
}  // namespace Component
}  // namespace Tovra
