// UTF-8 to NUL-terminated UTF-16 for the engine's text arguments: a text holding a NUL is refused
// rather than cut, everything else converts as the rest of the engine converts it.
#include <gtest/gtest.h>

#include <string>

#include "foundation/TextConversion.h"

using Tovra::BasicType::Utf8ToWideRefusingNul;

TEST(WideTextConversionTest, ConvertsUtf8AndRefusesATextHoldingANul) {
    struct Case {
        std::string utf8;
        bool accepted;
        std::u16string wide;
    } cases[] = {
        {"", true, u""},
        {"Position", true, u"Position"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x88\x91",
         true, u"Grüße ∑"},
        {"\xF0\x9F\x8C\x8D", true, u"\U0001F30D"},  // a surrogate pair
        {"a\xFF"
         "b",
         true, u"a\uFFFDb"},                  // a malformed byte
        {"\xE2\x88", true, u"\uFFFD\uFFFD"},  // a sequence cut short
        {std::string("a\0b", 3), false, u""},
        {std::string("\0", 1), false, u""},
        {std::string("abc\0", 4), false, u""},
    };
    for (const Case& c : cases) {
        std::u16string out = u"left over";
        EXPECT_EQ(Utf8ToWideRefusingNul(c.utf8.data(), c.utf8.size(), out), c.accepted) << c.utf8;
        EXPECT_EQ(out, c.wide) << c.utf8;
        EXPECT_EQ(out.c_str()[out.size()], u'\0');
    }
}
