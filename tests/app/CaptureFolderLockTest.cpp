// The capture folder's lock: held by one holder at a time, free again when the holder goes (as when
// a run is killed), and never taken through a link or by waiting on a FIFO at its name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/CaptureFolderLock.h"
#include "support/FifoWatch.h"
#include "support/FileKinds.h"
#include "support/TestFolders.h"

using Tovra::Tool::CaptureFolderLock;

namespace {

std::string LockPath(const TestSupport::ScratchFolder& folder) {
    return folder / CaptureFolderLock::kFileName;
}

}  // namespace

TEST(CaptureFolderLockTest, OneHolderAtATimeAndFreeOnceItGoes) {
    TestSupport::ScratchFolder folder;
    std::string reason;
    auto first = std::make_unique<CaptureFolderLock>();
    ASSERT_EQ(CaptureFolderLock::Outcome::Held, first->Hold(folder.Get(), reason)) << reason;
    EXPECT_EQ(CaptureFolderLock::Outcome::Held, first->Hold(folder.Get(), reason)) << "a holder asking again";
    CaptureFolderLock second;
    EXPECT_EQ(CaptureFolderLock::Outcome::HeldByAnother, second.Hold(folder.Get(), reason));
    first.reset();
    // The lock file stays behind, as a killed run leaves it: the next holder takes it.
    EXPECT_TRUE(std::filesystem::is_regular_file(LockPath(folder)));
    EXPECT_EQ(CaptureFolderLock::Outcome::Held, second.Hold(folder.Get(), reason)) << reason;
}

TEST(CaptureFolderLockTest, ALinkOrFifoAtItsNameGivesNoLockAndIsLeftAsItIs) {
    TestSupport::ScratchFolder folder;
    const std::string outside = folder / "outside";
    std::ofstream(outside) << "not the engine's";
    struct Case {
        const char* kind;
        bool fifo;
    } cases[] = {{"link", false}, {"fifo", true}};
    for (const Case& c : cases) {
        std::filesystem::remove(LockPath(folder));
        if (c.fifo)
            ASSERT_EQ(0, ::mkfifo(LockPath(folder).c_str(), 0600));
        else
            std::filesystem::create_symlink(outside, LockPath(folder));
        TestSupport::FifoWatch watch(c.fifo ? LockPath(folder) : folder / "no-fifo");
        CaptureFolderLock lock;
        std::string reason;
        EXPECT_EQ(CaptureFolderLock::Outcome::NoLock, lock.Hold(folder.Get(), reason)) << c.kind;
        EXPECT_NE(std::string::npos, reason.find(LockPath(folder))) << c.kind << ": " << reason;
        EXPECT_FALSE(watch.Released()) << c.kind << ": the open waited for the FIFO's other end";
        EXPECT_TRUE(c.fifo ? TestSupport::IsFifo(LockPath(folder)) : TestSupport::IsLink(LockPath(folder)))
            << c.kind;
    }
    std::ifstream in(outside);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ("not the engine's", text);
}

// A folder that cannot take files is no lock question: the frames' own writes say why.
TEST(CaptureFolderLockTest, NoFolderToWriteIntoIsLeftToTheFramesWrites) {
    TestSupport::ScratchFolder folder;
    std::ofstream(folder / "plain-file") << "x";
    std::filesystem::create_directories(folder / "real");
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    for (const std::string& name : {folder / "missing", folder / "plain-file/below"}) {
        CaptureFolderLock lock;
        std::string reason;
        EXPECT_EQ(CaptureFolderLock::Outcome::NoFolder, lock.Hold(name, reason)) << name;
    }
    // Outside a project a linked folder is written through as any folder is.
    CaptureFolderLock lock;
    std::string reason;
    EXPECT_EQ(CaptureFolderLock::Outcome::Held, lock.Hold(folder / "link", reason)) << reason;
}
