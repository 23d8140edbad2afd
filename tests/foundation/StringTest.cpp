/*
 * Pins down the text class, its splitting helpers and the path type built on the same ideas. Many
 * checks look at capacity as well as content, because the rounding rule decides whether an append
 * stays in place or needs a new block. Others pass a string its own text, a null pointer or a
 * position out of range, where callers rely on a defined result. The tables list input beside
 * expected output, so a new edge case is one more row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Array.h"
#include "foundation/NamePath.h"
#include "foundation/String.h"

using Tovra::BasicType::CommaFieldSize;
using Tovra::BasicType::NamePath;
using Tovra::BasicType::SplitCommaFields;
using Tovra::BasicType::String;
using Tovra::BasicType::StringArray;

TEST(StringTest, EmptyAndNullTextsReadAsEmpty) {
    String fromNull(static_cast<const char*>(nullptr));
    String fromEmpty("");
    String def;
    for (const String* s : {&fromNull, &fromEmpty, &def}) {
        EXPECT_STREQ(s->GetText(), "");
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_FALSE(s->IsNotEmpty());
        // Reading position 0 of an empty text gives the terminating zero, even though no block is
        // held.
        EXPECT_EQ(s->GetAt(0), 0);
    }
    EXPECT_EQ(fromNull.Compare(fromEmpty), 0);
    EXPECT_TRUE(fromNull.IsSameText(nullptr));
    EXPECT_TRUE(fromNull.IsSameText(""));
}

TEST(StringTest, CapacityFollowsTheRoundingRule) {
    // Capacity is the length plus one for the terminator, rounded up to a multiple of 8: 7 + 1
    // gives 8, 8 + 1 gives 16 and 16 + 1 gives 24.
    EXPECT_EQ(String("abcdefg").GetCapacity(), 8);
    EXPECT_EQ(String("abcdefgh").GetCapacity(), 16);
    EXPECT_EQ(String("abcdefghijklmnop").GetCapacity(), 24);

    String six("abcdef");
    six.AppendChar('g');
    EXPECT_EQ(six.GetCapacity(), 8);  // in place
    EXPECT_STREQ(six.GetText(), "abcdefg");
    six.AppendChar('h');
    EXPECT_EQ(six.GetCapacity(), 16);  // 7 characters + 1 needs a new block
    EXPECT_STREQ(six.GetText(), "abcdefgh");

    String appended("abc");
    appended.AppendText("defgh");
    // The joined text has 8 characters, so 8 + 1 rounds up to 16.
    EXPECT_EQ(appended.GetCapacity(), 16);
    EXPECT_EQ(String('x').GetCapacity(), 8);
}

TEST(StringTest, AppendAndAssignMayUseTheirOwnText) {
    String s("abcd");
    s.Append(s);
    EXPECT_STREQ(s.GetText(), "abcdabcd");
    // The source points into the string's own block, so the old block must not be released or
    // overwritten before the text has been copied. Format below has the same need, with its own
    // text as both arguments.
    s.AssignText(s.GetText() + 2);
    EXPECT_STREQ(s.GetText(), "cdabcd");
    s.Format("%s-%s", s.GetText(), s.GetText());
    EXPECT_STREQ(s.GetText(), "cdabcd-cdabcd");
    s.AssignText("");
    // Assigning an empty text gives the block up, unlike trimming to nothing or formatting to
    // nothing, which both leave a capacity of 8.
    EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(StringTest, ComparesAsUnsignedBytes) {
    EXPECT_EQ(String("a").Compare(String("b")), -1);
    EXPECT_EQ(String("b").Compare(String("a")), 1);
    EXPECT_EQ(String("ab").Compare(String("a")), 1);
    // The byte 0xC3 is 195 and sorts after 'a', which is 97. Compared as a signed char it would be
    // -61 and sort before it.
    EXPECT_EQ(String("\xc3").Compare(String("a")), 1);
    EXPECT_TRUE(String::EqualsText(String("x"), "x"));
    EXPECT_TRUE(String("x").DiffersFromText("X"));
}

TEST(StringTest, FindAndFindLast) {
    String s("abcabc");
    EXPECT_EQ(s.Find("bc", 0), 1);
    EXPECT_EQ(s.Find("bc", 2), 4);
    // A start equal to the length finds nothing, and neither does a negative one; it is not moved
    // to 0. Even an empty text is not found in an empty string.
    EXPECT_EQ(s.Find("bc", 6), -1);
    EXPECT_EQ(s.Find("bc", -1), -1);
    EXPECT_EQ(s.Find("x", 0), -1);
    EXPECT_EQ(String().Find("", 0), -1);
    EXPECT_EQ(Tovra::BasicType::FindLastText("a/b/c", "/"), 3);
    EXPECT_EQ(Tovra::BasicType::FindLastText("abc", "/"), -1);
}

TEST(StringTest, MidLeftRightAndAbsentTexts) {
    String s("hello");
    EXPECT_STREQ(s.Mid(1, 3).GetText(), "ell");
    // A count of -1 means up to the end, and a count that is too large is cut to what is left.
    EXPECT_STREQ(s.Mid(2, -1).GetText(), "llo");
    EXPECT_STREQ(s.Mid(3, 100).GetText(), "lo");
    EXPECT_STREQ(s.Left(2).GetText(), "he");
    EXPECT_STREQ(s.Right(2).GetText(), "lo");
    EXPECT_STREQ(s.Right(99).GetText(), "hello");
    EXPECT_EQ(s.Mid(1, 3).GetCapacity(), 8);
    // An absent text gives empty results everywhere (no 0xFF marker).
    String absent;
    EXPECT_EQ(absent.Mid(0, 3).GetLength(), 0);
    EXPECT_EQ(absent.Left(3).GetLength(), 0);
    EXPECT_EQ(absent.Right(3).GetLength(), 0);
}

TEST(StringTest, ExtractBetweenAndBracketed) {
    String path("a/b/name.ext");
    // The start marker is looked for from the end, so the text begins after the second slash and
    // not after the first.
    EXPECT_STREQ(path.ExtractBetween("/", nullptr).GetText(), "name.ext");
    EXPECT_STREQ(path.ExtractBetween("/", ".").GetText(), "name");
    EXPECT_STREQ(path.ExtractBetween(".", nullptr).GetText(), "ext");
    // Without a start marker the text runs from the beginning to the last end marker, which keeps
    // the inner slash. A marker that does not occur gives an empty result, not the whole text.
    EXPECT_STREQ(path.ExtractBetween(nullptr, "/").GetText(), "a/b");
    EXPECT_EQ(path.ExtractBetween("#", nullptr).GetLength(), 0);
    EXPECT_EQ(path.ExtractBetween(nullptr, "#").GetLength(), 0);
    // The first closing bracket after the opening one ends the text; taking the last would give
    // "12]y".
    EXPECT_STREQ(String("x[12]y]").GetBracketed().GetText(), "12");
    EXPECT_EQ(String("x[12").GetBracketed().GetLength(), 0);
    EXPECT_EQ(String("x12]").GetBracketed().GetLength(), 0);
}

TEST(StringTest, TrimKeepsTheRules) {
    String s("  ab  ");
    s.TrimLeft();
    EXPECT_STREQ(s.GetText(), "ab  ");
    s.TrimRight();
    EXPECT_STREQ(s.GetText(), "ab");
    String blank("   ");
    blank.TrimRight();
    EXPECT_EQ(blank.GetLength(), 0);
    // Trimming shortens the text in its block: three blanks needed 3 + 1 bytes, rounded to 8, and
    // that block is kept.
    EXPECT_EQ(blank.GetCapacity(), 8);
}

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

TEST(StringTest, SplitTable) {
    // The number of pieces is the number of separators plus one, so a comma at the end yields an
    // empty last piece and an empty text yields one empty piece.
    const SplitCase cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b", ""}}, {"", {""}}, {"abc", {"abc"}}, {",", {"", ""}},
    };
    for (const auto& c : cases) {
        StringArray out;
        // Split must drop what the array held before; otherwise this entry would spoil the count.
        out.Add(String("stale"));
        String(c.text).Split(out, ",");
        ASSERT_EQ(out.GetCount(), static_cast<int>(c.pieces.size())) << c.text;
        for (int i = 0; i < out.GetCount(); ++i)
            EXPECT_EQ(out[i].GetText(), c.pieces[i]) << c.text;
    }
    StringArray untouched;
    untouched.Add(String("keep"));
    // Without a separator the call returns before clearing the array, so the old entry survives.
    String("a,b").Split(untouched, nullptr);
    EXPECT_EQ(untouched.GetCount(), 1);
}

TEST(StringTest, ReplaceTable) {
    struct Case {
        const char* source;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"a\\b\\c", "\\", "/", "a/b/c"}, {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},        {"", "a", "b", ""},
        {"abab", "ab", "", ""},          {"x", "x", "long", "long"},
    };
    for (const auto& c : cases) {
        String out("previous");
        String::Replace(out, String(c.source), String(c.from), String(c.to));
        EXPECT_STREQ(out.GetText(), c.expected) << c.source;
    }
    String self("aXa");
    // The output is also the source, so the result has to be built elsewhere before the old text
    // goes.
    String::Replace(self, self, String("X"), String("YY"));
    EXPECT_STREQ(self.GetText(), "aYYa");
}

TEST(StringTest, SplitAtComma) {
    String left, right;
    EXPECT_TRUE(String("1,2,3").SplitAtComma(left, right));
    EXPECT_STREQ(left.GetText(), "1");
    // Only the first comma splits; later ones stay in the right part.
    EXPECT_STREQ(right.GetText(), "2,3");
    EXPECT_FALSE(String("123").SplitAtComma(left, right));
    EXPECT_FALSE(String().SplitAtComma(left, right));
}

TEST(StringTest, SplitCommaFieldsLeavesUnusedBuffersAndBoundsLongFields) {
    char fields[3][CommaFieldSize];
    std::strcpy(fields[2], "old");
    // The comma at the end opens no third field, unlike in Split, so the count is 2 and the third
    // buffer keeps its old text.
    EXPECT_EQ(SplitCommaFields("1,2,", fields, 3), 2);
    EXPECT_STREQ(fields[0], "1");
    EXPECT_STREQ(fields[1], "2");
    EXPECT_STREQ(fields[2], "old");

    // There are five fields but room for three: the count stops at the number of buffers and the
    // rest is ignored, while an empty field in the middle still takes up a buffer.
    EXPECT_EQ(SplitCommaFields("a,,b,c,d", fields, 3), 3);
    EXPECT_STREQ(fields[1], "");
    EXPECT_STREQ(fields[2], "b");

    // A field longer than the 30-byte buffers is cut to 29 characters instead of overrunning.
    const std::string longField(200, '7');
    EXPECT_EQ(SplitCommaFields((longField + ",1").c_str(), fields, 3), 2);
    EXPECT_EQ(std::strlen(fields[0]), static_cast<size_t>(CommaFieldSize - 1));
    EXPECT_STREQ(fields[1], "1");
}

TEST(StringTest, FormatLongerThanTheSharedBufferIsComplete) {
    const std::string big(50000, 'q');
    String s;
    s.Format("<%s>", big.c_str());
    // 50000 characters plus the two angle brackets.
    ASSERT_EQ(s.GetLength(), 50002);
    EXPECT_EQ(std::string(s.GetText()), "<" + big + ">");
    String exact;
    exact.Format("%s", std::string(10240, 'z').c_str());
    EXPECT_EQ(exact.GetLength(), 10240);
    String empty;
    empty.Format("%s", "");
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetCapacity(), 8);
}

TEST(StringTest, ConcatBuildsNewStrings) {
    EXPECT_STREQ(String::Concat(String("ab"), String("cd")).GetText(), "abcd");
    EXPECT_STREQ(String::ConcatText(String(), "x").GetText(), "x");
}

TEST(NamePathTest, NormalizeTable) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"a\\b//c/", "a/b/c"}, {"/x", "/x"}, {"a//", "a/"}, {"", ""}, {"\\\\a", "/a"}};
    // Backslashes become slashes and runs of slashes become one. A single slash at the end is
    // dropped, yet "a//" keeps one, which fits removing one end slash before runs are folded.
    for (const auto& c : cases) {
        EXPECT_STREQ(NamePath(c.in).GetText(), c.out) << c.in;
    }
    // Made from a String, the text is taken as it stands.
    EXPECT_STREQ(NamePath(String("a//b")).GetText(), "a//b");
}

TEST(NamePathTest, SplitFirstAndRest) {
    NamePath rooted("/a/b");
    // The first part is whatever precedes the first slash, so a rooted path starts with an empty
    // part. The call leaves the path unchanged, as SplitRest below still sees the whole of it.
    EXPECT_STREQ(rooted.SplitFirst().GetText(), "");
    EXPECT_STREQ(rooted.SplitRest().GetText(), "a/b");
    NamePath single("a");
    EXPECT_STREQ(single.SplitFirst().GetText(), "a");
    // Without a slash the whole path is the first part and the rest is empty, which lets a loop
    // over SplitRest come to an end.
    EXPECT_STREQ(single.SplitRest().GetText(), "");
    NamePath deep("a/b/c");
    EXPECT_STREQ(deep.SplitFirst().GetText(), "a");
    EXPECT_STREQ(deep.SplitRest().SplitRest().GetText(), "c");
}
