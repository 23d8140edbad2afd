#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Archive.h"
#include "foundation/ArchiveTarget.h"
#include "foundation/BufferedFile.h"
#include "foundation/File.h"
#include "foundation/MemFile.h"
#include "foundation/NullFile.h"
#include "foundation/String.h"
#include "foundation/WideString.h"
#include "support/TestFolders.h"

using namespace Tovra::FileIO;
using Tovra::BasicType::String;
using Tovra::BasicType::WideString;

namespace {

std::vector<unsigned char> Bytes(MemFile& file) {
    std::vector<unsigned char> out(static_cast<size_t>(file.GetSize()));
    file.Rewind();
    file.Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

void Feed(MemFile& file, const std::vector<unsigned char>& bytes) {
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Rewind();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A persistent object with one version number and one text.
class Note : public ArchiveTarget {
public:
    String text;
    bool Save(Archive& archive) override {
        archive.WriteUInt16(1);
        ArchiveTarget::Save(archive);
        archive.WriteString(text);
        return true;
    }
    bool Load(Archive& archive) override {
        uint16_t version = 0;
        if (!archive.ReadUInt16(version) || !archive.CheckVersion(version, 1, __LINE__, "Test\\Note")) {
            return false;
        }
        ArchiveTarget::Load(archive);
        lastIdOffset = archive.GetIdOffset();
        return archive.ReadString(text);
    }
    int64_t lastIdOffset = 0;
};

}  // namespace

TEST(ArchiveTest, TextEncodings) {
    MemFile file;
    Archive archive(&file);
    archive.WriteString(String("abc"));
    archive.WriteString(String());
    const char16_t wide[] = {u'h', u'\uD55C', 0};
    archive.WriteWideString(WideString(wide));
    std::vector<unsigned char> expected = {3, 0, 0, 0, 'a', 'b', 'c', 0,    0,    0, 0, 0,
                                           0, 2, 0, 0, 0,   'h', 0,   0x5C, 0xD5, 0, 0};
    EXPECT_EQ(Bytes(file), expected);
    EXPECT_EQ(archive.GetByteCount(), static_cast<int64_t>(expected.size()));

    file.Rewind();
    String a, b;
    WideString w;
    EXPECT_TRUE(archive.ReadString(a));
    EXPECT_TRUE(archive.ReadString(b));
    EXPECT_TRUE(archive.ReadWideString(w));
    EXPECT_STREQ(a.GetText(), "abc");
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(w, WideString(wide));
}

TEST(ArchiveTest, RefusesBadTextLengths) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}},
        {"longer than the file", {0x10, 0, 0, 0, 'a', 'b', 0}},
        {"huge", {0xF0, 0xFF, 0xFF, 0x7F, 'a', 0}},
        {"terminator missing", {3, 0, 0, 0, 'a', 'b', 'c'}},
        {"length cut short", {3, 0}},
    };
    for (const Case& c : cases) {
        MemFile file;
        Feed(file, c.bytes);
        Archive archive(&file);
        String text("kept");
        EXPECT_FALSE(archive.ReadString(text)) << c.what;
        EXPECT_STREQ(text.GetText(), "kept") << c.what;

        file.Rewind();
        WideString wide(u"kept");
        EXPECT_FALSE(archive.ReadWideString(wide)) << c.what;
        EXPECT_EQ(wide, WideString(u"kept")) << c.what;

        file.Rewind();
        ArchiveName name;
        EXPECT_FALSE(archive.ReadName(name)) << c.what;
    }
}

// Names up to the short length stay in the name's own buffer, longer ones are read whole; either way
// the next field follows the terminator.
TEST(ArchiveTest, ReadNameKeepsShortAndLongTexts) {
    for (const size_t length : {size_t(0), size_t(5), size_t(ArchiveName::kShortLength),
                                size_t(ArchiveName::kShortLength + 1), size_t(70000)}) {
        const std::string text(length, 'n');
        MemFile file;
        Archive writer(&file);
        writer.WriteText(text.c_str());
        writer.WriteInt32(77);
        file.Rewind();
        Archive reader(&file);
        ArchiveName name;
        ASSERT_TRUE(reader.ReadName(name)) << length;
        EXPECT_EQ(std::string(name.GetText()), text) << length;
        int32_t after = 0;
        ASSERT_TRUE(reader.ReadInt32(after)) << length;
        EXPECT_EQ(after, 77) << length;
    }
}

TEST(ArchiveTest, RefusesNewerVersion) {
    Archive archive(nullptr);
    EXPECT_TRUE(archive.CheckVersion(2, 2, 10, "Geometry\\BoundingBox"));
    EXPECT_TRUE(archive.CheckVersion(1, 2, 10, "Geometry\\BoundingBox"));
    EXPECT_STREQ(archive.GetErrorText().GetText(), "");
    EXPECT_FALSE(archive.CheckVersion(3, 2, 77, "Geometry\\BoundingBox"));
    EXPECT_STREQ(
        archive.GetErrorText().GetText(),
        "Get Latest Engine for Read Object Version 3(current 2)\r\nProgram Geometry\\BoundingBox Line 77");
    EXPECT_TRUE(archive.CheckVersion(1, 2, 10, "x"));
    EXPECT_STRNE(archive.GetErrorText().GetText(), "");
}

TEST(ArchiveTest, ReadLineAndStdString) {
    MemFile file;
    Feed(file, {'a', '\r', '\n', 'b'});
    Archive archive(&file);
    String line;
    EXPECT_TRUE(archive.ReadLine(line));
    EXPECT_STREQ(line.GetText(), "a");
    EXPECT_TRUE(archive.ReadLine(line));
    EXPECT_STREQ(line.GetText(), "b");
    EXPECT_FALSE(archive.ReadLine(line));

    MemFile second;
    Archive writer(&second);
    writer.WriteStdString("longer text");
    writer.WriteStdString("abc");
    writer.WriteStdString("");
    second.Rewind();
    std::string s;
    EXPECT_TRUE(writer.ReadStdString(s));
    EXPECT_TRUE(writer.ReadStdString(s));
    EXPECT_EQ(s, "abc");
    EXPECT_FALSE(writer.ReadStdString(s));
    EXPECT_EQ(s, "abc");
}

TEST(ArchiveTest, PathRecordSizeInNullFile) {
    NullFile file;
    Archive archive(&file);
    Path empty;
    EXPECT_TRUE(empty.Save(archive));
    EXPECT_EQ(archive.GetByteCount(), 6);
}

TEST(ArchiveTest, SaveAndLoadThroughPaths) {
    TestSupport::ScratchFolder folder;
    Path path((folder / "note.bin").c_str());
    Note note;
    EXPECT_FALSE(note.SaveToOwnPath());
    note.text = "first";
    ASSERT_TRUE(note.SaveToPath(path));
    EXPECT_STREQ(note.GetOwnPath().GetFullPath().GetText(), (folder / "note.bin").c_str());
    EXPECT_STREQ(note.GetOwnFolder().GetFullPath().GetText(), folder.Get().c_str());

    Note loaded;
    ASSERT_TRUE(loaded.LoadFromPath(path));
    EXPECT_STREQ(loaded.text.GetText(), "first");
    EXPECT_EQ(loaded.lastIdOffset, 0);
    EXPECT_TRUE(loaded.GetOwnPath().Compare(path));

    ASSERT_TRUE(loaded.LoadFromPathWithNewIds(path));
    int64_t first = loaded.lastIdOffset;
    ASSERT_TRUE(loaded.LoadFromPathWithNewIds(path));
    EXPECT_NE(first, 0);
    EXPECT_NE(loaded.lastIdOffset, first);

    EXPECT_FALSE(loaded.LoadFromPath(Path((folder / "missing.bin").c_str())));
}

// Two notes in one file ("one", "two") and a third in a file of its own ("other"); the two are loaded
// from one archive into first and second.
bool NotePairFiles(const std::string& pairFile, const std::string& otherFile, Note& first, Note& second) {
    {
        BufferedFile file;
        if (!file.Open(Path(pairFile.c_str()), File::kWrite | File::kBinary)) {
            return false;
        }
        Archive writer(&file);
        Note one, two;
        one.text = "one";
        two.text = "two";
        one.Save(writer);
        two.Save(writer);
        writer.Close();
    }
    Note other;
    other.text = "other";
    if (!other.SaveToPath(Path(otherFile.c_str()))) {
        return false;
    }
    BufferedFile file;
    if (!file.Open(Path(pairFile.c_str()), File::kBinary)) {
        return false;
    }
    Archive reader(&file);
    const bool loaded = first.Load(reader) && second.Load(reader);
    reader.Close();
    return loaded;
}

// Two notes read from one file both name it; a later load or save moves only the object it concerns,
// saving to the own path writes where that object came from, and a reference to an own path stays
// valid through later loads (pool keys and relative paths are read through such references).
TEST(ArchiveTest, OwnPathsFollowEachObjectsLastFile) {
    TestSupport::ScratchFolder folder;
    const std::string pairFile = folder / "pair.bin";
    const std::string otherFile = folder / "other.bin";
    Note first, second;
    ASSERT_TRUE(NotePairFiles(pairFile, otherFile, first, second));
    EXPECT_STREQ(first.GetOwnPath().GetFullPath().GetText(), pairFile.c_str());
    EXPECT_STREQ(second.GetOwnPath().GetFullPath().GetText(), pairFile.c_str());
    EXPECT_STREQ(second.GetOwnFolder().GetFullPath().GetText(), folder.Get().c_str());

    const Path& heldPath = second.GetOwnPath();
    const Path& heldFolder = second.GetOwnFolder();
    ASSERT_TRUE(second.LoadFromPath(Path(otherFile.c_str())));
    EXPECT_STREQ(second.text.GetText(), "other");
    EXPECT_STREQ(heldPath.GetFullPath().GetText(), otherFile.c_str());
    EXPECT_STREQ(heldFolder.GetFullPath().GetText(), folder.Get().c_str());
    EXPECT_STREQ(second.GetOwnPath().GetFullPath().GetText(), otherFile.c_str());
    EXPECT_STREQ(first.GetOwnPath().GetFullPath().GetText(), pairFile.c_str());

    first.text = "first alone";
    ASSERT_TRUE(first.SaveToOwnPath());
    EXPECT_STREQ(first.GetOwnPath().GetFullPath().GetText(), pairFile.c_str());
    Note reread;
    ASSERT_TRUE(reread.LoadFromPath(Path(pairFile.c_str())));
    EXPECT_STREQ(reread.text.GetText(), "first alone");
    ASSERT_TRUE(second.SaveToOwnPath());
    ASSERT_TRUE(reread.LoadFromPath(Path(otherFile.c_str())));
    EXPECT_STREQ(reread.text.GetText(), "other");
}

// Objects of one load share that file's record until one of them is asked for its own path or loads
// another file: neither changes what the others answer.
TEST(ArchiveTest, OwnPathsOfOneLoadStaySeparateWhenNeverAsked) {
    TestSupport::ScratchFolder folder;
    const std::string pairFile = folder / "pair.bin";
    const std::string otherFile = folder / "other.bin";
    Note first, second, third;
    ASSERT_TRUE(NotePairFiles(pairFile, otherFile, first, second));
    ASSERT_TRUE(second.LoadFromPath(Path(otherFile.c_str())));
    EXPECT_STREQ(third.GetOwnPath().GetFullPath().GetText(), "");
    EXPECT_STREQ(first.GetOwnPath().GetFullPath().GetText(), pairFile.c_str());
    EXPECT_STREQ(first.GetOwnFolder().GetFullPath().GetText(), folder.Get().c_str());
    EXPECT_STREQ(second.GetOwnPath().GetFullPath().GetText(), otherFile.c_str());
    ASSERT_TRUE(first.LoadFromPath(Path(otherFile.c_str())));
    EXPECT_STREQ(first.GetOwnPath().GetFullPath().GetText(), otherFile.c_str());
}

// The last object left holding a load's record (the archive and the others gone) answers from it, and a
// reference it handed out then follows its later loads and saves like that of an object asked earlier.
TEST(ArchiveTest, TheLastHolderOfALoadsRecordKeepsItsReferencesValid) {
    TestSupport::ScratchFolder folder;
    const std::string pairFile = folder / "pair.bin";
    const std::string otherFile = folder / "other.bin";
    const std::string savedFile = folder / "saved.bin";
    Note first;
    auto second = std::make_unique<Note>();
    ASSERT_TRUE(NotePairFiles(pairFile, otherFile, first, *second));
    second.reset();
    const Path& heldPath = first.GetOwnPath();
    const Path& heldFolder = first.GetOwnFolder();
    EXPECT_STREQ(heldPath.GetFullPath().GetText(), pairFile.c_str());
    ASSERT_TRUE(first.LoadFromPath(Path(otherFile.c_str())));
    EXPECT_STREQ(heldPath.GetFullPath().GetText(), otherFile.c_str());
    EXPECT_STREQ(heldFolder.GetFullPath().GetText(), folder.Get().c_str());
    ASSERT_TRUE(first.SaveToPath(Path(savedFile.c_str())));
    EXPECT_STREQ(heldPath.GetFullPath().GetText(), savedFile.c_str());
    EXPECT_EQ(&first.GetOwnPath(), &heldPath);
}

TEST(ArchiveTest, FailedSaveKeepsTheOldFile) {
    TestSupport::ScratchFolder folder;
    std::string target = folder / "keep.bin";
    Note note;
    note.text = "old";
    ASSERT_TRUE(note.SaveToPath(Path(target.c_str())));
    std::string before = ReadAll(target);

    // A read-only folder: the temporary file cannot be created.
    chmod(folder.Get().c_str(), 0555);
    bool writable = access(folder.Get().c_str(), W_OK) == 0;  // root ignores the mode
    note.text = "new";
    if (!writable) {
        EXPECT_FALSE(note.SaveToPath(Path(target.c_str())));
        EXPECT_EQ(ReadAll(target), before);
    }
    chmod(folder.Get().c_str(), 0755);

    // A folder that does not exist.
    EXPECT_FALSE(note.SaveToPath(Path((folder / "no/such/folder/x.bin").c_str())));
    EXPECT_EQ(ReadAll(target), before);
}

// A save writes a new file and renames it over the old one: the old file's mode is kept, not the
// new file's default, without the set-id bits.
TEST(ArchiveTest, SaveKeepsTheModeOfTheFileItReplaces) {
    const struct {
        mode_t before, after;
    } cases[] = {{0640, 0640}, {0600, 0600}, {0444, 0444}, {0755, 0755}, {04755, 0755}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        TestSupport::ScratchFolder folder;
        const std::string target = folder / "kept.bin";
        Note note;
        note.text = "old";
        ASSERT_TRUE(note.SaveToPath(Path(target.c_str())));
        ASSERT_EQ(chmod(target.c_str(), c.before), 0);
        note.text = "new";
        ASSERT_TRUE(note.SaveToPath(Path(target.c_str())));
        struct stat info;
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        Note loaded;
        ASSERT_TRUE(loaded.LoadFromPath(Path(target.c_str())));
        EXPECT_STREQ(loaded.text.GetText(), "new");
    }
}

// A failed save says why in errno, for the caller's own line: what the system said, or the kind of
// file the file layer would not replace.
TEST(ArchiveTest, FailedSaveSaysWhyInErrno) {
    TestSupport::ScratchFolder folder;
    ASSERT_TRUE(std::ofstream(folder / "plain") << "a file, not a folder");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder / "folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("plain", (folder / "link").c_str()), 0);
    const struct {
        const char* name;
        int error;
    } cases[] = {{"plain/under.bin", ENOTDIR}, {"fifo", EINVAL}, {"folder", EISDIR}, {"link", ELOOP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Note note;
        errno = 0;
        EXPECT_FALSE(note.SaveToPath(Path((folder / c.name).c_str())));
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
}

// While it lives, files may not grow past 4 KiB: writes beyond fail instead of ending the process.
class SmallFileSizeLimit {
public:
    SmallFileSizeLimit() : previous(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
    }

private:
    void (*previous)(int);
    struct rlimit saved;
};

TEST(ArchiveTest, WriteErrorDuringSaveKeepsTheOldFile) {
    TestSupport::ScratchFolder folder;
    std::string target = folder / "big.bin";
    Note note;
    note.text = "small";
    ASSERT_TRUE(note.SaveToPath(Path(target.c_str())));
    std::string before = ReadAll(target);

    // Files may not grow past 4 KiB for a moment: the save's writes fail part-way.
    note.text = String(std::string(200000, 'z').c_str());
    bool saved_ok = false;
    int error = 0;
    {
        SmallFileSizeLimit limit;
        saved_ok = note.SaveToPath(Path(target.c_str()));
        error = errno;
    }

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(error, EFBIG) << std::strerror(error);  // the system's reason, not the clean-up's
    EXPECT_EQ(ReadAll(target), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Get()), {}), 1);  // no temporary left
}

TEST(ArchiveTest, WriteErrorsFailTheSave) {
    // The file takes the open and then refuses the bytes past 4 KiB: the failure must show. (A
    // device such as /dev/full is no regular file: the engine does not open it for writing.)
    TestSupport::ScratchFolder folder;
    BufferedFile file;
    ASSERT_TRUE(file.Open(Path((folder / "full.bin").c_str()), 0x9001));
    SmallFileSizeLimit limit;
    std::string block(100000, 'x');
    file.Write(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_FALSE(file.CloseChecked());
}

TEST(ArchiveTest, BytesLeftCountDownFromWhereReadingStarted) {
    MemFile memory;
    const char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    memory.Write(bytes, 10);
    memory.Seek(2, 0);  // reading starts after two bytes
    Archive ar(&memory);
    EXPECT_EQ(8, ar.GetBytesLeft());
    int32_t value = 0;
    ASSERT_TRUE(ar.ReadInt32(value));
    EXPECT_EQ(4, ar.GetBytesLeft());
    double tooLong = 0;
    EXPECT_FALSE(ar.ReadDouble(tooLong));
    EXPECT_EQ(0, ar.GetBytesLeft());

    Archive none(nullptr);
    EXPECT_EQ(0, none.GetBytesLeft());
}
