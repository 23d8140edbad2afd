// Entries an archive refuses for what they are: one line for each archive and reason, however
// many entries share it, with the count and the first one's name; a single entry reads as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/VirtualDirectory.h"
#include "support/LogRecorder.h"
#include "support/TestFolders.h"
#include "support/ZipWriter.h"

using TestSupport::ZipOptions;
using TestSupport::ZipWriter;
using Tovra::FileIO::Path;
using Tovra::FileIO::VirtualDirectory;

namespace ArchiveLeftOutTest {

ZipOptions Encrypted() {
    ZipOptions options;
    options.flags = 1;
    return options;
}

// Stated to run on far past the archive's end.
ZipOptions Outside() {
    ZipOptions options;
    options.statedStoredSize = 0x7FFFFFFF;
    return options;
}

// A name of 66 parts: one more folder than a scan goes down.
std::string TooDeep(int i) {
    std::string name = std::to_string(i);
    for (int part = 0; part < 65; ++part) {
        name += "/x";
    }
    return name;
}

}  // namespace ArchiveLeftOutTest

using namespace ArchiveLeftOutTest;

TEST(ArchiveLeftOutTest, ManyEntriesRefusedAlikeAreSaidInOneLine) {
    struct Case {
        const char* reason;
        std::string (*name)(int);
        ZipOptions options;
        int entries;
        std::string line;      // after "Archive <file>: <entries> ", with <first> for the first name
        bool namedWithFolder;  // the first named under the archive's folder, as the index names it
    };
    const Case cases[] = {
        {"encrypted", [](int i) { return "secret" + std::to_string(i) + ".txt"; }, Encrypted(), 60000,
         "entries are encrypted, left out (the first: <first>)", true},
        {"too deep", TooDeep, ZipOptions(), 60000,
         "entries are nested too deeply, left out (the first: <first>)", false},
        {"outside", [](int i) { return "far" + std::to_string(i) + ".txt"; }, Outside(), 3000,
         "entries lie outside the archive, left out (the first: <first>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TestSupport::ScratchFolder root;
        ZipWriter z;
        z.Add("kept.txt", "still here");
        for (int i = 0; i < c.entries; ++i) {
            z.Add(c.name(i), "data", c.options);
        }
        const std::string archive = root / "pack.zip";
        ZipWriter::WriteFile(archive, z.Finish());
        TestSupport::LogRecorder log;
        VirtualDirectory::Rebuild(Path(root.Get().c_str()));
        std::string line = "Archive " + archive + ": " + std::to_string(c.entries) + " " + c.line;
        line.replace(line.find("<first>"), 7, c.namedWithFolder ? root / ("pack/" + c.name(0)) : c.name(0));
        ASSERT_EQ(log.lines.size(), 1u) << log.lines[0] << "\n" << log.lines[1];
        EXPECT_EQ(log.lines[0], line);
        EXPECT_NE(VirtualDirectory::FindFile(Path((root / "pack/kept.txt").c_str())), nullptr);
        VirtualDirectory::ReleaseGlobal();
    }
}

// One archive holding one entry of each reason but one, and three encrypted entries in a nested
// archive: a line for each reason, the single ones worded as one entry.
TEST(ArchiveLeftOutTest, EachReasonIsSaidOnceForTheWholeArchive) {
    TestSupport::ScratchFolder root;
    ZipWriter inner;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        inner.Add(name, "hidden", Encrypted());
    }
    inner.Add("open.txt", "shown");
    ZipOptions bzip2;
    bzip2.method = 12;
    ZipOptions deflated;
    deflated.deflate = true;
    ZipWriter outer;
    outer.Add("../climbs.txt", "no");
    outer.Add(TooDeep(7), "no");
    outer.Add("secret.txt", "no", Encrypted());
    outer.Add("other.bin", "no", bzip2);
    outer.Add("packed.zip", inner.Finish(), deflated);
    outer.Add("inner.zip", inner.Finish());
    const std::string archive = root / "pack.zip";
    ZipWriter::WriteFile(archive, outer.Finish());
    TestSupport::LogRecorder log;
    VirtualDirectory::Rebuild(Path(root.Get().c_str()));
    const std::string pack = root / "pack";
    const std::vector<std::string> expected = {
        "Archive " + archive + ": entry name ../climbs.txt refused",
        "Archive " + archive + ": entry " + TooDeep(7) + " is nested too deeply, left out",
        "Archive " + archive + ": 4 entries are encrypted, left out (the first: " + pack + "/secret.txt)",
        "Archive " + archive + ": entry " + pack + "/other.bin uses compression method 12, left out",
        "Archive " + archive + ": nested archive " + pack + "/packed.zip is compressed, left out",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_NE(VirtualDirectory::FindFile(Path((pack + "/inner/open.txt").c_str())), nullptr);
    VirtualDirectory::ReleaseGlobal();
}
