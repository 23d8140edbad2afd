// Device remapping: "RemapData.dat" read through the engine's archive, and one exact step per id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Device/DeviceTestSupport.h"
#include "Device/Remap/RemapDataManager.h"
#include "foundation/MemFile.h"
#include "support/AllocationWatch.h"

using DeviceTest::RemapRecord;
using Tovra::BasicType::String;
using Tovra::Remap::RemapDataManager;

namespace {

// The text is copied into a std::string before the temporary String made from the id goes away.
std::string RemapOf(RemapDataManager& manager, const char* id) {
    return manager.Remap(String(id)).GetText();
}

// Records are written in the order given, each as the id to replace, a second text and the new id.
// The version goes into the file header and expected is the answer for id.
struct RemapCase {
    const char* what;
    std::vector<RemapRecord> records;
    uint32_t version;
    const char* id;
    const char* expected;
};

TEST(RemapDataTest, TableOfCases) {
    // Lookup takes the first record that applies and stops: with A to B and B to C, asking for A
    // gives B. A repeated id is placed in front, so C wins over B; if that front record has a
    // second text it is passed over and B applies again.
    const RemapCase cases[] = {
        {"no record", {}, 1, "A", "A"},
        {"a pair applies", {{"A", "", "B"}}, 1, "A", "B"},
        {"other ids stay", {{"A", "", "B"}}, 1, "C", "C"},
        {"a second text stops a record", {{"A", "x", "B"}}, 1, "A", "A"},
        {"one step only", {{"A", "", "B"}, {"B", "", "C"}}, 1, "A", "B"},
        {"the chain's second pair", {{"A", "", "B"}, {"B", "", "C"}}, 1, "B", "C"},
        {"letter case matters", {{"abc", "", "B"}}, 1, "ABC", "ABC"},
        {"a repeated id goes before the one it met", {{"A", "", "B"}, {"A", "", "C"}}, 1, "A", "C"},
        {"a blocked record lets a later one apply", {{"A", "", "B"}, {"A", "x", "C"}}, 1, "A", "B"},
        {"version 0 is read", {{"A", "", "B"}}, 0, "A", "B"},
        {"a newer version is ignored", {{"A", "", "B"}}, 2, "A", "A"},
    };
    for (const RemapCase& c : cases) {
        // Folder and manager are new for each case, so no record of an earlier case can answer a
        // later one.
        TestSupport::ScratchFolder scratch;
        const std::string file = scratch / "devicedb/RemapData.dat";
        DeviceTest::WriteRemapFile(file, c.records, c.version);
        RemapDataManager manager;
        manager.LoadRemapFile(Tovra::FileIO::Path(file.c_str()));
        EXPECT_EQ(RemapOf(manager, c.id), c.expected) << c.what;
    }
}

TEST(RemapDataTest, WithoutTheFileEveryIdMapsToItself) {
    TestSupport::ScratchFolder scratch;
    // The capture starts before the load, so a message about the missing file would be caught. A
    // missing file counts as normal and leaves the table empty.
    DeviceTest::DeviceLogCapture log;
    RemapDataManager manager;
    manager.LoadRemapFile(Tovra::FileIO::Path((scratch / "devicedb/RemapData.dat").c_str()));
    EXPECT_EQ(manager.GetTable().GetCount(), 0);
    EXPECT_EQ(RemapOf(manager, "141EAFE0-3046-4A78-A273-38D1E5462E14"),
              "141EAFE0-3046-4A78-A273-38D1E5462E14");
    EXPECT_EQ(RemapOf(manager, ""), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST(RemapDataTest, RecordsKeepEveryFieldOfTheFile) {
    TestSupport::ScratchFolder scratch;
    const std::string file = scratch / "RemapData.dat";
    DeviceTest::WriteRemapFile(file, {{"A", "", "B"}});
    RemapDataManager manager;
    manager.LoadRemapFile(Tovra::FileIO::Path(file.c_str()));
    ASSERT_EQ(manager.GetTable().GetCount(), 1);
    const Tovra::Remap::RemapData* record = manager.GetTable()[0];
    EXPECT_STREQ(record->targetId.GetText(), "B");
    // The fourth text and the last byte aren't given in the record above; WriteRemapFile fills
    // them in. They show that the reader takes in the fields after the target id too.
    EXPECT_STREQ(record->fourthText.GetText(), "kept");
    EXPECT_EQ(record->lastByte, 7);
}

// Every cut of a three-record file: no crash, and the records before the cut are kept.
TEST(RemapDataTest, TruncatedFileKeepsTheRecordsReadBeforeTheCut) {
    TestSupport::ScratchFolder scratch;
    const std::string whole = scratch / "whole.dat";
    DeviceTest::WriteRemapFile(whole, {{"A", "", "B"}, {"C", "", "D"}, {"E", "", "F"}});
    std::ifstream in(whole, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is an 8-byte header followed by three records of equal length, equal because their
    // texts have the same lengths. The division would not give a record size if the ids differed
    // in length.
    const size_t recordSize = (bytes.size() - 8) / 3;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::string file = scratch / "cut.dat";
        // The stream is a temporary that is closed at the end of this statement, so the shortened
        // file is complete on disk before it is loaded.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(cut));
        RemapDataManager manager;
        manager.LoadRemapFile(Tovra::FileIO::Path(file.c_str()));
        // A cut inside the header yields no records, and testing for it first keeps the unsigned
        // cut - 8 from wrapping. After that only complete records count: a cut at 8 + recordSize -
        // 1 gives 0, one byte more gives 1.
        const int whole_records = cut < 8 ? 0 : int((cut - 8) / recordSize);
        EXPECT_EQ(manager.GetTable().GetCount(), whole_records) << "cut at " << cut;
        EXPECT_EQ(RemapOf(manager, "A"), whole_records >= 1 ? "B" : "A") << "cut at " << cut;
    }
}

// A count is never a size: 2^31 reads as negative, 2^31 - 1 stops at the end of the file.
TEST(RemapDataTest, HugeCountsLoadWithoutALargeAllocation) {
    // Read as a signed 32-bit number, the first is the lowest value and the last is -1; the middle
    // one is the largest positive count.
    const uint32_t counts[] = {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu};
    for (uint32_t count : counts) {
        TestSupport::ScratchFolder scratch;
        const std::string file = scratch / "RemapData.dat";
        DeviceTest::WriteRemapFile(file, {{"A", "", "B"}});
        {
            // Opening for both input and output keeps the existing content, and the enclosing
            // block closes the stream so the change is written before the load.
            std::fstream patch(file, std::ios::binary | std::ios::in | std::ios::out);
            // The count is the second four bytes of the header; the record behind it stays intact.
            patch.seekp(4);
            patch.write(reinterpret_cast<const char*>(&count), 4);
        }
        // The watch starts after the file has been written, so only the manager and its load are
        // measured.
        TestSupport::AllocationWatch watch;
        RemapDataManager manager;
        manager.LoadRemapFile(Tovra::FileIO::Path(file.c_str()));
        // The limit is 1 MiB. Reserving even one byte per claimed record for 0x7FFFFFFF would take
        // about 2 GiB.
        EXPECT_LT(watch.Largest(), size_t(1) << 20) << count;
        // A negative count loads nothing, so A maps to itself. The large positive count reads the
        // one real record and then meets the end of the file, so A still becomes B.
        EXPECT_EQ(RemapOf(manager, "A"), count == 0x7FFFFFFFu ? "B" : "A") << count;
    }
}

}  // namespace
