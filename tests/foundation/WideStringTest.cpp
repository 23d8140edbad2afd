/*
 * Checks conversion between UTF-8 and UTF-16 and the WideString operations built on it. Short
 * results of ToWideText and ToNarrowText live in a shared ring of fixed buffers, so a returned
 * pointer holds its text just until the ring comes round; long texts take another route.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/String.h"
#include "foundation/TextConversion.h"
#include "foundation/WideString.h"

using namespace Tovra::BasicType;

TEST(WideStringTest, Utf8RoundTripsWithSurrogatesAndKorean) {
    const char* texts[] = {"plain", "한국어 텍스트", "emoji \xF0\x9F\x98\x80 pair", "mixed é ß ✓", ""};
    for (const char* t : texts) {
        WideString wide(t);
        EXPECT_STREQ(wide.ToUtf8String().GetText(), t);
        EXPECT_STREQ(MakeUtf8StringFromWide(wide.GetText()).GetText(), t);
    }
    WideString pair("\xF0\x9F\x98\x80");
    ASSERT_EQ(pair.GetLength(), 2);
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(pair.GetText()[0], 0xD83D);
    EXPECT_EQ(pair.GetText()[1], 0xDE00);
    WideString korean("한");
    ASSERT_EQ(korean.GetLength(), 1);
    EXPECT_EQ(korean.GetText()[0], 0xD55C);
}

TEST(WideStringTest, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(std::u16string(ToWideText("a\xFF"
                                        "b")),
              u"a\uFFFDb");
    // A three-byte sequence cut after two bytes gives one replacement per byte, not one for the
    // whole sequence.
    EXPECT_EQ(std::u16string(ToWideText("\xE1\x80")), u"\uFFFD\uFFFD");
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    EXPECT_STREQ(ToNarrowText(lone, CodePageUtf8), "x\xEF\xBF\xBDy");
}

TEST(WideStringTest, EleventhConversionReusesTheFirstBuffer) {
    const char16_t* first = ToWideText("0");
    for (int i = 1; i < 10; ++i)
        ToWideText("x");
    // Ten conversions have gone by, so this one lands in the first slot again, whatever slot the
    // test began at.
    EXPECT_EQ(ToWideText("again"), first);
    // Both directions share one index.
    const char* narrow = ToNarrowText(u"n", CodePageUtf8);
    // Four wide and five narrow conversions fill the other nine slots. With an index per
    // direction, the final call would not be back at this buffer.
    for (int i = 1; i < 5; ++i)
        ToWideText("x");
    for (int i = 5; i < 10; ++i)
        ToNarrowText(u"x", CodePageUtf8);
    EXPECT_EQ(ToNarrowText(u"n2", CodePageUtf8), narrow);
}

TEST(WideStringTest, LongTextsTakeTheOverflowPath) {
    // Collects the address of each ring buffer, so that the long result can be shown to lie in
    // none of them.
    std::set<const void*> fixed;
    for (int i = 0; i < ConversionRingSlots; ++i)
        fixed.insert(ToWideText("x"));
    const std::string longText(30000, 'a');
    const char16_t* wide = ToWideText(longText.c_str());
    EXPECT_EQ(fixed.count(wide), 0u);
    EXPECT_EQ(WideTextLength(wide), 30000);
}

TEST(WideStringTest, LongNonAsciiTextDoesNotComeOutEmpty) {
    // 5,000 Korean syllables: fewer units than the fixed buffer, but 15,000 UTF-8 bytes.
    std::string korean;
    for (int i = 0; i < 5000; ++i)
        korean += "가";
    WideString wide(korean.c_str());
    ASSERT_EQ(wide.GetLength(), 5000);
    String back = wide.ToUtf8String();
    EXPECT_EQ(back.GetLength(), 15000);
    EXPECT_EQ(std::string(back.GetText()), korean);
}

TEST(WideStringTest, CapacityAppendAndSearch) {
    WideString s(u"abcdefg");
    // Seven units plus the terminator fill 8 exactly, so one more letter forces growth to 16.
    EXPECT_EQ(s.GetCapacity(), 8);
    s.Append(WideString(u"h"));
    EXPECT_EQ(s.GetCapacity(), 16);
    EXPECT_EQ(std::u16string(s.GetText()), u"abcdefgh");
    // Source and destination are the same string and 17 units are needed, so growing must not lose
    // the text being appended.
    s.Append(s);
    EXPECT_EQ(std::u16string(s.GetText()), u"abcdefghabcdefgh");
    EXPECT_EQ(s.Find(u"gh", 0), 6);
    EXPECT_EQ(s.Find(u"gh", 7), 14);
    EXPECT_EQ(s.Find(u"gh", 16), -1);
    EXPECT_EQ(std::u16string(s.Mid(2, 3).GetText()), u"cde");
    EXPECT_EQ(std::u16string(s.Right(2).GetText()), u"gh");
    EXPECT_EQ(std::u16string(s.Left(1).GetText()), u"a");
    WideString absent;
    EXPECT_EQ(absent.Left(3).GetLength(), 0);
    EXPECT_EQ(absent.Right(3).GetLength(), 0);
    EXPECT_EQ(absent.ToUtf8String().GetLength(), 0);
    EXPECT_EQ(WideString(u"a").Compare(WideString(u"\u00e9")), -1);
    // Units compare as unsigned: read as a signed 16-bit value, 0xFFFF would be -1 and sort before
    // 'a'.
    EXPECT_EQ(WideString(u"\uffff").Compare(WideString(u"a")), 1);
    // A default-constructed string counts as equal to an empty one.
    EXPECT_EQ(absent.Compare(WideString(u"")), 0);
}
