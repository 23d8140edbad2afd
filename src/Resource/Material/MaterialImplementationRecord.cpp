/*
 * Copies one imported material description out of an archive as raw bytes, without building
 * objects from it. Load gives RecordWalker the archive and the byte vector; each read goes through
 * Raw, which appends what it consumed, and I32 and U16 decode their value from the end of that
 * vector. The versions, lengths, counts and presence flags found this way steer the walk to the
 * end of the record. The layout must stay in step with the Save methods of MaterialImplementation
 * and the types it nests.
 */
#include "Resource/Material/MaterialImplementationRecord.h"

#include <algorithm>
#include <cstring>

#include "Component/ArchiveFields.h"
#include "foundation/Archive.h"

namespace Tovra {
namespace Resource {

namespace {

const char* const kMaterialSource = "Object\\Fbx\\Base\\FbxMaterial";
const char* const kTextureSource = "Object\\Fbx\\Base\\FbxTexture";

// Reads through one record, copying every byte it reads.
class RecordWalker {
public:
    RecordWalker(FileIO::Archive& archive, std::vector<uint8_t>& target) : ar(archive), out(target) {}

    bool Raw(int32_t count) {
        if (count < 0)
            return false;
        uint8_t chunk[4096];
        // Reading in parts lets the vector grow only as bytes really arrive, so a huge damaged
        // count fails at the archive's end. A count of 10000 is read as 4096, 4096 and 1808.
        while (count > 0) {
            const int32_t part = std::min<int32_t>(count, sizeof chunk);
            if (!Component::ArchiveFields::ReadBytes(ar, chunk, part))
                return false;
            out.insert(out.end(), chunk, chunk + part);
            count -= part;
        }
        return true;
    }
    bool I32(int32_t& value) {
        if (!Raw(4))
            return false;
        // Raw has just appended these four bytes, so out holds at least four here; memcpy avoids
        // an unaligned read.
        std::memcpy(&value, &out[out.size() - 4], 4);
        return true;
    }
    bool U16(uint16_t& value) {
        if (!Raw(2))
            return false;
        std::memcpy(&value, &out[out.size() - 2], 2);
        return true;
    }
    bool Text() {
        int32_t length = 0;
        // One byte follows the characters, so a length of 3 consumes 4 more bytes. 0x7FFFFFFF is
        // refused because length + 1 would overflow.
        return I32(length) && length >= 0 && length < 0x7FFFFFFF && Raw(length + 1);
    }
    bool TextList() {
        // These two bytes are kept in the copy but not checked.
        uint16_t ignored = 0;
        int32_t count = 0;
        if (!U16(ignored) || !I32(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!Text())
                return false;
        }
        return true;
    }
    // An i32 version checked against 1; body() reads the rest when it is above 0.
    template <class Body>
    bool Versioned(int line, const char* source, Body body) {
        int32_t version = 0;
        if (!I32(version) || !ar.CheckVersion(version, 1, line, source))
            return false;
        return version <= 0 || body();
    }
    // Walks a 16-bit list version, a count, then a four-byte presence flag per element; entry()
    // runs only for a nonzero flag, so an absent element takes four bytes. List version 0 ends the
    // list before its count.
    template <class Entry>
    bool OwnedList(Entry entry) {
        uint16_t listVersion = 0;
        if (!U16(listVersion))
            return false;
        if (listVersion == 0)
            return true;
        int32_t count = 0;
        if (!I32(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t present = 0;
            if (!I32(present))
                return false;
            if (present != 0 && !entry())
                return false;
        }
        return true;
    }

    bool TextureInfo() {
        return Versioned(78, kTextureSource, [this] {
            // The last group adds up to 97 bytes.
            return Text() && Raw(4) && Text() && Raw(8 + 8 + 1 + 16 + 4 + 4 * 8 + 3 * 4 + 8 + 2 * 4);
        });
    }
    bool FbxTexture() {
        return Versioned(143, kTextureSource,
                         [this] { return Raw(8) && OwnedList([this] { return TextureInfo(); }) && Text(); });
    }
    bool TypedTexture() {
        return Versioned(198, kTextureSource,
                         [this] { return Raw(8) && Text() && OwnedList([this] { return FbxTexture(); }); });
    }
    bool Entry() {
        return Versioned(137, kMaterialSource, [this] {
            // The fixed groups are 17 bytes (value1, flag, value2, wide) and 100 bytes (three
            // vectors and the matrix).
            return Text() && Text() && Raw(4 + 1 + 4 + 8) && Text() && Raw(8 + 12 + 16 + 64) && TextList() &&
                   TextList() && TextList();
        });
    }
    bool EntryList() {
        uint16_t version = 0;
        if (!U16(version) || !ar.CheckVersion(version, 1, 339, kMaterialSource))
            return false;
        return version == 0 || (Text() && OwnedList([this] { return Entry(); }));
    }
    bool Implementation() {
        return Versioned(509, kMaterialSource, [this] {
            return Raw(4) && Text() && Raw(4) && EntryList() &&
                   Versioned(216, kMaterialSource, [this] { return Raw(4 * 16 + 3 * 8); }) &&
                   Versioned(276, kMaterialSource, [this] { return Raw(3 * 16 + 8); }) && Text() &&
                   OwnedList([this] { return TypedTexture(); });
        });
    }

private:
    FileIO::Archive& ar;
    std::vector<uint8_t>& out;
};

}  // namespace

bool MaterialImplementationRecord::Load(FileIO::Archive& ar) {
    bytes.clear();
    RecordWalker walker(ar, bytes);
    if (!walker.Implementation()) {
        // Dropping the partial copy keeps Save from writing a truncated record.
        bytes.clear();
        return false;
    }
    return true;
}

void MaterialImplementationRecord::Save(FileIO::Archive& ar) const {
    // An empty record writes nothing at all, not even a version.
    if (!bytes.empty())
        Component::ArchiveFields::WriteBytes(ar, bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace Resource
}  // namespace Tovra
