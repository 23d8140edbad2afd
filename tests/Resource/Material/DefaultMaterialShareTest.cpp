// A fresh material's record is skipped only when the archive holds exactly it; anything else is
// left unread for the material's own load.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Resource/Material/DefaultMaterialShare.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "support/RecordBytes.h"

namespace DefaultMaterialShareTest {

namespace Share = Tovra::Resource::DefaultMaterialShare;

// Builds the expected bytes by saving a newly constructed material, so the comparison follows the
// save format when it changes.
std::vector<uint8_t> FreshMaterialRecordBytes() {
    Tovra::Resource::MaterialFile fresh;
    return FbxTest::Save(fresh);
}

TEST(DefaultMaterialShareTest, WritesAFreshMaterialsRecord) {
    Tovra::FileIO::MemFile memory;
    {
        Tovra::FileIO::Archive ar(&memory);
        Share::WriteRecord(ar);
    }
    std::vector<uint8_t> written(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(written.data(), static_cast<int32_t>(written.size()));
    EXPECT_EQ(written, FreshMaterialRecordBytes());
}

TEST(DefaultMaterialShareTest, SkipsOnlyTheExactRecordAndOtherwiseReadsNothing) {
    const std::vector<uint8_t> fresh = FreshMaterialRecordBytes();
    // The cases below alter the first byte, alter the last byte or drop one, so the record must be
    // long enough for these to be different places.
    ASSERT_GT(fresh.size(), 8u);
    const uint32_t kMarker = 0x5A5A1234u;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Handed to SetIdOffset before the call. A nonzero offset must prevent the skip even when
        // the bytes match.
        int64_t idOffset;
        bool skipped;
    };
    std::vector<Case> cases;
    cases.push_back({"the fresh record", fresh, 0, true});
    std::vector<uint8_t> first = fresh;
    // Flipping the lowest bit makes the byte differ whatever its value was.
    first.front() ^= 1;
    cases.push_back({"first byte changed", first, 0, false});
    std::vector<uint8_t> last = fresh;
    last.back() ^= 1;
    cases.push_back({"last byte (the id) changed", last, 0, false});
    cases.push_back({"cut one byte short", std::vector<uint8_t>(fresh.begin(), fresh.end() - 1), 0, false});
    // The bytes are those of the first case; only the offset of 1000 differs, which shows that
    // comparing bytes alone does not decide the result.
    cases.push_back({"a load with fresh ids", fresh, 1000, false});
    for (Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // A marker after a whole record; a cut record ends the file.
        if (c.bytes.size() == fresh.size()) {
            const uint8_t* m = reinterpret_cast<const uint8_t*>(&kMarker);
            bytes.insert(bytes.end(), m, m + sizeof kMarker);
        }
        Tovra::FileIO::MemFile memory;
        memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        memory.Rewind();
        Tovra::FileIO::Archive ar(&memory);
        ar.SetIdOffset(c.idOffset);
        // Taken before the call, as the refused cases must leave exactly this many bytes.
        const int64_t left = ar.GetBytesLeft();
        EXPECT_EQ(Share::SkipRecord(ar), c.skipped) << c.name;
        if (c.skipped) {
            uint32_t marker = 0;
            // The marker reads back correctly only if the skip moved by exactly the record's
            // length; one byte more or less would give another value or a failed read.
            EXPECT_TRUE(ar.ReadUInt32(marker)) << c.name;
            EXPECT_EQ(marker, kMarker) << c.name;
            continue;
        }
        EXPECT_EQ(ar.GetBytesLeft(), left) << c.name;
        EXPECT_EQ(ar.GetByteCount(), 0) << c.name;
        uint8_t head = 0;
        // The counters could be right while the file position is not, so one byte is really read
        // and compared with the record's first.
        ASSERT_EQ(ar.Read(&head, 1), 1) << c.name;
        EXPECT_EQ(head, c.bytes.front()) << c.name << ": the record is read from its start";
    }
}

TEST(DefaultMaterialShareTest, StreamsThatCannotGoBackAreNotLookedAhead) {
    const std::vector<uint8_t> fresh = FreshMaterialRecordBytes();
    FbxTest::ByteFile file(fresh);  // reads forward only
    Tovra::FileIO::Archive ar(&file);
    EXPECT_FALSE(Share::SkipRecord(ar));
    // Refusing is not enough here: a byte consumed by a trial read could not be given back, so the
    // position must still be 0.
    EXPECT_EQ(file.position, 0);
}

TEST(DefaultMaterialShareTest, ArchivePathIsSharedWhileTheFileStaysTheSame) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive ar(&memory);
    std::shared_ptr<const Tovra::FileIO::Path> a = Share::ArchivePath(ar);
    std::shared_ptr<const Tovra::FileIO::Path> b = Share::ArchivePath(ar);
    ASSERT_NE(a, nullptr);
    // Comparing addresses shows that both calls return one object, not two equal paths. Both
    // pointers are still held, so an address cannot have been reused.
    EXPECT_EQ(a.get(), b.get());
}

}  // namespace DefaultMaterialShareTest
