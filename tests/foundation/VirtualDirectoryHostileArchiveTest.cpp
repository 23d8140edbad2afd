// Archives built to make the index grow out of proportion to their bytes: entries that share one
// nested archive (each level doubling the tree), names that open many folders, and many entries
// in one folder. Each is indexed soon, small, with one line for what is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ArchiveIndexBudget.h"
#include "foundation/VirtualDirectory.h"
#include "support/FolderChainZip.h"
#include "support/FuzzSeedOut.h"
#include "support/LiveHeap.h"
#include "support/LogRecorder.h"
#include "support/ResidentPeak.h"
#include "support/TestFolders.h"
#include "support/TimeBound.h"
#include "support/ZipWriter.h"

using TestSupport::ZipWriter;
using Tovra::FileIO::ArchiveIndexBudget;
using Tovra::FileIO::Path;
using Tovra::FileIO::VirtualDirectory;

namespace VirtualDirectoryHostileArchive {

void PutU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutLocalHeader(std::string& out, const std::string& name, uint32_t size) {
    PutU32(out, 0x04034b50);
    PutU16(out, 20);
    PutU16(out, 0);  // flags
    PutU16(out, 0);  // stored
    PutU32(out, 0);
    PutU32(out, 0);  // crc, not checked for stored entries
    PutU32(out, size);
    PutU32(out, size);
    PutU16(out, uint32_t(name.size()));
    PutU16(out, 0);
    out += name;
}

// One level: a single local header holding the level below as its data, and a central directory
// of two stored entries a.zip and b.zip that both point at that header.
std::string SharedLevel(const std::string& below) {
    std::string out;
    PutLocalHeader(out, "n.zip", uint32_t(below.size()));
    out += below;
    const uint32_t dirStart = uint32_t(out.size());
    for (const char* name : {"a.zip", "b.zip"}) {
        PutU32(out, 0x02014b50);
        PutU16(out, 20);
        PutU16(out, 20);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU32(out, 0);
        PutU32(out, 0);
        PutU32(out, uint32_t(below.size()));
        PutU32(out, uint32_t(below.size()));
        PutU16(out, 5);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU32(out, 0);
        PutU32(out, 0);  // the one local header
        out += name;
    }
    const uint32_t dirSize = uint32_t(out.size()) - dirStart;
    PutU32(out, 0x06054b50);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, 2);
    PutU16(out, 2);
    PutU32(out, dirSize);
    PutU32(out, dirStart);
    PutU16(out, 0);
    return out;
}

// levels of SharedLevel around an ordinary archive holding leaf.txt: read as written, a tree of
// 2^levels archives.
std::string SharedLevels(int levels) {
    ZipWriter leaf;
    leaf.Add("leaf.txt", "at the bottom");
    std::string out = leaf.Finish();
    for (int i = 0; i < levels; ++i) {
        out = SharedLevel(out);
    }
    return out;
}

// Folders and files under folder, itself included.
int64_t CountTree(const VirtualDirectory& folder) {
    int64_t n = 1 + folder.GetFileCount();
    for (int i = 0; i < folder.GetChildCount(); ++i) {
        n += CountTree(*folder.GetChild(i));
    }
    return n;
}

VirtualDirectory* Folder(const std::string& path) {
    return VirtualDirectory::FindDirectory(Path(path.c_str()));
}

// Scans the folder into the tree: what the heap keeps for it afterwards (0 when it gave back
// more than it took).
size_t RebuildKeeping(const std::string& folder) {
    const size_t before = TestSupport::LiveHeapBytes();
    VirtualDirectory::Rebuild(Path(folder.c_str()));
    const size_t after = TestSupport::LiveHeapBytes();
    return after > before ? after - before : 0;
}

// What the index of an archive of these bytes and entries may keep: 8 times its bytes, and for
// each entry it lists what a folder beside it and that folder's one file keep.
size_t IndexBound(const std::string& archive, size_t bytes, int64_t entries) {
    return 8 * bytes + size_t(entries * ArchiveIndexBudget::EntryAllowance(archive.size()));
}

}  // namespace VirtualDirectoryHostileArchive

using namespace VirtualDirectoryHostileArchive;

TEST(VirtualDirectoryHostileArchiveTest, SharedNestedArchivesAreIndexedOnceSoonAndSmall) {
    for (int levels : {18, 30}) {
        SCOPED_TRACE(levels);
        TestSupport::ScratchFolder root;
        const std::string bytes = SharedLevels(levels);
        ZipWriter::WriteFile(root / "pack.zip", bytes);
        if (levels == 18) {
            EXPECT_LT(bytes.size(), 3200u);
            TestSupport::WriteFuzzSeed("zip", "shared-nested-18.zip", bytes);
        }
        TestSupport::LogRecorder log;
        // The thread's own processor time: a busy machine stretches the wall clock, not the work.
        const auto start = TestSupport::ThreadCpuClock::now();
        size_t grown;
        {
            TestSupport::ResidentPeak peak;
            VirtualDirectory::Rebuild(Path(root.Get().c_str()));
            grown = peak.Growth();
        }
        const double milliseconds = TestSupport::MillisecondsSince(start);
        EXPECT_LT(milliseconds, TestSupport::kTimeBoundScale * 1000.0);
        EXPECT_LT(grown, size_t(50) << 20);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(root / "pack.zip"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("overlap"), std::string::npos) << log.lines[0];
        // One path down is kept, the twin at each level left out: the leaf is there once.
        std::string path = root / "pack";
        for (int i = 0; i < levels; ++i) {
            path += "/a";
        }
        EXPECT_NE(VirtualDirectory::FindFile(Path((path + "/leaf.txt").c_str())), nullptr);
        EXPECT_EQ(Folder(root / "pack/b"), Folder(root / "pack"));
        EXPECT_EQ(CountTree(*Folder(root / "pack")), levels + 2);  // pack, its a folders and the leaf
        VirtualDirectory::ReleaseGlobal();
    }
}

TEST(VirtualDirectoryHostileArchiveTest, OrdinaryNestedArchivesStillShowTheirFiles) {
    TestSupport::ScratchFolder root;
    ZipWriter deepest;
    deepest.Add("bottom.txt", "three down");
    ZipWriter inner;
    inner.Add("one.txt", "1");
    inner.Add("two/three.txt", "3");
    inner.Add("deepest.zip", deepest.Finish());
    ZipWriter outer;
    outer.Add("top.txt", "top");
    outer.Add("inner.zip", inner.Finish());
    outer.Add("also/inner.zip", inner.Finish());  // the same bytes again, in an entry of its own
    ZipWriter::WriteFile(root / "outer.zip", outer.Finish());
    TestSupport::LogRecorder log;
    VirtualDirectory::Rebuild(Path(root.Get().c_str()));
    for (const char* name : {"outer/top.txt", "outer/inner/one.txt", "outer/inner/two/three.txt",
                             "outer/inner/deepest/bottom.txt", "outer/also/inner/deepest/bottom.txt"}) {
        EXPECT_NE(VirtualDirectory::FindFile(Path((root / name).c_str())), nullptr) << name;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    VirtualDirectory::ReleaseGlobal();
}

// Names of many parts open a folder for each part: what the archive adds in all stays in
// proportion to its bytes, with one line.
TEST(VirtualDirectoryHostileArchiveTest, ManyFolderNamesAreCappedInProportionToTheBytes) {
    TestSupport::ScratchFolder root;
    ZipWriter z;
    for (int i = 0; i < 200; ++i) {
        std::string name = std::to_string(i);
        for (int part = 0; part < 60; ++part) {
            name += "/x";
        }
        z.Add(name + "/f.txt", "");
    }
    const std::string bytes = z.Finish(false);
    ZipWriter::WriteFile(root / "folders.zip", bytes);
    TestSupport::LogRecorder log;
    log.lines.reserve(16);
    const size_t kept = RebuildKeeping(root.Get());
    const int64_t added = CountTree(*Folder(root / "folders")) - 1;
    // Read as written: 200 x 61 folders and 200 files, one for every 3 bytes.
    EXPECT_LT(int64_t(bytes.size()) / 3, 200 * 62);
    EXPECT_LE(added, 2048 + int64_t(bytes.size()) / 4);
    // What fits is there: the index keeps up to its bound, and stops near that.
    EXPECT_LE(kept, IndexBound(root / "folders.zip", bytes.size(), 200));
    EXPECT_GE(kept, 4 * bytes.size());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(root / "folders.zip"), std::string::npos) << log.lines[0];
    std::string first = root / "folders/0";
    for (int part = 0; part < 60; ++part) {
        first += "/x";
    }
    EXPECT_NE(VirtualDirectory::FindFile(Path((first + "/f.txt").c_str())), nullptr);
    VirtualDirectory::ReleaseGlobal();
}

// Adding an entry costs the same however many the folder holds: four times the entries take about
// four times the time, where a cost per entry that grows with the folder takes sixteen. The bound
// lies halfway (by ratio) between the two, so that neither a busy machine nor the larger index's
// slower memory reaches it. The thread's own processor time, the least of a few runs taken in
// turns with the smaller folder's, keeps other programs out of the ratio.
TEST(VirtualDirectoryHostileArchiveTest, IndexingFourTimesTheEntriesTakesAboutFourTimesTheTime) {
    // 16,000 and 64,000 entries; under the sanitizers, whose checks make each entry many times
    // dearer, half as many keep the suite short.
    const bool sanitized = TestSupport::kTimeBoundScale > 1.0;
    const int entries = sanitized ? 8000 : 16000;
    const int runs = 3;
    TestSupport::ScratchFolder root;
    auto writeArchive = [&](int count) {
        const std::string folder = root / ("n" + std::to_string(count));
        std::filesystem::create_directories(folder);
        ZipWriter z;
        char name[16];
        for (int i = 0; i < count; ++i) {
            snprintf(name, sizeof name, "f%05d", i);
            // Some bytes each: an entry of the index keeps its whole path and some 250 bytes
            // more, more than 8 times what an empty entry takes (36 bytes) in a deep temp folder.
            z.Add(name, std::string(32, 'x'));
        }
        ZipWriter::WriteFile(folder + "/many.zip", z.Finish(false));  // local headers only
        return folder;
    };
    auto indexMilliseconds = [&](const std::string& folder, int count) {
        const auto start = TestSupport::ThreadCpuClock::now();
        VirtualDirectory::Rebuild(Path(folder.c_str()));
        const double taken = TestSupport::MillisecondsSince(start);
        VirtualDirectory* many = Folder(folder + "/many");
        EXPECT_TRUE(many && many->GetFileCount() == count);
        EXPECT_NE(VirtualDirectory::FindFile(Path((folder + "/many/f00007").c_str())), nullptr);
        VirtualDirectory::ReleaseGlobal();
        return taken;
    };
    const std::string quarterFolder = writeArchive(entries);
    const std::string fullFolder = writeArchive(4 * entries);
    double quarter = 1e30;
    double full = 1e30;
    for (int run = 0; run < runs; ++run) {
        quarter = std::min(quarter, indexMilliseconds(quarterFolder, entries));
        full = std::min(full, indexMilliseconds(fullFolder, 4 * entries));
    }
    EXPECT_LT(full, 8.0 * quarter + 20.0)
        << quarter << " ms for " << entries << ", " << full << " ms for four times as many";
}

// What an archive's index keeps stays within eight times the archive's bytes and its entries'
// allowances, however its names are made: 8,000 names of 64 short parts (a folder for nearly
// every 4 bytes of the archive), or a few names of 64 parts of 1,000 characters (a folder's path
// kept for every part, each longer than the one before). The index stops with one line and keeps
// what fits.
TEST(VirtualDirectoryHostileArchiveTest, DeepAndLongFolderNamesKeepAnIndexWithinItsBound) {
    struct Case {
        const char* name;
        int entries;
        int parts;
        size_t partLength;
    };
    const Case cases[] = {{"deep-folders", 8000, 64, 1}, {"long-names", 32, 64, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchFolder root;
        const std::string bytes = TestSupport::FolderChainZip(c.entries, c.parts, c.partLength);
        ZipWriter::WriteFile(root / "pack.zip", bytes);
        // Read as written, the folders' paths alone, each once, are more than 8 times the bytes.
        const int64_t folderPathBytes =
            int64_t(c.entries) * int64_t(c.partLength + 1) * c.parts * (c.parts - 1) / 2;
        EXPECT_GT(folderPathBytes, 8 * int64_t(bytes.size()));
        TestSupport::LogRecorder log;
        log.lines.reserve(16);
        size_t kept;
        size_t grown;
        {
            TestSupport::ResidentPeak peak;
            kept = RebuildKeeping(root.Get());
            grown = peak.Growth();
        }
        // What fits is there: the index keeps up to 8 times the archive's bytes and each entry's
        // allowance, and stops near that.
        EXPECT_LE(kept, IndexBound(root / "pack.zip", bytes.size(), c.entries)) << bytes.size() << " bytes";
        EXPECT_GE(kept, 4 * bytes.size()) << bytes.size() << " bytes";
        // At its peak the scan holds the table of contents as well, once; the resident peak is the
        // program's own where no sanitizer keeps freed blocks.
        if (TestSupport::kTimeBoundScale == 1.0) {
            EXPECT_LE(grown, 12 * bytes.size()) << bytes.size() << " bytes";
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(root / "pack.zip"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("size allows"), std::string::npos) << log.lines[0];
        // What fits is there: the first entry with all its folders.
        EXPECT_NE(VirtualDirectory::FindFile(
                      Path(TestSupport::FolderChainFirstEntry(root / "pack", c.parts, c.partLength).c_str())),
                  nullptr);
        EXPECT_GT(CountTree(*Folder(root / "pack")), c.parts);
        VirtualDirectory::ReleaseGlobal();
    }
    // The deep-folder archive at a size for a fuzz input.
    TestSupport::WriteFuzzSeed("zip", "deep-folders.zip", TestSupport::FolderChainZip(180, 64, 1));
}

TEST(VirtualDirectoryHostileArchiveTest, AnOrdinaryArchiveOfTenThousandFilesShowsEveryFile) {
    TestSupport::ScratchFolder root;
    ZipWriter z;
    char name[64];
    for (int i = 0; i < 10000; ++i) {
        snprintf(name, sizeof name, "folder%03d/file%05d.txt", i % 200, i);
        z.Add(name, std::to_string(i));
    }
    ZipWriter::WriteFile(root / "pack.zip", z.Finish());
    TestSupport::LogRecorder log;
    VirtualDirectory::Rebuild(Path(root.Get().c_str()));
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    VirtualDirectory* pack = Folder(root / "pack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetChildCount(), 200);
    int missing = 0;
    for (int i = 0; i < 10000; ++i) {
        snprintf(name, sizeof name, "pack/folder%03d/file%05d.txt", i % 200, i);
        missing += VirtualDirectory::FindFile(Path((root / name).c_str())) == nullptr ? 1 : 0;
    }
    EXPECT_EQ(missing, 0);
    VirtualDirectory::ReleaseGlobal();
}

// Archives as everyday tools write them (a central directory, no entries for folders), of many
// small files each in a folder of its own: every file is there and nothing is said.
TEST(VirtualDirectoryHostileArchiveTest, ManySmallFilesEachInAFolderOfItsOwnAreAllShown) {
    struct Case {
        const char* name;
        const char* pattern;  // the entry's name, of its number
        int entries;
        const char* data;
        bool deflate;
    };
    const Case cases[] = {
        {"one folder per file", "assets/item%05d/a.txt", 5000, "abcd", false},
        {"two folders per file, stored", "assets/group%05d/item%05d/a.txt", 3000, "abcd", false},
        {"two folders per file, deflated", "assets/group%05d/item%05d/a.txt", 3000, "abcd", true},
        {"empty .gitkeep", "folder%05d/.gitkeep", 2000, "", false},
        {"empty __init__.py", "src/package%05d/__init__.py", 2000, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchFolder root;
        std::vector<std::string> names;
        char name[96];
        ZipWriter z;
        TestSupport::ZipOptions options;
        options.deflate = c.deflate;
        for (int i = 0; i < c.entries; ++i) {
            snprintf(name, sizeof name, c.pattern, i, i);
            names.push_back(name);
            z.Add(name, c.data, options);
        }
        ZipWriter::WriteFile(root / "pack.zip", z.Finish());
        TestSupport::LogRecorder log;
        VirtualDirectory::Rebuild(Path(root.Get().c_str()));
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        int missing = 0;
        for (const std::string& n : names) {
            missing += VirtualDirectory::FindFile(Path((root / ("pack/" + n)).c_str())) == nullptr ? 1 : 0;
        }
        EXPECT_EQ(missing, 0) << "of " << c.entries;
        VirtualDirectory::ReleaseGlobal();
    }
}

// The most an archive's index may keep for each of its bytes: folders of one empty file, entries
// of the fewest bytes (local headers only). Every file is there, and what the index keeps stays
// within 8 times the bytes and an allowance for every 31 bytes.
TEST(VirtualDirectoryHostileArchiveTest, FoldersOfOneEmptyFileAreAllShownWithinTheWorstCase) {
    TestSupport::ScratchFolder root;
    const int entries = 20000;
    ZipWriter z;
    char name[16];
    for (int i = 0; i < entries; ++i) {
        snprintf(name, sizeof name, "%05d/a", i);
        z.Add(name, "");
    }
    const std::string bytes = z.Finish(false);
    const std::string archive = root / "pack.zip";
    ZipWriter::WriteFile(archive, bytes);
    TestSupport::LogRecorder log;
    const size_t kept = RebuildKeeping(root.Get());
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    int missing = 0;
    for (int i = 0; i < entries; ++i) {
        snprintf(name, sizeof name, "pack/%05d/a", i);
        missing += VirtualDirectory::FindFile(Path((root / name).c_str())) == nullptr ? 1 : 0;
    }
    EXPECT_EQ(missing, 0) << "of " << entries;
    const double worstPerByte = 8.0 + double(ArchiveIndexBudget::EntryAllowance(archive.size())) /
                                          ArchiveIndexBudget::kLeastEntryBytes;
    EXPECT_LE(double(kept) / double(bytes.size()), worstPerByte);
    std::printf("%zu bytes keep %zu, %.1f a byte; at most %.1f a byte\n", bytes.size(), kept,
                double(kept) / double(bytes.size()), worstPerByte);
    VirtualDirectory::ReleaseGlobal();
}

// What a worst-case archive keeps, against figures worked by hand: each entry "NNNNN/b/a" opens two
// folders and a file, more than its own allowance, so that the byte multiple pays the rest until
// the index stops. The archive's path is 100 characters long, its folder's 96 ("pack" without
// ".zip"); heap blocks as above. Per entry: the folder NNNNN (path 102) 1056, as in the allowance
// below; the folder b (path 104) 1088, its two paths in 128-byte blocks; the file a (path 106)
// 336. That is 2480 against an allowance of 1392 (at 100 characters, below): 1088 more. 1000
// entries of 39 bytes (a local header and the name) are 39,000 bytes, 8 times that 312,000: 286
// entries fit (286 x 1088 = 311,168); the 287th keeps its two folders and stops at its file.
TEST(VirtualDirectoryHostileArchiveTest, AWorstCaseArchiveKeepsWhatItsBytesAndEntriesAllow) {
    TestSupport::ScratchFolder root;
    const size_t kArchivePath = 100;
    const std::string prefix = root.Get() + "/";
    ASSERT_LT(prefix.size() + 9, kArchivePath) << prefix;
    const std::string folder = prefix + std::string(kArchivePath - prefix.size() - 9, 'p');
    const std::string archive = folder + "/pack.zip";
    ASSERT_EQ(archive.size(), kArchivePath);
    std::filesystem::create_directories(folder);
    ZipWriter z;
    char name[16];
    for (int i = 0; i < 1000; ++i) {
        snprintf(name, sizeof name, "%05d/b/a", i);
        z.Add(name, "");
    }
    const std::string bytes = z.Finish(false);
    ASSERT_EQ(bytes.size(), 39000u);
    ZipWriter::WriteFile(archive, bytes);
    TestSupport::LogRecorder log;
    VirtualDirectory::Rebuild(Path(root.Get().c_str()));
    VirtualDirectory* pack = Folder(folder + "/pack");
    ASSERT_NE(pack, nullptr);
    int files = 0;
    for (int i = 0; i < 1000; ++i) {
        snprintf(name, sizeof name, "/%05d/b/a", i);
        files += VirtualDirectory::FindFile(Path((folder + "/pack" + name).c_str())) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(files, 286);
    EXPECT_EQ(pack->GetChildCount(), 287);
    EXPECT_NE(VirtualDirectory::FindFile(Path((folder + "/pack/00285/b/a").c_str())), nullptr);
    // Where it stops, the 287th entry has been allowed: 312,000 + 287 x 1392 bytes.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(archive), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("(711504 bytes)"), std::string::npos) << log.lines[0];
    VirtualDirectory::ReleaseGlobal();
}

// Every bound above is computed from the entry allowance, so a slip in it moves them all: here it
// is against figures worked by hand. An entry may keep what a folder beside the archive (its path
// the archive's less ".zip", plus "/a": length + 2) and that folder's one file (length + 4) keep,
// one-character names both; heap blocks are the bytes plus a size word in steps of 16, at least 32.
// At 27 characters: the folder's object 336 (320 bytes), its engine path 48, the path's OS form 48,
// the archive's path 48, the first places of its two lists 2 x (112 + 32), its place in its parent
// 64 + 32; the file's record 112 (104 bytes), its path 48, its place 64 + 32. Short paths sit in the
// std::string itself; long ones take blocks of their own. A field added to the folder or the file
// record changes these figures: work them again.
TEST(VirtualDirectoryHostileArchiveTest, AnEntryIsAllowedWhatAFolderBesideTheArchiveAndItsFileKeep) {
    const struct {
        size_t archivePath;
        int64_t allowance;
    } cases[] = {
        {27, 864 + 256},    // about 1.1 KB: 8 + 1120 / 31, some 44 bytes, kept for each archive byte at most
        {10, 752 + 240},    // the folder's two std::string paths and the archive's fit in place
        {100, 1056 + 336},  // 112-byte blocks for the three folder paths, 128 for the file's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArchiveIndexBudget::EntryAllowance(c.archivePath), c.allowance) << c.archivePath;
    }
}
