// Reading a whole file of bounded size: only regular files, never blocking on a FIFO nor reading
// a device without end, and never more than the cap.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/OsFileSystem.h"
#include "support/TestFolders.h"

using Tovra::FileIO::Os::ReadRegularFile;
using Tovra::FileIO::Os::RegularFileRead;

TEST(RegularFileReadTest, ReadsRegularFilesUpToTheCapAndRefusesTheRest) {
    TestSupport::ScratchFolder scratch;
    std::ofstream(scratch / "small.txt", std::ios::binary) << "hello";
    std::ofstream(scratch / "exact.txt", std::ios::binary) << std::string(64, 'x');
    // One byte over the cap of 64 passed below, while exact.txt sits right on it: the cap itself
    // is still allowed.
    std::ofstream(scratch / "large.txt", std::ios::binary) << std::string(65, 'x');
    std::ofstream(scratch / "empty.txt", std::ios::binary);
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    // The link leads to a device that never reports an end. Together with link.txt it shows that
    // the type of the target decides, not the fact that the name is a link.
    ASSERT_EQ(::symlink("/dev/zero", (scratch / "zero").c_str()), 0);
    ASSERT_EQ(::symlink("small.txt", (scratch / "link.txt").c_str()), 0);
    const struct {
        const char* name;
        RegularFileRead result;
        size_t size;
    } cases[] = {
        {"small.txt", RegularFileRead::kRead, 5},      {"exact.txt", RegularFileRead::kRead, 64},
        {"large.txt", RegularFileRead::kTooLarge, 0},  {"empty.txt", RegularFileRead::kRead, 0},
        {"link.txt", RegularFileRead::kRead, 5},       {"pipe", RegularFileRead::kNotRegular, 0},
        {"zero", RegularFileRead::kNotRegular, 0},     {".", RegularFileRead::kNotRegular, 0},
        {"missing.txt", RegularFileRead::kMissing, 0},
    };
    for (const auto& c : cases) {
        // Starts with three stale characters, so a size of 0 in the table proves that the buffer
        // is emptied on refusal, and 5 that the content replaces it, not follows it.
        std::vector<char> text(3, 'q');
        EXPECT_EQ(ReadRegularFile((scratch / c.name).c_str(), 64, text), c.result) << c.name;
        EXPECT_EQ(text.size(), c.size) << c.name;
    }
    std::vector<char> text;
    ASSERT_EQ(ReadRegularFile((scratch / "small.txt").c_str(), 64, text), RegularFileRead::kRead);
    EXPECT_EQ(std::string(text.begin(), text.end()), "hello");
}
