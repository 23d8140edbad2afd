/*
 * Checks dump file naming and the conversion from seconds to calendar fields against tables of
 * fixed values, so the results do not depend on the machine's clock or time zone. The naming tests
 * cover the text, the returned length and the smallest buffer that is enough; the time test
 * compares field by field.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crash/DumpName.h"

using Tovra::Crash::DumpTime;
using Tovra::Crash::DumpTimeFrom;
using Tovra::Crash::FormatDumpName;

TEST(DumpNameTest, NamesFromTimeProcessAndThread) {
    struct Case {
        DumpTime time;
        uint64_t process;
        uint64_t thread;
        const char* expected;
    } cases[] = {
        {{2016, 12, 13, 1, 2, 3}, 0x1A2B, 0x3C4D, "2016-12-13_01-02-03_1a2b_3c4d.dmp"},
        // Ids above 0xFFFF take more than four digits.
        {{2016, 12, 13, 1, 2, 3}, 0x12345, 0x3C4D, "2016-12-13_01-02-03_12345_3c4d.dmp"},
        {{2024, 2, 29, 23, 59, 59}, 0x1, 0xABCDEF, "2024-02-29_23-59-59_0001_abcdef.dmp"},
    };
    // Ids are written in lower-case hexadecimal, padded with zeros to at least four digits: 0x1
    // gives 0001, while 0xABCDEF keeps all six. The returned length leaves out the terminator.
    for (const Case& c : cases) {
        char name[256];
        const size_t length = FormatDumpName(name, sizeof name, c.time, c.process, c.thread);
        EXPECT_EQ(std::string(name), c.expected);
        EXPECT_EQ(length, std::string(c.expected).size());
    }
}

TEST(DumpNameTest, TooSmallBufferGivesNothing) {
    char name[33];  // one short of the 33 characters and the terminator
    EXPECT_EQ(FormatDumpName(name, sizeof name, DumpTime{2016, 12, 13, 1, 2, 3}, 0x1A2B, 0x3C4D), 0u);
    // A name that does not fit is not cut short: the buffer holds an empty string and the length
    // is 0.
    EXPECT_STREQ(name, "");
    // The 33 characters plus the terminator fill this buffer completely, which pins the limit from
    // the other side.
    char exact[34];
    EXPECT_EQ(FormatDumpName(exact, sizeof exact, DumpTime{2016, 12, 13, 1, 2, 3}, 0x1A2B, 0x3C4D), 33u);
}

TEST(DumpNameTest, LocalTimeFromSecondsAndOffset) {
    struct Case {
        int64_t seconds;
        int64_t offset;
        DumpTime expected;
    } cases[] = {
        {0, 0, {1970, 1, 1, 0, 0, 0}},
        {1481590923, 0, {2016, 12, 13, 1, 2, 3}},
        // Nine hours east moves past midnight; an offset west moves back a day and a year.
        {1481590923, 9 * 3600, {2016, 12, 13, 10, 2, 3}},
        {1483228800, -3600, {2016, 12, 31, 23, 0, 0}},
        {1582934400, 0, {2020, 2, 29, 0, 0, 0}},
    };
    // The offset is in seconds and is added before the split into fields: 1483228800 is midnight
    // on 1 January 2017, and with -3600 it becomes 23:00 on 31 December 2016. The last row checks
    // that a leap day is kept.
    for (const Case& c : cases) {
        const DumpTime t = DumpTimeFrom(c.seconds, c.offset);
        EXPECT_EQ(t.year, c.expected.year) << c.seconds;
        EXPECT_EQ(t.month, c.expected.month) << c.seconds;
        EXPECT_EQ(t.day, c.expected.day) << c.seconds;
        EXPECT_EQ(t.hour, c.expected.hour) << c.seconds;
        EXPECT_EQ(t.minute, c.expected.minute) << c.seconds;
        EXPECT_EQ(t.second, c.expected.second) << c.seconds;
    }
}
