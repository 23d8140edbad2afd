// What the file layer keeps about the files it or a reader refused, and the stamps that tell one
// version of a file from the next.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/OsFileSystem.h"
#include "support/TestFolders.h"

using namespace Tovra::FileIO;

TEST(OsRefusalToldTest, EachReasonIsFirstOnceAndAnyReasonCountsAsTold) {
    TestSupport::ScratchFolder root;
    const std::string file = root / "picture.png";
    EXPECT_FALSE(Os::RefusalTold(file.c_str()));
    EXPECT_TRUE(Os::FirstRefusal(file.c_str(), "too large"));
    EXPECT_FALSE(Os::FirstRefusal(file.c_str(), "too large"));
    EXPECT_TRUE(Os::FirstRefusal(file.c_str(), "cut short"));
    EXPECT_TRUE(Os::RefusalTold(file.c_str()));
    // A name that begins with a told one is a file of its own.
    EXPECT_FALSE(Os::RefusalTold((file + ".info").c_str()));
    EXPECT_FALSE(Os::RefusalTold((root / "picture").c_str()));
}

TEST(OsRefusalToldTest, AStampChangesWithTheFileAndTellsAMissingOne) {
    TestSupport::ScratchFolder root;
    const std::string file = root / "picture.png";
    Os::FileStamp missing;
    ASSERT_TRUE(Os::GetFileStamp(file.c_str(), missing));
    EXPECT_FALSE(missing.present);
    std::ofstream(file, std::ios::binary) << "one";
    Os::FileStamp first, again;
    ASSERT_TRUE(Os::GetFileStamp(file.c_str(), first));
    ASSERT_TRUE(Os::GetFileStamp(file.c_str(), again));
    EXPECT_TRUE(first.present);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, missing);
    std::ofstream(file, std::ios::binary) << "three";
    Os::FileStamp rewritten;
    ASSERT_TRUE(Os::GetFileStamp(file.c_str(), rewritten));
    EXPECT_NE(first, rewritten);
}
