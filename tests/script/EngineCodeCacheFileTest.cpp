// The compiled class-text file: what is written reads back whole; every cut, every changed byte
// and another Python's file are told apart and give no entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/EngineCodeCacheFile.h"

using namespace Tovra::Script;
using EngineCodeCacheFile::Entry;
using EngineCodeCacheFile::ReadResult;

namespace {

// Tag that the helper and most tests treat as the running Python's. A file built with this exact
// string reads back, while one built with a different tag gives OtherPython.
const char* const kTag = "Python 3.11.7, magic 3495, marshal 4, optimize 0";

// Passes the string's own size to Parse, so zero bytes inside the file image do not shorten it.
// The tag defaults to kTag; pass another to read as a different Python.
ReadResult ParseText(const std::string& bytes, std::vector<Entry>* entries, std::string* why,
                     const std::string& tag = kTag) {
    return EngineCodeCacheFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), tag,
                                      entries, why);
}

// The binary strings carry explicit lengths because a plain literal would stop at its first zero
// byte: "nul\0inside" is 3 + 1 + 6 = 10 bytes. The second entry has both text and code empty and
// must still count as an entry.
std::vector<Entry> SampleEntries() {
    return {{"class A:\n    pass\n", std::string("\xe3\x00\x01\x02", 4)},
            {"", ""},
            {"x = 1\n", std::string(300, '\x7f')},
            {std::string("nul\0inside", 10), std::string("\0\0", 2)}};
}

}  // namespace

TEST(EngineCodeCacheFileTest, WrittenEntriesReadBackInOrder) {
    for (const std::vector<Entry>& entries : {std::vector<Entry>{}, SampleEntries()}) {
        // Starts non-empty to show that Parse replaces earlier contents; with the empty list, the
        // size must drop from 1 to 0.
        std::vector<Entry> read{{"left over", "from before"}};
        std::string why;
        ASSERT_EQ(ParseText(EngineCodeCacheFile::Build(entries, kTag), &read, &why), ReadResult::Read) << why;
        // Stops the test here on a mismatch, since the loop below indexes read by the size of
        // entries.
        ASSERT_EQ(read.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(read[i].text, entries[i].text) << i;
            EXPECT_EQ(read[i].code, entries[i].code) << i;
        }
    }
}

TEST(EngineCodeCacheFileTest, EveryCutAndEveryChangedByteIsDamage) {
    const std::string whole = EngineCodeCacheFile::Build(SampleEntries(), kTag);
    std::vector<Entry> read;
    std::string why;
    // Length 0 is included, so an empty file is Damaged, unlike a file built from no entries,
    // which reads fine.
    for (size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(ParseText(whole.substr(0, length), &read, &why), ReadResult::Damaged) << length;
        EXPECT_TRUE(read.empty());
    }
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // Flipping one bit guarantees a different byte. Bytes of the stored tag are hit too, and
        // these must give Damaged, not OtherPython.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_EQ(ParseText(changed, &read, &why), ReadResult::Damaged) << at;
        EXPECT_TRUE(read.empty());
    }
    EXPECT_EQ(ParseText(whole + "x", &read, &why), ReadResult::Damaged);
    // A size past the limit is refused before any byte is read.
    EXPECT_EQ(EngineCodeCacheFile::Parse(reinterpret_cast<const uint8_t*>(whole.data()),
                                         EngineCodeCacheFile::kMaxFileBytes + 1, kTag, &read, &why),
              ReadResult::Damaged);
    // Damaged alone could come from another check, so the reason is tested as well.
    EXPECT_EQ(why, "too large");
}

TEST(EngineCodeCacheFileTest, AnotherPythonsFileNamesItsPythonAndGivesNothing) {
    const std::string other = "Python 3.12.1, magic 3531, marshal 4, optimize 0";
    std::vector<Entry> read;
    std::string why;
    EXPECT_EQ(ParseText(EngineCodeCacheFile::Build(SampleEntries(), other), &read, &why),
              ReadResult::OtherPython);
    // For OtherPython, why carries the tag stored in the file.
    EXPECT_EQ(why, other);
    EXPECT_TRUE(read.empty());
    // The same file read by the Python that wrote it.
    EXPECT_EQ(ParseText(EngineCodeCacheFile::Build(SampleEntries(), other), &read, &why, other),
              ReadResult::Read);
    EXPECT_EQ(read.size(), 4u);
}
