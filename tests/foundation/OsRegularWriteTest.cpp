// Files written by the engine: a link at the name is never followed and only a regular file is
// written, so a project that ships a link or a FIFO where the engine writes changes nothing outside
// it and never holds the run. Whatever stands there is left as it is, with one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ArchiveTarget.h"
#include "foundation/DefaultFolders.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "support/FileKinds.h"
#include "support/LogRecorder.h"
#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

using namespace Tovra::FileIO;

namespace OsRegularWrite {

void PutText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

int LinesHolding(const TestSupport::LogRecorder& log, const std::string& part) {
    int count = 0;
    for (const std::string& line : log.lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// What stands at the written name before the write.
enum class AtName { kNothing, kRegular, kLinkOutside, kDanglingLink, kFifo, kFolder };

struct Place {
    TestSupport::ScratchFolder root;
    std::string outside = root / "outside.txt";  // a file of the user's, outside the project
    std::string name = root / "project-file";

    explicit Place(AtName at) {
        PutText(outside, "user's");
        switch (at) {
            case AtName::kNothing:
                break;
            case AtName::kRegular:
                PutText(name, "old text");
                break;
            case AtName::kLinkOutside:
                EXPECT_EQ(::symlink(outside.c_str(), name.c_str()), 0);
                break;
            case AtName::kDanglingLink:
                EXPECT_EQ(::symlink((root / "made-outside.txt").c_str(), name.c_str()), 0);
                break;
            case AtName::kFifo:
                EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0);
                break;
            case AtName::kFolder:
                std::filesystem::create_directories(name);
                break;
        }
    }
};

struct WriteCase {
    const char* what;
    AtName at;
    const char* mode;
    bool opens;
    const char* line;  // the one line of a refusal, after the name; null: none
    std::string text;  // the file's text after "new" is written, when it opens
};

const WriteCase kWriteCases[] = {
    {"a new file", AtName::kNothing, "wb", true, nullptr, "new"},
    {"a regular file", AtName::kRegular, "wb", true, nullptr, "new"},
    {"a regular file appended to", AtName::kRegular, "ab", true, nullptr, "old textnew"},
    {"a regular file read and written", AtName::kRegular, "rb+", true, nullptr, "new text"},
    {"a new file only", AtName::kRegular, "wbx", false, nullptr, ""},
    {"a link to a file outside", AtName::kLinkOutside, "wb", false, " is a link, not written", ""},
    {"a link appended to", AtName::kLinkOutside, "ab", false, " is a link, not written", ""},
    {"a link read and written", AtName::kLinkOutside, "rb+", false, " is a link, not written", ""},
    {"a link to nothing", AtName::kDanglingLink, "wb", false, " is a link, not written", ""},
    {"a FIFO", AtName::kFifo, "wb", false, " is not a regular file, not written", ""},
    {"a FIFO read and written", AtName::kFifo, "rb+", false, " is not a regular file, not written", ""},
    {"a folder", AtName::kFolder, "wb", false, nullptr, ""},
};

}  // namespace OsRegularWrite

using namespace OsRegularWrite;

TEST(OsRegularWriteTest, OnlyRegularFilesAreWrittenAndNothingThroughALink) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.mode);
        Place place(c.at);
        TestSupport::LogRecorder log;
        FILE* file = Os::OpenRegular(place.name.c_str(), c.mode);
        EXPECT_EQ(file != nullptr, c.opens);
        if (file) {
            EXPECT_EQ(std::fputs("new", file), 1);
            EXPECT_EQ(std::fclose(file), 0);
        }
        // Only a file expected to open is read back: reading a FIFO opened by mistake would wait
        // for a writer for good.
        if (c.opens) {
            EXPECT_EQ(TestSupport::ReadAll(place.name), c.text);
        }
        EXPECT_EQ(TestSupport::ReadAll(place.outside), "user's") << "the file outside is unchanged";
        EXPECT_FALSE(std::filesystem::exists(place.root / "made-outside.txt"))
            << "no file made through a link";
        EXPECT_EQ(TestSupport::IsFifo(place.name), c.at == AtName::kFifo);
        EXPECT_EQ(TestSupport::IsLink(place.name),
                  c.at == AtName::kLinkOutside || c.at == AtName::kDanglingLink);
        ASSERT_EQ(int(log.lines.size()), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(log.lines[0], "File " + place.name + c.line);
        }
    }
}

// The crash handler's open says nothing: the errno tells the kind of refusal.
TEST(OsRegularWriteTest, TheDescriptorOpenTellsTheRefusalByItsErrno) {
    const struct {
        AtName at;
        int error;
    } cases[] = {{AtName::kLinkOutside, ELOOP}, {AtName::kFifo, EINVAL}, {AtName::kFolder, EISDIR}};
    for (const auto& c : cases) {
        Place place(c.at);
        TestSupport::LogRecorder log;
        errno = 0;
        EXPECT_EQ(Os::OpenRegularForWriting(place.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), -1);
        EXPECT_EQ(errno, c.error);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(TestSupport::ReadAll(place.outside), "user's");
    }
    Place fresh(AtName::kNothing);
    const int fd = Os::OpenRegularForWriting(fresh.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    struct stat info;
    ASSERT_EQ(::fstat(fd, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "writes after the open may block again";
    ::close(fd);
}

// A save writes a new file and renames it over the old one: a link or a FIFO at the name would be
// replaced, so they are left as they are; a regular file is replaced whole.
TEST(OsRegularWriteTest, ASaveLeavesALinkOrAFifoAtItsNameAsItIs) {
    const struct {
        AtName at;
        bool saved;
        const char* line;
    } cases[] = {
        {AtName::kNothing, true, nullptr},
        {AtName::kRegular, true, nullptr},
        {AtName::kLinkOutside, false, " is a link, not written"},
        {AtName::kFifo, false, " is not a regular file, not written"},
    };
    for (const auto& c : cases) {
        Place place(c.at);
        TestSupport::LogRecorder log;
        ArchiveTarget target;
        EXPECT_EQ(target.SaveToPath(Path(place.name.c_str())), c.saved);
        EXPECT_EQ(TestSupport::ReadAll(place.outside), "user's");
        EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(place.name)), c.saved);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(place.root.Get()),
                                std::filesystem::directory_iterator()),
                  2)
            << "no temporary file is left";
        ASSERT_EQ(int(log.lines.size()), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(log.lines[0], "File " + place.name + c.line);
        }
    }
}

// A file the engine tries again is told about once for each reason.
TEST(OsRegularWriteTest, ARefusedFileIsToldOnceForEachReason) {
    TestSupport::ScratchFolder root;
    const std::string fifo = root / "pipe";
    const std::string link = root / "link";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    TestSupport::LogRecorder log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Os::OpenRegular(fifo.c_str(), "rb"), nullptr);
        EXPECT_EQ(Os::OpenRegular(fifo.c_str(), "wb"), nullptr);
        EXPECT_FALSE(Os::WriteRegularFile(fifo.c_str(), "x", 1));
        EXPECT_FALSE(Os::MayReplace(fifo.c_str()));
        EXPECT_EQ(Os::OpenRegular(link.c_str(), "wb"), nullptr);
        EXPECT_EQ(Os::OpenRegular(link.c_str(), "rb"), nullptr);
    }
    EXPECT_EQ(LinesHolding(log, fifo + " "), 1);
    EXPECT_EQ(LinesHolding(log, "File " + fifo + " is not a regular file, not opened"), 1);
    EXPECT_EQ(LinesHolding(log, link + " "), 2);
    EXPECT_EQ(LinesHolding(log, "File " + link + " is a link, not written"), 1);
    EXPECT_EQ(LinesHolding(log, "File " + link + " is not a regular file, not opened"), 1);
    EXPECT_EQ(int(log.lines.size()), 3);
}

namespace OsRegularWrite {

// An open project under a link of the user's (as a home folder may be), the project's Temp folder
// shipped as a link to a folder outside, and a file outside the project of the user's.
struct LinkedTempProject {
    TestSupport::ScratchFolder root;
    std::string outside = root / "outside";
    std::string real = root / "real-project";
    std::string project = root / "users-link";  // the project as the user names it
    Path saved;

    LinkedTempProject() {
        std::filesystem::create_directories(outside + "/Converted");
        std::filesystem::create_directories(real + "/Assets");
        PutText(outside + "/old.txt", "user's");
        PutText(real + "/Assets/shared.txt", "project's");
        EXPECT_EQ(::symlink(real.c_str(), project.c_str()), 0);
        EXPECT_EQ(::symlink(outside.c_str(), (real + "/Temp").c_str()), 0);
        Path& open = DefaultFolders::Instance().GetPath(DefaultFolders::Project);
        saved.Assign(open);
        open.SetAbsolute(project.c_str());
    }
    ~LinkedTempProject() { DefaultFolders::Instance().GetPath(DefaultFolders::Project).Assign(saved); }

    std::vector<std::string> OutsideNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(outside))
            names.push_back(entry.path().lexically_relative(outside).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace OsRegularWrite

// Every way of writing keeps to the project's own folders; the link to the project itself is the
// user's and is followed.
TEST(OsRegularWriteTest, NoWayOfWritingInTheProjectGoesThroughAFolderThatIsALink) {
    LinkedTempProject place;
    const std::vector<std::string> outsideBefore = place.OutsideNames();
    const std::string temp = place.project + "/Temp";
    const std::string line = "Folder " + temp + " is a link, nothing is written through it";
    TestSupport::LogRecorder log;
    EXPECT_EQ(Os::OpenRegular((temp + "/new.txt").c_str(), "wb"), nullptr);
    EXPECT_EQ(Os::OpenRegular((temp + "/old.txt").c_str(), "ab"), nullptr);
    EXPECT_FALSE(Os::WriteRegularFile((temp + "/old.txt").c_str(), "x", 1));
    errno = 0;
    EXPECT_EQ(Os::OpenRegularForWriting((temp + "/Converted/x.png").c_str(), O_WRONLY | O_CREAT), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(Os::MakeFolder((temp + "/Made").c_str()));
    EXPECT_FALSE(CreateFolderChain((temp + "/Converted/Deeper").c_str()));
    EXPECT_FALSE(Os::MayReplace((temp + "/old.txt").c_str()));
    EXPECT_FALSE(
        Os::RenameFile((place.project + "/Assets/shared.txt").c_str(), (temp + "/moved.txt").c_str()));
    EXPECT_EQ(place.OutsideNames(), outsideBefore) << "nothing made outside";
    EXPECT_EQ(TestSupport::ReadAll(place.outside + "/old.txt"), "user's");
    EXPECT_EQ(TestSupport::ReadAll(place.real + "/Assets/shared.txt"), "project's");
    EXPECT_EQ(log.lines, std::vector<std::string>{line}) << "one line for the folder";

    // The project's real folders take the writes, through the user's link to the project.
    EXPECT_TRUE(Os::MakeFolder((place.project + "/Made").c_str()));
    EXPECT_TRUE(Os::WriteRegularFile((place.project + "/Made/new.txt").c_str(), "new", 3));
    EXPECT_TRUE(
        Os::RenameFile((place.project + "/Made/new.txt").c_str(), (place.project + "/Made/b.txt").c_str()));
    EXPECT_EQ(TestSupport::ReadAll(place.real + "/Made/b.txt"), "new");
    EXPECT_EQ(log.lines.size(), 1u);
}

// A file with a second name may have it outside: in the project it is not written, outside it is.
TEST(OsRegularWriteTest, AFileWithASecondNameIsWrittenOnlyOutsideTheProject) {
    LinkedTempProject place;
    const std::string inProject = place.project + "/Assets/second-name.txt";
    const std::string userFile = place.root / "users-second-name.txt";
    ASSERT_EQ(::link((place.outside + "/old.txt").c_str(), inProject.c_str()), 0);
    ASSERT_EQ(::link((place.outside + "/old.txt").c_str(), userFile.c_str()), 0);
    TestSupport::LogRecorder log;
    for (const char* mode : {"wb", "ab", "rb+"})
        EXPECT_EQ(Os::OpenRegular(inProject.c_str(), mode), nullptr) << mode;
    errno = 0;
    EXPECT_EQ(Os::OpenRegularForWriting(inProject.c_str(), O_WRONLY | O_TRUNC), -1);
    EXPECT_EQ(errno, EMLINK);
    EXPECT_EQ(TestSupport::ReadAll(place.outside + "/old.txt"), "user's");
    EXPECT_EQ(log.lines, std::vector<std::string>{"File " + inProject + " has other links, not written"});
    // A path the user names outside the project, through links of the user's, is written as before.
    EXPECT_TRUE(Os::WriteRegularFile(userFile.c_str(), "new", 3));
    EXPECT_TRUE(Os::WriteRegularFile((place.outside + "/Converted/mine.txt").c_str(), "mine", 4));
    EXPECT_EQ(TestSupport::ReadAll(place.outside + "/old.txt"), "new");
}
