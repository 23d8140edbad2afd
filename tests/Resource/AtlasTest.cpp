/*
 * Checks how an atlas description is parsed and which page paths are accepted, without loading
 * images. AtlasParser turns the text into page names and a sorted list of source images, which the
 * tests search by name through small helpers. Damaged text must give a failed parse, while missing
 * values and counts that are too large are tolerated. The last test joins page names to an atlas
 * path and asks whether the result lies in a registered folder; for that it swaps the shared
 * folder source and puts the usual one back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "Resource/Texture/Atlas/AtlasParser.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using Tovra::FileIO::DefaultFolders;
using Tovra::FileIO::EnvironmentFolderSource;
using Tovra::FileIO::OsFolderSource;
using Tovra::FileIO::Path;
using Tovra::Resource::AtlasParser;
using Tovra::Resource::SourceImageInfo;

namespace {

// The root's attributes are read by position: 7 and 9 become rootValue1 and rootValue2, and 2 is
// the page count. The odd element names and the comment before the first page must make no
// difference to the result.
const char* const kTwoPages = R"(<?xml version="1.0"?>
<Whatever a="7" b="9" c="2">
  <!-- pages follow -->
  <Page AtlasInSourceImageCount="3" AtlasTextureName="page0.png">
    <SourceImage SourceImageName="icon" flipped="true">
      <x>1</x><y>2</y><width>30</width><height>40</height>
      <u0>0.25</u0><v0>0.5</v0><u1>0.75</u1><v1>0.125</v1>
    </SourceImage>
    <AnyName SourceImageName="Icon" flipped="True">
      <x>5</x><y>6</y><width>7</width><height>8</height>
      <u0>0.1</u0><v0>0.2</v0><u1>0.3</u1><v1>0.4</v1>
    </AnyName>
    <SourceImage SourceImageName="Button" flipped="False">
      <x>9</x><y>10</y><width>11</width><height>12</height>
      <u0>0</u0><v0>0</v0><u1>1</u1><v1>1</v1>
    </SourceImage>
  </Page>
  <Other AtlasInSourceImageCount="0" AtlasTextureName="sub/page1.png"/>
</Whatever>)";

// Hands over the length explicitly, so the empty string arrives as zero bytes.
bool Parse(AtlasParser& parser, const std::string& text) {
    return parser.ParseText(text.data(), static_cast<int>(text.size()));
}

// IndexOf answers a negative index for an unknown name, which becomes null here. The result comes
// from the parser's image list, so keep the parser alive while using it.
const SourceImageInfo* Find(const AtlasParser& parser, const char* name) {
    const int index = parser.images.IndexOf(name);
    return index < 0 ? nullptr : parser.images.GetAt(index);
}

// Puts the temp, document, Windows and current folders below one scratch root, so the path checks
// do not depend on the folders of the machine running them.
class ScratchFolders : public OsFolderSource {
public:
    explicit ScratchFolders(std::string rootFolder) : root(std::move(rootFolder)) {}
    std::string GetTempFolder() override { return root + "/tmp"; }
    std::string GetDocumentFolder() override { return root + "/docs"; }
    std::string GetWindowsFolder() override { return root + "/win"; }
    std::string GetCurrentFolder() override { return root + "/cwd"; }

private:
    std::string root;
};

}  // namespace

TEST(AtlasTest, ReadsPagesAndSourceImagesWhateverTheElementNames) {
    AtlasParser parser;
    ASSERT_TRUE(Parse(parser, kTwoPages));
    EXPECT_EQ(parser.rootValue1, 7);
    EXPECT_EQ(parser.rootValue2, 9);
    EXPECT_EQ(parser.pageCount, 2);
    ASSERT_EQ(parser.textureNames.GetCount(), 2);
    EXPECT_STREQ(parser.GetTextureName(0).GetText(), "page0.png");
    EXPECT_STREQ(parser.GetTextureName(1).GetText(), "sub/page1.png");
    // An index past the two names gives an empty name instead of an error.
    EXPECT_STREQ(parser.GetTextureName(5).GetText(), "");

    // Sorted byte-wise: upper case before lower case.
    ASSERT_EQ(parser.images.GetCount(), 3);
    // 'B' is 0x42, 'I' 0x49 and 'i' 0x69, so "icon", first in the file, comes last here. An index
    // into images is therefore not the file order.
    EXPECT_STREQ(parser.images.GetAt(0)->name.GetText(), "Button");
    EXPECT_STREQ(parser.images.GetAt(1)->name.GetText(), "Icon");
    EXPECT_STREQ(parser.images.GetAt(2)->name.GetText(), "icon");
}

TEST(AtlasTest, NamesAreCaseSensitiveAndOnlyExactTrueFlips) {
    AtlasParser parser;
    ASSERT_TRUE(Parse(parser, kTwoPages));
    const SourceImageInfo* lower = Find(parser, "icon");
    const SourceImageInfo* upper = Find(parser, "Icon");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(Find(parser, "ICON"), nullptr);

    // "icon" carries flipped="true" in lower case, which does not count as a flip.
    EXPECT_FALSE(lower->flipped);
    EXPECT_TRUE(upper->flipped);
    EXPECT_EQ(lower->page, 0);
    EXPECT_STREQ(lower->textureName.GetText(), "page0.png");
    EXPECT_EQ(lower->x, 1);
    EXPECT_EQ(lower->y, 2);
    EXPECT_EQ(lower->width, 30);
    EXPECT_EQ(lower->height, 40);
    EXPECT_FLOAT_EQ(lower->u0, 0.25f);
    EXPECT_FLOAT_EQ(lower->v0, 0.5f);
    EXPECT_FLOAT_EQ(lower->u1, 0.75f);
    EXPECT_FLOAT_EQ(lower->v1, 0.125f);
}

TEST(AtlasTest, MalformedDescriptionsFailWithoutCrashing) {
    const char* const cases[] = {
        "",
        "not xml at all",
        "<Atlas a=\"1\" b=\"2\" c=\"1\"><Page>",  // cut short
        "<Atlas a=\"1 b=2></Atlas>",              // broken attribute
        "<Atlas></Atlas>",                        // root without attributes
        "<!-- only a comment -->",
    };
    for (const char* text : cases) {
        AtlasParser parser;
        EXPECT_FALSE(Parse(parser, text)) << text;
        // A failed parse must leave no half-read images behind.
        EXPECT_EQ(parser.images.GetCount(), 0) << text;
    }

    // Deep nesting is refused before the parser recurses into it.
    std::string deep = "<A a=\"1\" b=\"1\" c=\"1\">";
    // Opens 200,000 elements and closes none. Recursing once per level could exhaust the stack and
    // end the whole test program, so the refusal has to come first.
    for (int i = 0; i < 200000; ++i)
        deep += "<n>";
    AtlasParser nested;
    EXPECT_FALSE(Parse(nested, deep));

    // Ordinary nesting with self-closed elements is not mistaken for depth.
    std::string wide = "<A a=\"1\" b=\"1\" c=\"1\"><P AtlasInSourceImageCount=\"0\">";
    // Each <x/> closes itself, so the depth stays at three: A, P, x. A guard that counted opening
    // tags without their closing would arrive at 1002 here.
    for (int i = 0; i < 1000; ++i)
        wide += "<x/>";
    wide += "</P></A>";
    AtlasParser flat;
    EXPECT_TRUE(Parse(flat, wide));
}

TEST(AtlasTest, MissingAttributesAndOverlargeCountsStopAtWhatIsPresent) {
    AtlasParser parser;
    // Ten pages promised, one present; five images promised, two present, one of
    // them without any attribute or child element.
    ASSERT_TRUE(Parse(parser,
                      "<A x=\"1\" y=\"2\" z=\"10\">"
                      "<P AtlasInSourceImageCount=\"5\">"
                      "<SourceImage SourceImageName=\"a\"><x>3</x></SourceImage>"
                      "<SourceImage/>"
                      "</P></A>"));
    // The count is lowered from the promised 10 to the one page found, so it agrees with
    // textureNames.
    EXPECT_EQ(parser.pageCount, 1);
    ASSERT_EQ(parser.textureNames.GetCount(), 1);
    EXPECT_STREQ(parser.GetTextureName(0).GetText(), "");
    ASSERT_EQ(parser.images.GetCount(), 2);
    // The element without attributes is kept under the empty name, with its number at 0 and no
    // flip.
    const SourceImageInfo* unnamed = Find(parser, "");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->x, 0);
    EXPECT_FALSE(unnamed->flipped);
    EXPECT_EQ(Find(parser, "a")->x, 3);

    // A root with fewer than three attributes holds no pages.
    AtlasParser single;
    // One attribute is enough for a successful parse and fills rootValue1. The page count would be
    // the third, so the page that follows is not read.
    ASSERT_TRUE(Parse(single, "<A x=\"4\"><P AtlasTextureName=\"p.png\"/></A>"));
    EXPECT_EQ(single.rootValue1, 4);
    EXPECT_EQ(single.pageCount, 0);

    // A negative image count reads no images.
    AtlasParser negative;
    ASSERT_TRUE(Parse(negative,
                      "<A x=\"0\" y=\"0\" z=\"1\"><P AtlasInSourceImageCount=\"-3\">"
                      "<SourceImage SourceImageName=\"a\"/></P></A>"));
    EXPECT_EQ(negative.images.GetCount(), 0);
}

TEST(AtlasTest, ParsesAFileAndFailsOnAMissingOne) {
    TestSupport::ScratchFolder root;
    {
        // The inner scope closes the stream, which writes out its buffer before the parser opens
        // the file.
        std::ofstream out(root / "ui.fatlas", std::ios::binary);
        out << kTwoPages;
    }
    AtlasParser parser;
    EXPECT_TRUE(parser.Parse(Path((root / "ui.fatlas").c_str())));
    EXPECT_EQ(parser.images.GetCount(), 3);

    AtlasParser missing;
    EXPECT_FALSE(missing.Parse(Path((root / "absent.fatlas").c_str())));
}

TEST(AtlasTest, PagePathsMustStayInsideRegisteredFolders) {
    TestSupport::ScratchFolder root;
    // Replaces the source for the whole process, so it must be put back below. The loop uses
    // EXPECT, which carries on after a failed check, so the restore is still reached.
    DefaultFolders::SetSource(std::unique_ptr<OsFolderSource>(new ScratchFolders(root.Get())));
    Path atlas;
    atlas.SetText("$project/ui/menu.fatlas");

    struct Case {
        const char* page;
        bool allowed;
    } cases[] = {
        {"page0.png", true},
        {"sub/page1.png", true},
        {"../shared/page.png", true},  // a sibling folder inside the project
        {"..\\shared\\page.png", true},
        {"./a/../b.png", true},
        {"../../outside.png", false},
        {"../../../../../../../../etc/passwd", false},
        {"..\\..\\..\\..\\..\\..\\..\\etc\\passwd", false},
    };
    for (const Case& c : cases) {
        // The page name is taken from the atlas's folder, $project/ui. "../shared/page.png"
        // becomes $project/shared/page.png and stays inside, while "../../outside.png" climbs one
        // level above the project. Backslashes separate folders just as slashes do.
        const Path page = Tovra::Resource::MakeAtlasPagePath(atlas, c.page);
        EXPECT_EQ(Tovra::Resource::IsInsideRegisteredFolders(page), c.allowed) << c.page;
    }
    DefaultFolders::SetSource(std::unique_ptr<OsFolderSource>(new EnvironmentFolderSource));
}
