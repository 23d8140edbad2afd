#pragma once
// Byte-level helpers for record tests: hand-built records, loading from bytes, version messages.
#include "support/Bytes.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Archive.h"
#include "foundation/FileBase.h"
#include "foundation/MemFile.h"

namespace FbxTest {

using TestBytes::Bytes;

// Little-endian records built by hand.
struct Record {
    Bytes data;
    Record& Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    Record& U8(uint8_t v) { return Raw(&v, 1); }
    Record& U16(uint16_t v) { return Raw(&v, 2); }
    Record& I32(int32_t v) { return Raw(&v, 4); }
    Record& F32(float v) { return Raw(&v, 4); }
    Record& F64(double v) { return Raw(&v, 8); }
    Record& F32s(std::initializer_list<float> values) {
        for (float v : values)
            F32(v);
        return *this;
    }
    Record& Zeros(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    Record& Text(const std::string& t) {
        I32(static_cast<int32_t>(t.size()));
        Raw(t.data(), t.size());
        return U8(0);
    }
    Record& Append(const Bytes& other) { return Raw(other.data(), other.size()); }
};

// A read-only file over bytes: no large blocks, so loops over many cuts stay cheap.
class ByteFile : public Tovra::FileIO::FileBase {
public:
    explicit ByteFile(const Bytes& source) : bytes(source) {}
    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = static_cast<int64_t>(bytes.size()); }
    void Rewind() override { position = 0; }
    int64_t GetSize() override { return static_cast<int64_t>(bytes.size()); }
    int32_t Read(void* buffer, int32_t count) override {
        const int64_t left = static_cast<int64_t>(bytes.size()) - position;
        const int32_t n = count < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(count, left));
        if (n > 0)
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
        position += n;
        return n;
    }
    int64_t position = 0;

private:
    const Bytes& bytes;
};

template <class T>
Bytes Save(T&& object) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive ar(&memory);
    object.Save(ar);
    Bytes out(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    if (!out.empty())
        memory.Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// Loads the bytes; error receives the archive's version message, consumed the bytes read.
template <class T>
bool Load(T& object, const Bytes& bytes, std::string* error = nullptr, int64_t* consumed = nullptr) {
    ByteFile file(bytes);
    Tovra::FileIO::Archive ar(&file);
    const bool ok = object.Load(ar);
    if (error)
        *error = ar.GetErrorText().GetText();
    if (consumed)
        *consumed = file.position;
    return ok;
}

// The message of a version check that refused a record.
inline std::string VersionMessage(int stored, int current, const char* source, int line) {
    return "Get Latest Engine for Read Object Version " + std::to_string(stored) + "(current " +
           std::to_string(current) + ")\r\nProgram " + source + " Line " + std::to_string(line);
}

// Replaces the leading i32 version of the record whose bytes occur once in file.
inline bool BumpVersion(Bytes& file, const Bytes& record, int32_t version) {
    auto at = std::search(file.begin(), file.end(), record.begin(), record.end());
    if (at == file.end() || std::search(at + 1, file.end(), record.begin(), record.end()) != file.end())
        return false;
    std::memcpy(&*at, &version, 4);
    return true;
}

inline void SetI32(Bytes& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

}  // namespace FbxTest
