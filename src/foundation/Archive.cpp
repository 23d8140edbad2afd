/*
 * Moves numbers and texts as raw bytes between memory and a borrowed FileBase. Typed readers go
 * through ReadExact, which calls the virtual Read and turns a short read into false; the writers
 * go through Write and report nothing. Fields carry no tags, so they must be read in the order and
 * types they were written. Both directions advance byteCount, on which GetBytesLeft relies.
 */
#include "foundation/Archive.h"

#include <cstring>
#include <vector>

#include "foundation/FileBase.h"
#include "foundation/InternString.h"
#include "foundation/OwnPaths.h"
#include "foundation/Path.h"
#include "foundation/WideString.h"

// Numbers are copied as they lie in memory, with no byte swapping, so a big-endian host would read
// them reversed.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the archive stores values in the host's little-endian order");

namespace Tovra {
namespace FileIO {

namespace {
// Texts up to this size are read into a stack buffer without asking the file
// for its size; a short read still fails them.
const int32_t kSmallText = 256;
// Above this the stored length is checked against the rest of the file before
// anything is allocated.
const int32_t kCheckedText = 65536;
}  // namespace

Archive::Archive(FileBase* f) : file(f) {}

Archive::~Archive() {
    ReleaseOwnPaths(ownPaths);
}

void Archive::Close() {
    if (file) {
        file->Close();
    }
}

// byteCount moves by the count asked for, even when fewer bytes arrive or there is no file.
int32_t Archive::Read(void* buffer, int32_t count) {
    byteCount += count;
    return file ? file->Read(buffer, count) : 0;
}

void Archive::Write(const void* data, int32_t count) {
    byteCount += count;
    if (file) {
        file->Write(data, count);
    }
}

bool Archive::ReadExact(void* buffer, int32_t count) {
    return Read(buffer, count) == count;
}

// Asks the file on each call, unlike GetBytesLeft, so the text readers use it only for long texts.
int64_t Archive::Remaining() {
    if (!file) {
        return 0;
    }
    return file->GetSize() - file->Tell();
}

// The end is stored in byteCount's units: with size 100, position 20 and byteCount 5 it is 85, and
// after 30 more bytes 85 - 35 leaves 50. A short read counts in full and can push byteCount past
// the end, hence the floor at zero.
int64_t Archive::GetBytesLeft() {
    if (!file) {
        return 0;
    }
    if (!remainingKnown) {
        remaining = file->GetSize() - file->Tell() + byteCount;
        remainingKnown = true;
    }
    const int64_t left = remaining - byteCount;
    return left > 0 ? left : 0;
}

// A reader at version 5 accepts stored versions up to 5 and refuses 6.
bool Archive::CheckVersion(int stored, int current, int line, const char* sourceFile) {
    if (current >= stored) {
        return true;
    }
    // The first failure of a load is its cause; later ones follow from it.
    if (errorText.IsNotEmpty()) {
        return false;
    }
    errorText.Format("Get Latest Engine for Read Object Version %d(current %d)\r\nProgram %s Line %d", stored,
                     current, sourceFile ? sourceFile : "", line);
    return false;
}

bool Archive::ReadString(BasicType::String& out) {
    int32_t n = 0;
    // 0x7FFFFFFF is refused because n + 1, with the terminator, would overflow.
    if (!ReadExact(&n, 4) || n < 0 || n == 0x7FFFFFFF) {
        return false;
    }
    return ReadString(out, n);
}

bool Archive::ReadString(BasicType::String& out, int32_t n) {
    if (n >= kCheckedText && n + 1 > Remaining()) {
        return false;
    }
    char small[kSmallText + 1];
    std::vector<char> large;
    char* buffer = small;
    // A text of 255 bytes plus its terminator fits the stack buffer; 256 and up go to the heap.
    if (n >= kSmallText) {
        large.resize(static_cast<size_t>(n) + 1);
        buffer = large.data();
    }
    if (!ReadExact(buffer, n + 1)) {
        return false;
    }
    // Whatever byte was stored last, the text ends here.
    buffer[n] = 0;
    out.AssignText(buffer);
    return true;
}

bool Archive::ReadWideString(BasicType::WideString& out) {
    int32_t n = 0;
    // The bound keeps 2 * n + 2 within int32: the largest n, 0x3FFFFFFE, gives 0x7FFFFFFE bytes.
    if (!ReadExact(&n, 4) || n < 0 || n >= 0x3FFFFFFF) {
        return false;
    }
    int32_t bytes = 2 * n + 2;
    if (bytes >= kCheckedText && bytes > Remaining()) {
        return false;
    }
    std::vector<char16_t> units(static_cast<size_t>(n) + 1);
    if (!ReadExact(units.data(), bytes)) {
        return false;
    }
    units[n] = 0;
    out.AssignWide(units.data());
    return true;
}

bool Archive::ReadInternString(BasicType::InternString& out) {
    ArchiveName text;
    if (!ReadName(text)) {
        return false;
    }
    out = BasicType::InternString(text.GetText());
    return true;
}

bool Archive::ReadName(ArchiveName& out) {
    int32_t n = 0;
    if (!ReadExact(&n, 4) || n < 0 || n == 0x7FFFFFFF) {
        return false;
    }
    // 255 characters plus the terminator just fill the buffer; a longer name goes to longText.
    // Either way text points into out, so it is valid only while out lives.
    if (n > ArchiveName::kShortLength) {
        if (!ReadString(out.longText, n)) {
            return false;
        }
        out.text = out.longText.GetText();
        return true;
    }
    if (!ReadExact(out.buffer, n + 1)) {
        return false;
    }
    out.buffer[n] = 0;
    out.text = out.buffer;
    return true;
}

// This form stores no terminator, so exactly n bytes follow the length. A length of zero returns
// false and leaves out unchanged.
bool Archive::ReadStdString(std::string& out) {
    int32_t n = 0;
    if (!ReadExact(&n, 4) || n <= 0) {
        return false;
    }
    if (n >= kCheckedText && n > Remaining()) {
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(n));
    if (!ReadExact(buffer.data(), n)) {
        return false;
    }
    // Cut at the first zero byte, if there is one.
    out.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return true;
}

// The bytes "ab\r\ncd" give ab, then cd without a line end, then false. An empty line still
// returns true, since its newline was read.
bool Archive::ReadLine(BasicType::String& out) {
    out.Clear();
    std::string line;
    bool any = false;
    char c = 0;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') {
            break;
        }
        if (c != '\r') {
            line += c;
        }
    }
    out.AssignText(line.c_str());
    return any;
}

void Archive::WriteString(const BasicType::String& text) {
    WriteText(text.GetText());
}

// A null text is stored like an empty one, as five bytes; "abc" takes 4 + 3 + 1 = 8.
void Archive::WriteText(const char* text) {
    if (!text) {
        text = "";
    }
    int32_t n = static_cast<int32_t>(strlen(text));
    WriteInt32(n);
    Write(text, n + 1);
}

void Archive::WriteWideString(const BasicType::WideString& text) {
    int32_t n = text.GetLength();
    WriteInt32(n);
    Write(text.GetText(), 2 * n + 2);
}

void Archive::WriteInternString(const BasicType::InternString& name) {
    WriteText(name.GetText());
}

void Archive::WriteStdString(const std::string& text) {
    WriteInt32(static_cast<int32_t>(text.size()));
    Write(text.data(), static_cast<int32_t>(text.size()));
}

bool Archive::ReadBool(bool& value) {
    uint8_t byte = 0;
    if (!ReadExact(&byte, 1)) {
        return false;
    }
    value = byte != 0;
    return true;
}

bool Archive::ReadInt8(int8_t& value) {
    return ReadExact(&value, 1);
}
bool Archive::ReadUInt8(uint8_t& value) {
    return ReadExact(&value, 1);
}
bool Archive::ReadInt16(int16_t& value) {
    return ReadExact(&value, 2);
}
bool Archive::ReadUInt16(uint16_t& value) {
    return ReadExact(&value, 2);
}
bool Archive::ReadInt32(int32_t& value) {
    return ReadExact(&value, 4);
}
bool Archive::ReadUInt32(uint32_t& value) {
    return ReadExact(&value, 4);
}
bool Archive::ReadInt64(int64_t& value) {
    return ReadExact(&value, 8);
}
bool Archive::ReadUInt64(uint64_t& value) {
    return ReadExact(&value, 8);
}
bool Archive::ReadFloat(float& value) {
    return ReadExact(&value, 4);
}
bool Archive::ReadDouble(double& value) {
    return ReadExact(&value, 8);
}
// Three floats are 12 bytes; a negative count fails before anything is read.
bool Archive::ReadFloats(float* values, int count) {
    return count >= 0 && ReadExact(values, 4 * count);
}

void Archive::WriteBool(bool value) {
    uint8_t byte = value ? 1 : 0;
    Write(&byte, 1);
}

void Archive::WriteInt8(int8_t value) {
    Write(&value, 1);
}
void Archive::WriteUInt8(uint8_t value) {
    Write(&value, 1);
}
void Archive::WriteInt16(int16_t value) {
    Write(&value, 2);
}
void Archive::WriteUInt16(uint16_t value) {
    Write(&value, 2);
}
void Archive::WriteInt32(int32_t value) {
    Write(&value, 4);
}
void Archive::WriteUInt32(uint32_t value) {
    Write(&value, 4);
}
void Archive::WriteInt64(int64_t value) {
    Write(&value, 8);
}
void Archive::WriteUInt64(uint64_t value) {
    Write(&value, 8);
}
void Archive::WriteFloat(float value) {
    Write(&value, 4);
}
void Archive::WriteDouble(double value) {
    Write(&value, 8);
}
void Archive::WriteFloats(const float* values, int count) {
    Write(values, 4 * count);
}

Path Archive::GetPath() const {
    return file ? file->GetPath() : Path();
}

// Made on first use and kept until the destructor releases it, so a load that does not ask builds
// no paths.
HeldOwnPaths* Archive::GetOwnPaths() {
    if (!ownPaths) {
        ownPaths = new HeldOwnPaths;
        ownPaths->paths.path = GetPath();
        ownPaths->paths.folder = ownPaths->paths.path.GetFolder();
    }
    return ownPaths;
}

}  // namespace FileIO
}  // namespace Tovra
