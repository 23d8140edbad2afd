/*
 * Checks how a path is parsed, joined, resolved to a full text, stored in an archive and used to
 * reach real files and folders. A path may start from an alias, which is looked up by name in a
 * table shared by the whole process, or from a base path it points to. Resolution happens when the
 * full text is asked for, so moving a registered folder moves the paths under it. Tests that need
 * known default folders swap in a fake source over a scratch folder, and create what the search
 * should find before doing so. Since the table and the default folders outlive a test, names
 * registered here carry a prefix of their own and changed state is put back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/DefaultFolders.h"
#include "foundation/File.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "foundation/PathLookupTable.h"
#include "support/TestFolders.h"
#include "support/ZipWriter.h"

using namespace Tovra::FileIO;
using Tovra::BasicType::InternString;

namespace {

// Derives all five system folders from one root, so a test can work out each expected path. It
// only builds texts: a test that needs a folder on disk creates it itself.
class FakeFolders : public OsFolderSource {
public:
    explicit FakeFolders(std::string rootFolder) : root(std::move(rootFolder)) {}
    std::string GetTempFolder() override { return root + "/tmp"; }
    // The trailing backslash is deliberate input: the default folders must still come out as
    // "docs" with no separator at the end.
    std::string GetDocumentFolder() override { return root + "/docs\\"; }
    std::string GetWindowsFolder() override { return root + "/win"; }
    std::string GetCurrentFolder() override { return root + "/cwd"; }
    // Two levels below "install", so the upward search for the engine data has parents to try.
    std::string GetExecutableFolder() override { return root + "/install/bin/tools"; }

private:
    std::string root;
};

// Points the default folders at a scratch folder for one test.
class InjectedFolders {
public:
    // The source is shared by the whole process, so the fake one stays in force until this object
    // is destroyed.
    explicit InjectedFolders(const std::string& root) {
        DefaultFolders::SetSource(std::unique_ptr<OsFolderSource>(new FakeFolders(root)));
    }
    // Installs a fresh environment source rather than the one found at construction, so these
    // objects do not nest: the inner one's end would also end the outer one's folders.
    ~InjectedFolders() {
        DefaultFolders::SetSource(std::unique_ptr<OsFolderSource>(new EnvironmentFolderSource));
    }
};

// Returns a std::string so that EXPECT_EQ compares characters; two const char pointers would be
// compared by address.
std::string Full(const Path& p) {
    return p.GetFullPath().GetText();
}

}  // namespace

// Only a forward slash ends the alias, so "$a\b/c" gives alias "a\b" and rest "c". In the rest,
// backslashes turn into slashes, doubled separators fold into one and a trailing one is dropped:
// "C:\Data\\x\" becomes "C:/Data/x", and a lone separator becomes empty.
TEST(PathTest, ParsesAliasedAndPlainTexts) {
    struct Case {
        const char* text;
        const char* alias;
        const char* relative;
    } cases[] = {
        {"$project/Assets\\a.png", "project", "Assets/a.png"},
        {"$project", "project", ""},
        {"C:\\Data\\\\x\\", "", "C:/Data/x"},
        {"/abs//dir/", "", "/abs/dir"},
        {"\\", "", ""},
        {"", "", ""},
        {"$a\\b/c", "a\\b", "c"},
    };
    for (const Case& c : cases) {
        Path p;
        EXPECT_TRUE(p.SetText(c.text));
        EXPECT_STREQ(p.GetAlias().GetText(), c.alias) << c.text;
        EXPECT_STREQ(p.GetRelative().GetText(), c.relative) << c.text;
        EXPECT_EQ(p.GetBase(), nullptr);
    }
    // The constructor takes its text as a plain path; an alias is parsed only by SetText.
    Path plain("$notparsed/x");
    EXPECT_STREQ(plain.GetAlias().GetText(), "");
}

TEST(PathTest, AliasTextAndResolution) {
    Path p;
    p.SetText("$project");
    // The slash after the alias is written even when nothing follows it.
    EXPECT_STREQ(p.ToAliasText().GetText(), "$project/");
    p.SetText("$nobody-registered-this/a/b.txt");
    // An alias nobody registered adds nothing to the full path, yet its name is kept and comes
    // back in the alias text.
    EXPECT_EQ(Full(p), "a/b.txt");
    EXPECT_STREQ(p.ToAliasText().GetText(), "$nobody-registered-this/a/b.txt");
    Path plain("/x/y");
    EXPECT_STREQ(plain.ToAliasText().GetText(), "/x/y");
    EXPECT_STREQ(plain.GetWindowsPath().GetText(), "/x/y");
}

// Stem and extension split at the last dot, as "b.tar.gz" gives "b.tar" and "gz". The extension is
// searched in the whole relative text, so "dir.old/file" yields "old/file", while the stem looks
// at the file name alone.
TEST(PathTest, NameParts) {
    struct Case {
        const char* relative;
        const char* file;
        const char* stem;
        const char* extension;
        const char* folder;
    } cases[] = {
        {"dir.old/file", "file", "file", "old/file", "dir.old"},
        {"a/b.tar.gz", "b.tar.gz", "b.tar", "gz", "a"},
        {"plain", "plain", "plain", "", ""},
        {"x/.hidden", ".hidden", "", "hidden", "x"},
    };
    for (const Case& c : cases) {
        Path p;
        p.SetAliased(InternString("project"), c.relative);
        EXPECT_STREQ(p.GetFileName().GetText(), c.file) << c.relative;
        EXPECT_STREQ(p.GetNameWithoutExtension().GetText(), c.stem) << c.relative;
        EXPECT_STREQ(p.GetExtension().GetText(), c.extension) << c.relative;
        Path folder = p.GetFolder();
        EXPECT_STREQ(folder.GetRelative().GetText(), c.folder) << c.relative;
        EXPECT_EQ(folder.GetAlias(), p.GetAlias());
    }
    Path f;
    f.SetAliased(InternString("project"), "file.txt");
    // The folder of a file directly under an alias has an empty relative part, so it resolves to
    // the alias's own folder.
    EXPECT_EQ(Full(f.GetFolder()), Full(*PathLookupTable::Find("project")));
    EXPECT_STREQ(Path("a").ConcatText("b\\c").GetRelative().GetText(), "a/b\\c");  // not normalised
    // An empty left side gets no separator; otherwise the result would turn into the absolute
    // "/b".
    EXPECT_STREQ(Path("").ConcatText("b").GetRelative().GetText(), "b");
}

// A shared beginning is not enough: "C:/a/bc" starts with "C:/a/b", but the next character is "c",
// not a separator. A folder is not inside itself, and letter case counts.
TEST(PathTest, IsInsideNeedsTheSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
        int rest;
    } cases[] = {
        {"C:/a/bc", "C:/a/b", false, 0},
        {"C:/a/b/c", "C:/a/b", true, 1},
        {"C:/a/b", "C:/a/b", false, 0},
        {"C:/A/b/c", "C:/a/b", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no case expects, so a call that reports inside without setting it
        // is caught.
        int rest = -1;
        EXPECT_EQ(Path(c.path).IsInside(Path(c.folder), rest), c.inside) << c.path;
        if (c.inside) {
            EXPECT_EQ(rest, c.rest);
        }
    }
}

TEST(PathTest, RegisteredFoldersAndCopies) {
    PathLookupTable& table = PathLookupTable::Instance();
    DefaultFolders::Instance();  // the default folders register themselves first
    // Counted once the default folders are in; otherwise their entries could be mistaken for ones
    // made by this test.
    int before = table.GetCount();
    {
        Path folder("/srv/data");
        // The entry belongs to this Path object and lasts as long as it does: the end of the
        // enclosing block takes it out again.
        table.Register(folder, InternString("pathtest-data"));
        EXPECT_EQ(table.GetCount(), before + 1);
        {
            // Neither copying nor assigning carries the registration over. If it did, the end of
            // this block would change the table, which the count after it would show.
            Path copy(folder);
            EXPECT_STREQ(copy.GetRegisteredName().GetText(), "");
            Path assigned;
            assigned = folder;
            EXPECT_STREQ(assigned.GetRegisteredName().GetText(), "");
        }
        EXPECT_EQ(table.GetCount(), before + 1);
        Path file;
        file.SetText("$pathtest-data/sub/f.bin");
        EXPECT_EQ(Full(file), "/srv/data/sub/f.bin");

        Path absolute("/srv/data/x/y.png");
        // The folder's text is replaced by its alias only when the path lies inside the folder
        // registered under that name. A path elsewhere or an unknown name gives false.
        EXPECT_TRUE(absolute.ApplyBestAlias(InternString("pathtest-data")));
        EXPECT_STREQ(absolute.ToAliasText().GetText(), "$pathtest-data/x/y.png");
        Path outside("/srv/other/y.png");
        EXPECT_FALSE(outside.ApplyBestAlias(InternString("pathtest-data")));
        EXPECT_FALSE(outside.ApplyBestAlias(InternString("pathtest-nothing")));

        Path unregisteredFolder("/srv/data");
        Path viaBase("/srv/data/z.txt");
        EXPECT_TRUE(viaBase.MakeRelativeTo(unregisteredFolder));
        // The path keeps the address of its base, not a copy, so the base must outlive it. Here
        // the base is declared first and therefore destroyed last.
        EXPECT_EQ(viaBase.GetBase(), &unregisteredFolder);
        EXPECT_EQ(Full(viaBase), "/srv/data/z.txt");
    }
    EXPECT_EQ(table.GetCount(), before);
    EXPECT_EQ(PathLookupTable::Find("pathtest-data"), nullptr);
}

TEST(PathTest, DuplicateNamesKeepBothEntries) {
    PathLookupTable& table = PathLookupTable::Instance();
    Path first("/first");
    Path second("/second");
    table.Register(first, InternString("pathtest-dup"));
    table.Register(second, InternString("pathtest-dup"));
    const Path* found = PathLookupTable::Find("pathtest-dup");
    ASSERT_NE(found, nullptr);
    const Path* expectedFirst = nullptr;
    // Walks the table by index to find the first entry of that name, so the check holds wherever
    // Register puts new entries.
    for (int i = 0; i < table.GetCount(); ++i) {
        if (!strcmp(table.GetAt(i)->GetRegisteredName().GetText(), "pathtest-dup")) {
            expectedFirst = table.GetAt(i);
            break;
        }
    }
    EXPECT_EQ(found, expectedFirst);
    {
        // Destroying one of two equally named folders removes that one only.
        Path third("/third");
        table.Register(third, InternString("pathtest-dup"));
    }
    for (int i = 0; i < table.GetCount(); ++i) {
        // A plain path holds its whole text in the relative part, so this finds the destroyed
        // folder if its entry was left behind.
        EXPECT_STRNE(table.GetAt(i)->GetRelative().GetText(), "/third");
    }
    EXPECT_NE(PathLookupTable::Find("pathtest-dup"), nullptr);
}

TEST(PathTest, SelfReferencingAliasDoesNotRecurseForever) {
    Path loop;
    loop.SetText("$pathtest-loop/inner");
    // The folder is now registered under the very alias it starts with, so resolving it leads back
    // to itself.
    PathLookupTable::Instance().Register(loop, InternString("pathtest-loop"));
    Path inside;
    inside.SetText("$pathtest-loop/x");
    std::string full = Full(inside);  // must return
    // Only the innermost step is checked, "inner" joined with "x"; what stands before it depends
    // on where the resolution stops.
    EXPECT_NE(full.find("inner/x"), std::string::npos);
}

// A base is an address in this process and means nothing in a record, so only "a/b.txt" survives.
// An alias is stored by name and survives whole.
TEST(PathTest, RecordRoundTripDropsTheBase) {
    Path folder("/base/folder");
    Path relative;
    relative.SetRelativeToPath(&folder, "a/b.txt");
    Path aliased;
    aliased.SetText("$project/Assets/x.png");

    MemFile file;
    Archive archive(&file);
    relative.Save(archive);
    aliased.Save(archive);
    // The same memory file is written and then read, so the position has to go back to the start.
    // The records are then loaded in the order they were saved.
    file.Rewind();
    Path loadedRelative, loadedAliased;
    ASSERT_TRUE(loadedRelative.Load(archive));
    ASSERT_TRUE(loadedAliased.Load(archive));
    EXPECT_EQ(loadedRelative.GetBase(), nullptr);
    EXPECT_STREQ(loadedRelative.ToAliasText().GetText(), "a/b.txt");
    EXPECT_TRUE(loadedAliased.Compare(aliased));
    Path more;
    // Both records have been used up, so a load at the end of the data must report failure.
    EXPECT_FALSE(more.Load(archive));
}

TEST(PathTest, DefaultFoldersComeFromTheInjectedSource) {
    TestSupport::ScratchFolder root;
    // Made before the fake source goes in, because the program folder is chosen by where
    // "enginedata" is found.
    std::filesystem::create_directories(root / "cwd/enginedata");
    InjectedFolders injected(root.Get());
    struct Case {
        const char* alias;
        std::string expected;
    } cases[] = {
        {"temp", root / "tmp"},    {"document", root / "docs"}, {"windows", root / "win"},
        {"current", root / "cwd"}, {"program", root / "cwd"},   {"project", root / "docs"},
    };
    for (const Case& c : cases) {
        const Path* folder = PathLookupTable::Find(c.alias);
        ASSERT_NE(folder, nullptr) << c.alias;
        EXPECT_EQ(Full(*folder), c.expected) << c.alias;
    }

    // Re-pointing "project" moves everything that resolves under it.
    Path asset;
    asset.SetText("$project/Assets/a.png");
    // The path stores the alias rather than the folder, so the same object gives a new full path
    // after each change to the project below.
    EXPECT_EQ(Full(asset), root / "docs/Assets/a.png");
    Path& project = DefaultFolders::Instance().GetPath(DefaultFolders::Project);
    // The project now hangs on the document folder, so its full path is "docs" followed by this
    // text.
    project.SetRelativeToPath(&DefaultFolders::Instance().GetPath(DefaultFolders::Document),
                              "quillmere/default");
    EXPECT_EQ(Full(asset), root / "docs/quillmere/default/Assets/a.png");
    // An absolute path replaces the base as well, so "docs" no longer appears in the result.
    project.SetAbsolute((root / "elsewhere").c_str());
    EXPECT_EQ(Full(asset), root / "elsewhere/Assets/a.png");
}

TEST(PathTest, TheProgramFolderIsTheNearestFolderHoldingTheEngineData) {
    TestSupport::ScratchFolder root;
    std::filesystem::create_directories(root / "cwd");
    std::filesystem::create_directories(root / "install/bin/tools");
    // Collects log lines while it lives; it must be removed on destruction, or the debugger would
    // keep calling a dead object.
    struct LogLines : Tovra::Debugger::LoggerHandler {
        LogLines() { Tovra::Debugger::Instance()->AddLoggerHandler(this); }
        ~LogLines() override { Tovra::Debugger::Instance()->RemoveLoggerHandler(this); }
        bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
            lines.emplace_back(line);
            return true;
        }
        std::vector<std::string> lines;
    };
    struct Case {
        const char* engineData;  // where "enginedata" is made before the folders are read
        std::string program;
    } cases[] = {
        {"install", root / "install"},          // a parent of the executable's folder
        {"install/bin", root / "install/bin"},  // the nearer one wins
        {"cwd", root / "cwd"},                  // the current folder comes first
    };
    {
        // None holds it: the current folder, and one line naming what was tried.
        LogLines log;
        InjectedFolders injected(root.Get());
        EXPECT_EQ(Full(*PathLookupTable::Find("program")), root / "cwd");
        int named = 0;
        // Counts only lines holding the data folder's name and both ends of the search, so
        // unrelated log lines do not disturb the result.
        for (const std::string& line : log.lines)
            named += line.find("enginedata") != std::string::npos &&
                     line.find(root / "cwd") != std::string::npos &&
                     line.find(root / "install/bin/tools") != std::string::npos;
        EXPECT_EQ(named, 1);
    }
    // The cases build on each other, as folders made for one stay for the next. By the last, all
    // three places hold the data and the current folder still wins; in another order the
    // expectations would fail.
    for (const Case& c : cases) {
        std::filesystem::create_directories(root / (std::string(c.engineData) + "/enginedata"));
        InjectedFolders injected(root.Get());
        EXPECT_EQ(Full(*PathLookupTable::Find("program")), c.program) << c.engineData;
    }
}

TEST(PathTest, CaseInsensitiveFallbackFindsTheFile) {
    TestSupport::ScratchFolder root;
    std::filesystem::create_directories(root / "Assets/Textures");
    TestSupport::ZipWriter::WriteFile(root / "Assets/Textures/Tex.PNG", "png bytes");
    File file;
    ASSERT_TRUE(file.Open(Path((root / "assets/textures/tex.png").c_str()), 0x8000));
    // Exactly the nine characters of "png bytes" with no room for a terminator, hence the explicit
    // length when the string is built.
    char buffer[9];
    EXPECT_EQ(file.Read(buffer, 9), 9);
    EXPECT_EQ(std::string(buffer, 9), "png bytes");
    EXPECT_GT(Path::GetModifiedTime(Path((root / "ASSETS/textures/TEX.png").c_str())), 0u);

    // Writing into a folder spelled in another case lands in the existing folder.
    File out;
    ASSERT_TRUE(out.Open(Path((root / "assets/TEXTURES/new.bin").c_str()), 0x9001));
    out.Close();
    // The file itself is new, so only its folders could be matched to existing names. On a
    // case-sensitive file system this fails if a second "assets/TEXTURES" was made instead.
    EXPECT_TRUE(std::filesystem::exists(root / "Assets/Textures/new.bin"));
}

// The project named with ".." after a link is the folder the system opens: beside the link's target,
// not beside the link. Without "..", the user's own names (a link among them) are kept.
TEST(PathTest, TheProjectFolderIsWhereTheSystemTakesItsDotDots) {
    TestSupport::ScratchFolder root;
    std::filesystem::create_directories(root / "deep/sub/inner");
    std::filesystem::create_directories(root / "deep/J2");
    std::filesystem::create_directories(root / "home/J2");  // where the text alone would lead
    // With this link, "home/lp/../J2" means "deep/sub/../J2" to the system, which is "deep/J2";
    // cutting "lp/.." from the text would give "home/J2".
    ASSERT_EQ(::symlink((root / "deep/sub").c_str(), (root / "home/lp").c_str()), 0);
    // Made canonical because the scratch folder may itself lie under a link, which resolving the
    // dots would also follow.
    const std::string deep = std::filesystem::canonical(root / "deep").string();
    // Spells the folder from the current directory, to cover a project given by a relative name.
    const std::string fromHere =
        std::filesystem::relative(root / "home", std::filesystem::current_path()).string();
    // A name without ".." keeps its link, as "home/lp" does. The name through "missing" cannot be
    // resolved on disk, so its text stays as given, dots included.
    const struct {
        std::string given, opened;
    } cases[] = {
        {root / "home/lp/../J2", deep + "/J2"}, {root / "home/lp/./inner/../../J2/", deep + "/J2"},
        {fromHere + "/lp/../J2", deep + "/J2"}, {root / "home/lp/..", deep},
        {root / "home/lp", root / "home/lp"},   {root / "home/missing/../J2", root / "home/missing/../J2"},
    };
    DefaultFolders& folders = DefaultFolders::Instance();
    Path saved;
    // The project folder is shared by the whole process and is put back after the loop; the checks
    // inside are EXPECTs, which do not leave the test early.
    saved.Assign(folders.GetPath(DefaultFolders::Project));
    for (const auto& c : cases) {
        folders.SetProjectFolder(c.given.c_str());
        EXPECT_EQ(Full(folders.GetPath(DefaultFolders::Project)), c.opened) << c.given;
    }
    folders.GetPath(DefaultFolders::Project).Assign(saved);
}

TEST(PathTest, CreateFolderChain) {
    TestSupport::ScratchFolder root;
    std::string chain = root.Get();
    // Each step adds 101 characters: names of 100 stay within the usual limit for one name, while
    // the whole path grows past 3000.
    while (chain.size() < 3000) {
        chain += "\\" + std::string(100, 'd');
    }
    EXPECT_TRUE(CreateFolderChain(chain.c_str()));
    std::string posix = chain;
    std::replace(posix.begin(), posix.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_directory(posix));
    // False therefore does not mean the folder is absent; a caller that needs to know must look
    // for it.
    EXPECT_FALSE(CreateFolderChain(chain.c_str()));  // the last folder exists already

    // Longer than any fixed work buffer: handled whole (the OS itself refuses the end).
    std::string longer = chain;
    // At 5000 characters the path exceeds Linux's limit of 4096 for one path.
    while (longer.size() < 5000) {
        longer += "/" + std::string(100, 'e');
    }
    EXPECT_FALSE(CreateFolderChain(longer.c_str()));

    Path folder((root / "x/y/z").c_str());
    EXPECT_TRUE(folder.CreateFolders());
    EXPECT_TRUE(std::filesystem::is_directory(root / "x/y/z"));
}
