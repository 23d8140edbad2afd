/*
 * Reads and writes the small building blocks of the converted-model records: versions, raw bytes,
 * list and array heads, and texts. The head readers pass their count through Fits, so a damaged
 * count is refused before a caller allocates for it. Each writer puts down its fields in the order
 * the matching reader takes them, so the two must be changed together.
 */
#include "Resource/ModelRecordIO.h"

#include "foundation/Debugger.h"

namespace Tovra {
namespace Resource {
namespace ModelRecordIO {

namespace {

bool Checked(Archive& ar, int stored, int current, int line, const char* source) {
    if (ar.CheckVersion(stored, current, line, source))
        return true;
    Debugger::Debugger::Instance()->LogFiltered(Debugger::LogMediaOpen, "%s", ar.GetErrorText().GetText());
    return false;
}

}  // namespace

// Version is 0 if the read fails, but holds the stored number if the check refuses it, so callers
// must go by the result.
bool ReadVersion(Archive& ar, int32_t& version, int current, int line, const char* source) {
    version = 0;
    return ReadI32(ar, version) && Checked(ar, version, current, line, source);
}

bool ReadVersion16(Archive& ar, uint16_t& version, int current, int line, const char* source) {
    version = 0;
    return ar.ReadUInt16(version) && Checked(ar, version, current, line, source);
}

int64_t BytesLeft(Archive& ar) {
    return ar.GetBytesLeft();
}

bool Fits(Archive& ar, int32_t count, int64_t elementSize) {
    // The product is taken in 64 bits and negative counts are refused first. With 10 bytes left, 3
    // elements of 4 bytes need 12 and do not fit.
    return count >= 0 && static_cast<int64_t>(count) * elementSize <= BytesLeft(ar);
}

bool ReadBytes(Archive& ar, void* data, int64_t count) {
    char* out = static_cast<char*>(data);
    while (count > 0) {
        // Read takes a 32-bit count, so larger blocks go in parts of at most 1 GiB; 2.5 GiB takes
        // three calls. A count of 0 reads nothing and succeeds.
        const int32_t part = count > 0x40000000 ? 0x40000000 : static_cast<int32_t>(count);
        if (ar.Read(out, part) != part)
            return false;
        out += part;
        count -= part;
    }
    return true;
}

void WriteBytes(Archive& ar, const void* data, int64_t count) {
    const char* in = static_cast<const char*>(data);
    while (count > 0) {
        const int32_t part = count > 0x40000000 ? 0x40000000 : static_cast<int32_t>(count);
        ar.Write(in, part);
        in += part;
        count -= part;
    }
}

bool ReadI32(Archive& ar, int32_t& value) {
    return ar.ReadInt32(value);
}

bool ReadU8(Archive& ar, uint8_t& value) {
    return ar.ReadUInt8(value);
}

bool ReadF32(Archive& ar, float& value) {
    return ar.ReadFloat(value);
}

bool ReadListHead(Archive& ar, int32_t& count) {
    count = 0;
    uint16_t listVersion = 0;
    if (!ar.ReadUInt16(listVersion))
        return false;
    // List version 0 has no count after it: the head ends here and the list is empty.
    if (listVersion == 0)
        return true;
    return ReadI32(ar, count) && Fits(ar, count, 4);
}

void WriteListHead(Archive& ar, int32_t count) {
    ar.WriteUInt16(1);
    ar.WriteInt32(count);
}

bool ReadArrayHead(Archive& ar, int32_t& count, int64_t elementSize) {
    count = 0;
    uint16_t ignored = 0;
    // Unlike in the list head, a leading 0 does not end the head; the count is read whatever the
    // first field holds. After a refused count the variable still holds it.
    return ar.ReadUInt16(ignored) && ReadI32(ar, count) && Fits(ar, count, elementSize);
}

void WriteArrayHead(Archive& ar, int32_t count) {
    ar.WriteUInt16(1);
    ar.WriteInt32(count);
}

bool ReadText(Archive& ar, BasicType::String& text) {
    return ar.ReadString(text);
}

void WriteText(Archive& ar, const BasicType::String& text) {
    ar.WriteString(text);
}

bool ReadStringList(Archive& ar, StringList& list) {
    list.Clear();
    int32_t count = 0;
    // A text takes at least its length and its zero byte.
    if (!ReadArrayHead(ar, count, 5))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        BasicType::String text;
        // Texts read before a failure stay in the list.
        if (!ReadText(ar, text))
            return false;
        list.Add(text);
    }
    return true;
}

void WriteStringList(Archive& ar, const StringList& list) {
    // Texts carry no present flags, so they use the array head that ReadStringList expects, not
    // the list head.
    WriteArrayHead(ar, list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i)
        WriteText(ar, list[i]);
}

}  // namespace ModelRecordIO
}  // namespace Resource
}  // namespace Tovra
