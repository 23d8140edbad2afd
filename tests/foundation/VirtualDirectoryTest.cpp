/*
 * Builds ZIP archives and a keyed package in scratch folders, then checks that their entries are
 * found, read and copied out through paths like those of ordinary files. The tests write archives
 * to disk, let VirtualDirectory::Rebuild scan the folder, and then go through File, Path or the
 * directory tree; an archive shows up as a folder named without its extension. The tree reflects
 * what the scan found, so writing has to come before Rebuild. Tree and package list are global
 * state, which each test gives back at its end through ReleaseGlobal or RemoveAllPackages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/File.h"
#include "foundation/FileServices.h"
#include "foundation/VirtualDirectory.h"
#include "foundation/VirtualFile.h"
#include "support/FuzzSeedOut.h"
#include "support/TestFolders.h"
#include "support/ZipWriter.h"

using namespace Tovra::FileIO;
using TestSupport::ZipOptions;
using TestSupport::ZipWriter;

namespace {

// The sequence repeats after 251 bytes, since 31 and 251 share no factor, so a read from a
// slightly wrong offset gives different content. With seed 1 it starts 1, 32, 63.
std::string Pattern(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 31 + seed) % 251);
    }
    return s;
}

std::string ReadWhole(const std::string& path) {
    File file;
    if (!file.Open(Path(path.c_str()), 0x8000)) {
        // A marker rather than an empty string, because an empty entry also reads as "" and the
        // two outcomes must stay distinguishable.
        return "<not opened>";
    }
    std::string out(static_cast<size_t>(file.GetSize()), '\0');
    // For an empty entry, out[0] is the string's own terminator, so the address is still valid
    // while zero bytes are requested.
    int32_t n = file.Read(&out[0], static_cast<int32_t>(out.size()));
    // Cuts the result to what was really read; a zero or negative count gives "", so leftover zero
    // bytes never pass as content.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Reads through std::ifstream instead of File, so it sees what is really on disk and not what an
// archive would serve. Binary mode keeps line endings unchanged.
std::string ReadDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ZipOptions Deflated(bool descriptor = false) {
    ZipOptions o;
    o.deflate = true;
    o.dataDescriptor = descriptor;
    return o;
}

// A project folder with a stored ZIP, a deflated ZIP, a nested folder holding
// another archive, a nested archive, and a damaged one.
class VirtualDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string inner;
        {
            ZipWriter z;
            z.Add("deep.txt", "deep inside");
            // Finish hands back the archive as bytes, which lets it be added below as an entry of
            // another archive.
            inner = z.Finish();
        }
        ZipWriter stored;
        stored.Add("tex/", "");
        stored.Add("tex/a.png", storedBytes);
        stored.Add("inner.zip", inner);
        stored.Add("../escape.txt", "no");
        ZipWriter::WriteFile(root / "stored.zip", stored.Finish());

        ZipWriter deflated;
        deflated.Add("text/big.txt", deflatedBytes, Deflated());
        deflated.Add("descriptor.bin", "written with a trailing descriptor", Deflated(true));
        ZipOptions bzip;
        // Overrides the entry's compression method with one the reader does not support, so
        // other.bin must be missing from the tree while its neighbours are still served.
        bzip.method = 12;
        deflated.Add("other.bin", "unsupported method", bzip);
        deflated.Add("empty.txt", "", Deflated());
        ZipWriter::WriteFile(root / "deflated.zip", deflated.Finish());

        std::filesystem::create_directories(root / "sub/deeper");
        ZipWriter::WriteFile(root / "sub/plain.txt", "plain file");
        ZipWriter more;
        more.Add("x.txt", "from the sub folder");
        // The upper-case extension checks that archives are recognised regardless of case; the
        // folder is then called "more".
        ZipWriter::WriteFile(root / "sub/deeper/more.OBB", more.Finish());

        // Starts with the signature of a ZIP end record, but no valid record follows it.
        ZipWriter::WriteFile(root / "bad.zip", "PK\x05\x06 not an archive at all");

        ZipWriter local;
        local.Add("first.txt", "first");
        local.Add("second.bin", "lost", Deflated(true));
        local.Add("third.txt", "after");
        // Without a central directory the scan has just the local headers to go by. second.bin
        // keeps its sizes behind its data, so the scan cannot tell where third.txt begins and
        // stops after first.txt.
        ZipWriter::WriteFile(root / "local.zip", local.Finish(false));

        // Must follow the last archive write, because the scan indexes what is on disk at this
        // moment.
        VirtualDirectory::Rebuild(Path(root.Get().c_str()));
        for (const char* name : {"stored.zip", "deflated.zip", "local.zip", "sub/deeper/more.OBB"}) {
            TestSupport::WriteFuzzSeed("zip", std::filesystem::path(name).filename().string(),
                                       ReadDisk(root / name));
        }
    }
    void TearDown() override { VirtualDirectory::ReleaseGlobal(); }

    TestSupport::ScratchFolder root;
    std::string storedBytes = Pattern(5000, 1);
    // 170,000 bytes: a long run that compresses strongly, then a varied part, so inflating has to
    // get both right.
    std::string deflatedBytes = std::string(100000, 'q') + Pattern(70000, 2);
};

}  // namespace

TEST_F(VirtualDirectoryTest, ServesArchiveEntriesWithExactlyTheirBytes) {
    struct Case {
        std::string path;
        std::string bytes;
    } cases[] = {
        {root / "stored/tex/a.png", storedBytes},
        {root / "deflated/text/big.txt", deflatedBytes},
        {root / "deflated/descriptor.bin", "written with a trailing descriptor"},
        {root / "deflated/empty.txt", ""},
        {root / "stored/inner/deep.txt", "deep inside"},
        {root / "sub/deeper/more/x.txt", "from the sub folder"},
        {root / "sub/plain.txt", "plain file"},
        {root / "local/first.txt", "first"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadWhole(c.path), c.bytes) << c.path;
    }
    // Each File in ReadWhole has gone out of scope by now, so a count above zero would mean that
    // an entry was left open.
    EXPECT_EQ(VirtualDirectory::OpenFile::GetOpenCount(), 0);
}

TEST_F(VirtualDirectoryTest, LeavesOutWhatCannotBeServed) {
    struct Case {
        std::string path;
    } cases[] = {
        {root / "deflated/other.bin"},  // unknown compression method
        {root / "escape.txt"},          // name climbing out of the archive
        {root / "local/second.bin"},    // sizes only in a descriptor, no central directory
        {root / "local/third.txt"},     // after it, the scan stopped
        {root / "stored/tex"},          // a folder is no file
    };
    for (const Case& c : cases) {
        File file;
        EXPECT_FALSE(file.Open(Path(c.path.c_str()), 0x8000)) << c.path;
    }
}

TEST_F(VirtualDirectoryTest, BadSignatureGivesEmptyArchiveFolder) {
    // The damaged archive still gets a node in the tree; it is just empty. The ASSERT below guards
    // the dereferences that follow.
    VirtualDirectory* bad = VirtualDirectory::FindDirectory(Path((root / "bad").c_str()));
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->IsArchive());
    EXPECT_STREQ(bad->GetPath().GetFullPath().GetText(), (root / "bad").c_str());
    EXPECT_EQ(bad->GetFileCount(), 0);
    EXPECT_EQ(bad->GetChildCount(), 0);
}

TEST_F(VirtualDirectoryTest, SeeksAndReadsStayInsideTheEntry) {
    for (std::string name : {std::string("stored/tex/a.png"), std::string("deflated/text/big.txt")}) {
        // The first letter tells the two archives apart: 's' for stored.zip, otherwise
        // deflated.zip. Both kinds of entry must behave alike when seeking.
        const std::string& bytes = name[0] == 's' ? storedBytes : deflatedBytes;
        int64_t size = static_cast<int64_t>(bytes.size());
        File file;
        ASSERT_TRUE(file.Open(Path((root / name).c_str()), 0x8000)) << name;
        EXPECT_EQ(file.GetSize(), size);
        EXPECT_EQ(file.Seek(0, 2), size);
        EXPECT_EQ(file.Seek(-1, 0), size);  // before the start: refused, position kept
        EXPECT_EQ(file.Seek(1, 2), size);   // past the end: refused
        EXPECT_EQ(file.Seek(-10, 2), size - 10);
        std::string tail(65536, '\0');
        // Asks for far more than remains: from size - 10 just 10 bytes are left, and the read
        // after that returns 0 at the end.
        EXPECT_EQ(file.Read(&tail[0], 65536), 10);
        EXPECT_EQ(tail.substr(0, 10), bytes.substr(bytes.size() - 10));
        EXPECT_EQ(file.Read(&tail[0], 1), 0);
        EXPECT_EQ(file.Seek(size / 2, 0), size / 2);
        // The stored entry has 2,500 bytes left from its middle, so the read is short; the
        // deflated one has 85,000 left, so the full 65,536 arrive.
        EXPECT_EQ(file.Read(&tail[0], 65536), std::min<int64_t>(65536, size - size / 2));
        EXPECT_EQ(tail.substr(0, 16), bytes.substr(static_cast<size_t>(size / 2), 16));
    }
}

TEST_F(VirtualDirectoryTest, WritingNeverConsultsArchives) {
    File file;
    EXPECT_FALSE(file.Open(Path((root / "stored/tex/a.png").c_str()), 0x9001));
    // The failed open must not leave a real folder behind under the archive's name either.
    EXPECT_FALSE(std::filesystem::exists(root / "stored"));
}

TEST_F(VirtualDirectoryTest, TreeShape) {
    // Given a file's path, FindDirectory returns the folder that holds it, here tex and not a.png.
    VirtualDirectory* tex = VirtualDirectory::FindDirectory(Path((root / "stored/tex/a.png").c_str()));
    ASSERT_NE(tex, nullptr);
    EXPECT_STREQ(tex->GetPath().GetFullPath().GetText(), (root / "stored/tex").c_str());
    // A folder inside an archive has no place of its own on disk, so it reports the archive file
    // that contains it.
    EXPECT_EQ(tex->GetWindowsPath(), root / "stored.zip");
    EXPECT_EQ(tex->FindTopArchive(), VirtualDirectory::FindDirectory(Path((root / "stored").c_str())));
    VirtualDirectory* sub = VirtualDirectory::FindDirectory(Path((root / "sub").c_str()));
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->IsArchive());
    EXPECT_EQ(sub->FindTopArchive(), nullptr);
    EXPECT_TRUE(sub->Contains((root / "sub/x").c_str()));
    // "subx" begins with the same letters as "sub", so a plain prefix comparison would wrongly
    // accept it; the match has to end at a path separator.
    EXPECT_FALSE(sub->Contains((root / "subx").c_str()));
    EXPECT_NE(VirtualDirectory::FindFile(Path((root / "sub/plain.txt").c_str())), nullptr);
}

TEST_F(VirtualDirectoryTest, TemporaryCopyOfOrdinaryFileIsRefused) {
    Path plain((root / "sub/plain.txt").c_str());
    // Refusal must also leave the Path untouched, as a successful copy rewrites it to point at the
    // new file.
    EXPECT_FALSE(plain.MakeTemporaryCopy());
    EXPECT_STREQ(plain.GetFullPath().GetText(), (root / "sub/plain.txt").c_str());
}

TEST(VirtualDirectoryCopyTest, TemporaryCopiesAreUniqueAndRemovable) {
    TestSupport::ScratchFolder project;
    std::filesystem::create_directories(project / "Assets");
    std::filesystem::create_directories(project / "Temp");
    ZipWriter pack;
    pack.Add("music/a.mp3", "stored sound");
    pack.Add("music/b.ogg", std::string(3000, 'o'), Deflated());
    ZipWriter::WriteFile(project / "Assets/pack.zip", pack.Finish());
    VirtualDirectory::Rebuild(Path((project / "Assets").c_str()));

    std::string entry = project / "Assets/pack/music/a.mp3";
    Path first(entry.c_str());
    Path second(entry.c_str());
    ASSERT_TRUE(first.MakeTemporaryCopy());
    ASSERT_TRUE(second.MakeTemporaryCopy());
    // The copy lands in the Temp folder beside Assets, named after the archive and the entry's
    // path joined with dots. The second copy of the same entry needs another name, or it would
    // overwrite the first.
    EXPECT_STREQ(first.GetFullPath().GetText(), (project / "Temp/pack.music.a.mp3").c_str());
    EXPECT_STRNE(first.GetFullPath().GetText(), second.GetFullPath().GetText());
    EXPECT_EQ(ReadDisk(first.GetFullPath().GetText()), "stored sound");
    EXPECT_EQ(ReadDisk(second.GetFullPath().GetText()), "stored sound");

    Path deflated((project / "Assets/pack/music/b.ogg").c_str());
    ASSERT_TRUE(deflated.MakeTemporaryCopy());
    EXPECT_EQ(ReadDisk(deflated.GetFullPath().GetText()), std::string(3000, 'o'));

    int before = VirtualDirectory::TemporaryFile::GetCount();
    // Two copies of this entry exist, yet the count drops by one: the first copy goes and the
    // second stays.
    VirtualDirectory::TemporaryFile::Remove(Path(entry.c_str()));  // by the entry's path
    EXPECT_EQ(VirtualDirectory::TemporaryFile::GetCount(), before - 1);
    EXPECT_FALSE(std::filesystem::exists(first.GetFullPath().GetText()));
    EXPECT_TRUE(std::filesystem::exists(second.GetFullPath().GetText()));
    VirtualDirectory::TemporaryFile::Remove(second);  // by the copy's path
    EXPECT_FALSE(std::filesystem::exists(second.GetFullPath().GetText()));
    VirtualDirectory::TemporaryFile::Remove(deflated);
    EXPECT_EQ(VirtualDirectory::TemporaryFile::GetCount(), before - 3);
    VirtualDirectory::ReleaseGlobal();
}

TEST(VirtualDirectoryCopyTest, FailedCopyIsRemovedAndReported) {
    TestSupport::ScratchFolder project;
    std::filesystem::create_directories(project / "Assets");
    std::filesystem::create_directories(project / "Temp");
    ZipWriter pack;
    pack.Add("broken.bin", std::string(2000, 'b'), Deflated());
    std::string bytes = pack.Finish();
    ZipWriter::WriteFile(project / "Assets/pack.zip", bytes);
    VirtualDirectory::Rebuild(Path((project / "Assets").c_str()));
    // Damage the deflated data after the scan: inflating it now fails.
    std::string damaged = bytes;
    // A ZIP local header takes 30 bytes and the name "broken.bin" 10, so the data starts at 40 if
    // no extra field is present. A first byte of 0xFF selects deflate's reserved block type, which
    // makes inflating fail at once.
    for (size_t i = 40; i < 60; ++i) {
        damaged[i] = static_cast<char>(0xFF);
    }
    ZipWriter::WriteFile(project / "Assets/pack.zip", damaged);

    Path entry((project / "Assets/pack/broken.bin").c_str());
    EXPECT_FALSE(entry.MakeTemporaryCopy());
    // A failed copy must not leave a partial file in Temp.
    EXPECT_TRUE(std::filesystem::is_empty(project / "Temp"));
    EXPECT_EQ(ReadWhole(project / "Assets/pack/broken.bin"), "<not opened>");
    VirtualDirectory::ReleaseGlobal();
}

TEST(VirtualFileTest, PackageEntriesAreUnscrambledWithTheKey) {
    TestSupport::ScratchFolder folder;
    const uint32_t key = 0x44332211;  // bytes 11 22 33 44 in memory order
    std::string plain = "0123456789";
    std::string scrambled = "HEADER" + plain;
    for (size_t k = 0; k < plain.size(); ++k) {
        // The key byte depends on the position within the entry, not within the file: k = 0 uses
        // 0x11, k = 3 uses 0x44, k = 4 uses 0x11 again. The "HEADER" prefix stays plain.
        scrambled[6 + k] = static_cast<char>(plain[k] ^ ((key >> (8 * (k % 4))) & 0xFF));
    }
    ZipWriter::WriteFile(folder / "package.bin", scrambled);
    std::unique_ptr<VirtualFile> package(
        new VirtualFile("test", fopen((folder / "package.bin").c_str(), "rb"), 1, key));
    package->AddEntry("Packed\\Name.TXT", 6, plain.size());
    VirtualFile::AddPackage(std::move(package));

    File file;
    // The entry was added with a backslash and mixed case, so the lookup has to ignore both
    // differences.
    ASSERT_TRUE(file.Open(Path("packed/name.txt"), 0x8000));
    EXPECT_EQ(file.GetSize(), 10);
    // Starting at 5, which is no multiple of 4, catches a reader that restarts the key at its
    // first byte after a seek.
    EXPECT_EQ(file.Seek(5, 0), 5);
    char three[3];
    EXPECT_EQ(file.Read(three, 3), 3);  // combined with key bytes 1, 2 and 3
    EXPECT_EQ(std::string(three, 3), "567");
    char rest[8];
    // Eight bytes are requested but just '8' and '9' remain.
    EXPECT_EQ(file.Read(rest, 8), 2);
    file.Close();
    VirtualFile::RemoveAllPackages();
}
