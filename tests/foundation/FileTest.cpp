/*
 * Checks four kinds of file: one on disk, one held in memory, one that counts bytes without
 * keeping them, and one that reads through a buffer. The memory and counting files run through the
 * same table of seeks, while the tests that need real files create them in a scratch folder. The
 * remaining tests cover reading a file into a string, modification times, and unique ids, whose
 * global counter is saved and restored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/BufferedFile.h"
#include "foundation/File.h"
#include "foundation/FileServices.h"
#include "foundation/MemFile.h"
#include "foundation/NullFile.h"
#include "foundation/String.h"
#include "support/TestFolders.h"
#include "support/ZipWriter.h"

using namespace Tovra::FileIO;
using Tovra::BasicType::String;

TEST(FileTest, OpenFlagsGiveModes) {
    // The low two bits choose the letter: 0 gives r, 1 gives w, 2 and 3 give none. In these cases
    // 0x8000 adds b, 0x2000 adds + and 0x1000 changes nothing, so 0xA000 yields rb+.
    struct Case {
        unsigned flags;
        const char* mode;
    } cases[] = {{0x8000, "rb"}, {0x9001, "wb"}, {0x2001, "w+"}, {0xA000, "rb+"}, {0x0, "r"},
                 {0x1, "w"},     {0x2, ""},      {0x8003, "b"},  {0x1000, "r"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(File::ModeFromFlags(c.flags).GetText(), c.mode) << std::hex << c.flags;
    }
}

TEST(FileTest, FailedOpenKeepsPathAndReportsNothing) {
    File file;
    Path path("/nonexistent-folder-vl/none.bin");
    EXPECT_FALSE(file.Open(path, 0x8000));
    EXPECT_TRUE(file.GetPath().Compare(path));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Tell(), 0);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_STREQ(file.GetName().GetText(), "none.bin");
}

TEST(FileTest, WritesReadsSeeksOnDisk) {
    TestSupport::ScratchFolder folder;
    Path path((folder / "data.bin").c_str());
    {
        File file;
        ASSERT_TRUE(file.Open(path, 0x9001));
        file.Write("0123456789", 10);
        EXPECT_TRUE(file.CloseChecked());
    }
    File file;
    ASSERT_TRUE(file.Open(path, 0x8000));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Seek(3, 0), 3);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, '3');
    // Whence 2 adds the offset to the size: 10 - 2 = 8. The read above left the position at 4, so
    // counting from there would give 2.
    EXPECT_EQ(file.Seek(-2, 2), 8);
    EXPECT_EQ(file.SeekToEnd(), 10);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0);
}

TEST(FileTest, MemFileWriteCrossesBlockBoundary) {
    MemFile file;
    file.Seek(0, 0);
    std::string filler(MemFile::kBlockSize - 1, 'x');
    file.Write(filler.data(), static_cast<int32_t>(filler.size()));
    EXPECT_EQ(file.Tell(), 1048575);
    // The position is one byte short of the 1048576-byte block, so a fills the first block and b
    // and c go into the second.
    file.Write("abc", 3);
    EXPECT_EQ(file.GetSize(), MemFile::kBlockSize + 2);
    EXPECT_EQ(file.GetBlockCount(), 2);
    file.Seek(1048575, 0);
    char back[3];
    EXPECT_EQ(file.Read(back, 3), 3);
    EXPECT_EQ(std::string(back, 3), "abc");
    EXPECT_EQ(file.Read(back, 3), 0);
}

template <class F>
void CheckSeekTable() {
    F file;
    file.Write("0123456789", 10);
    // Positions are clamped to the range 0 to 10: 2 - 5 gives 0, and 20 gives 10. With whence 2 a
    // positive offset counts back from the end, so 3 gives 7, unlike the disk file, which takes -2
    // to reach 8.
    struct Case {
        int64_t start, offset;
        int whence;
        int64_t expected;
    } cases[] = {{0, 3, 2, 7}, {0, 20, 0, 10}, {2, -5, 1, 0}, {4, 3, 1, 7}, {0, -3, 0, 0}, {5, 0, 2, 10}};
    for (const Case& c : cases) {
        file.Seek(c.start, 0);
        EXPECT_EQ(file.Seek(c.offset, c.whence), c.expected) << c.offset << " " << c.whence;
        EXPECT_EQ(file.Tell(), c.expected);
    }
}

TEST(FileTest, MemFileSeekTable) {
    CheckSeekTable<MemFile>();
}

TEST(FileTest, NullFileSeekTable) {
    CheckSeekTable<NullFile>();
}

TEST(FileTest, NullFileCountsWithoutStoring) {
    NullFile file;
    file.Write(nullptr, 4);
    file.Write(nullptr, 6);
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 10);
    file.Rewind();
    char buffer[4] = {'k', 'k', 'k', 'k'};
    // Reading advances and reports four bytes but leaves the caller's buffer as it was, since
    // there is no data to hand out.
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(buffer[0], 'k');
    file.Seek(8, 0);
    EXPECT_EQ(file.Read(buffer, 4), 2);
}

TEST(FileTest, BufferedReadCrossingTheEndFails) {
    TestSupport::ScratchFolder folder;
    std::string data(70000, '\0');
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    TestSupport::ZipWriter::WriteFile(folder / "big.bin", data);

    BufferedFile file;
    char none = 0;
    EXPECT_TRUE(file.ReadBuffered(&none, 0));  // nothing asked, no stream touched
    EXPECT_FALSE(file.ReadBuffered(&none, 1));
    ASSERT_TRUE(file.Open(Path((folder / "big.bin").c_str()), 0x8000));
    std::string got(69990, '\0');
    ASSERT_TRUE(file.ReadBuffered(&got[0], 69990));  // crosses the 64 KiB refill
    EXPECT_EQ(got, data.substr(0, 69990));
    char tail[20] = {};
    // Ten bytes are left and twenty are asked for, so the call reports failure instead of a short
    // count.
    EXPECT_FALSE(file.ReadBuffered(tail, 20));
    EXPECT_EQ(std::string(tail, 10), data.substr(69990));  // bytes before the failed refill stay
}

TEST(FileTest, ReadFileToStringStopsAtZeroAndKeepsOutOnFailure) {
    TestSupport::ScratchFolder folder;
    // The explicit length of 11 keeps the embedded zero and the text behind it in the file.
    TestSupport::ZipWriter::WriteFile(folder / "t.txt", std::string("hello\0world", 11));
    String out("unchanged");
    EXPECT_FALSE(ReadFileToString(Path((folder / "missing.txt").c_str()), out));
    EXPECT_STREQ(out.GetText(), "unchanged");
    EXPECT_TRUE(ReadFileToString(Path((folder / "t.txt").c_str()), out));
    EXPECT_STREQ(out.GetText(), "hello");
}

TEST(FileTest, ModifiedTimeOfMissingFileIsZero) {
    TestSupport::ScratchFolder folder;
    TestSupport::ZipWriter::WriteFile(folder / "m.txt", "x");
    EXPECT_GT(Path::GetModifiedTime(Path((folder / "m.txt").c_str())), 1600000000u);
    EXPECT_EQ(Path::GetModifiedTime(Path((folder / "none.txt").c_str())), 0u);
}

TEST(FileTest, UniqueIdsStepTheCounterAndWrap) {
    uint32_t saved = UniqueIdCounter();
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint64_t a = GenerateUniqueId();
        uint64_t b = GenerateUniqueId();
        // The high half of an id holds the second and the low half the counter. Two calls may fall
        // on either side of a change of second, so up to three tries are made to get a comparable
        // pair.
        if ((a >> 32) == (b >> 32)) {  // same second
            EXPECT_EQ(b - a, 1u);
            break;
        }
    }
    // The counter steps before it is used and passes over 0xFFFFFFFF: from 0xFFFFFFFD the ids end
    // in 0xFFFFFFFE, then 0, then 1.
    UniqueIdCounter() = 0xFFFFFFFD;
    EXPECT_EQ(GenerateUniqueId() & 0xFFFFFFFF, 0xFFFFFFFEu);
    EXPECT_EQ(GenerateUniqueId() & 0xFFFFFFFF, 0u);
    EXPECT_EQ(GenerateUniqueId() & 0xFFFFFFFF, 1u);
    UniqueIdCounter() = saved;
}
