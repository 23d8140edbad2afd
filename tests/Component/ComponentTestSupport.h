#pragma once

#include "support/Bytes.h"
#include "Component/TypeBase.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/Timer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ComponentTest {

using TestBytes::Bytes;

// A clock the test moves by hand.
class FakeClock : public Tovra::Time::Timer {
public:
    double GetTime() override { return now; }
    double now = 0.0;
};

// Everything written into a memory file, read back from its start.
inline Bytes ReadAll(Tovra::FileIO::MemFile& file) {
    Bytes bytes(static_cast<size_t>(file.GetSize()));
    file.Seek(0, 0);
    if (!bytes.empty()) {
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    return bytes;
}

template <class Saver>
Bytes Record(Saver save) {
    Tovra::FileIO::MemFile file;
    Tovra::FileIO::Archive ar(&file);
    save(ar);
    return ReadAll(file);
}

inline Bytes SaveValue(const Tovra::Component::TypeBase& value) {
    return Record([&](Tovra::FileIO::Archive& ar) { value.Save(ar); });
}

// Builds little-endian records by hand, for records the engine itself never writes.
class RecordBuilder {
public:
    RecordBuilder& U8(uint8_t v) { return Raw(&v, 1); }
    RecordBuilder& U16(uint16_t v) { return Raw(&v, 2); }
    RecordBuilder& I32(int32_t v) { return Raw(&v, 4); }
    RecordBuilder& U64(uint64_t v) { return Raw(&v, 8); }
    RecordBuilder& F32(float v) { return Raw(&v, 4); }
    RecordBuilder& Text(const char* text) {
        I32(static_cast<int32_t>(std::strlen(text)));
        return Raw(text, static_cast<int>(std::strlen(text)) + 1);
    }
    RecordBuilder& Raw(const void* data, int count) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return *this;
    }
    Bytes bytes;
};

// A memory file holding the bytes, positioned at its start.
inline void Fill(Tovra::FileIO::MemFile& file, const Bytes& bytes) {
    if (!bytes.empty()) {
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    file.Seek(0, 0);
}

}  // namespace ComponentTest
