/*
 * Loads atlas descriptions together with their page images and checks them through two entries,
 * the Atlas itself and the ResourceTexture handle that holds one. The fixture first writes one
 * description and the PNG files it names into the project; the tests then load it, look at the
 * page textures and select images by name. A selection writes its region and texture transform
 * into the page's Texture, so images on the same page share that state. Descriptions that are
 * broken must fail through both entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Atlas/Atlas.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Atlas;
using Tovra::Resource::Texture;

namespace {

// The third root attribute, 3, is the page count; attributes count by position, not by name.
// "icon" and "Icon" sit on the same page and differ in case and in the spelling of flipped, which
// lets the tests tell their regions apart.
const char* const kMenu = R"(<?xml version="1.0"?>
<Atlas one="1" two="2" three="3">
  <Page AtlasInSourceImageCount="2" AtlasTextureName="page0.png">
    <SourceImage SourceImageName="icon" flipped="true">
      <x>1</x><y>2</y><width>3</width><height>4</height>
      <u0>0.25</u0><v0>0.5</v0><u1>0.75</u1><v1>0.125</v1>
    </SourceImage>
    <SourceImage SourceImageName="Icon" flipped="True">
      <x>5</x><y>6</y><width>7</width><height>8</height>
      <u0>0.1</u0><v0>0.2</v0><u1>0.3</u1><v1>0.4</v1>
    </SourceImage>
  </Page>
  <Page AtlasInSourceImageCount="1" AtlasTextureName="../shared/page1.png">
    <SourceImage SourceImageName="button" flipped="False">
      <x>9</x><y>10</y><width>11</width><height>12</height>
      <u0>0</u0><v0>0</v0><u1>1</u1><v1>1</v1>
    </SourceImage>
  </Page>
  <Page AtlasInSourceImageCount="1" AtlasTextureName="../../../outside.png">
    <SourceImage SourceImageName="stolen"/>
  </Page>
</Atlas>)";

class AtlasPagesTest : public GpuTextureTest {
protected:
    void SetUp() override {
        GpuTextureTest::SetUp();
        // Makes a pixel function that ignores its coordinates, so each PNG is one flat colour. The
        // widths, 8 against 4, are what later tells page 0 from page 1.
        auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("ui/page0.png"), 8, 8, flat(Rgba(255, 0, 0))));
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("shared/page1.png"), 4, 4, flat(Rgba(0, 255, 0))));
        // A page image outside the project that the atlas must not read.
        ASSERT_TRUE(TextureTest::WritePng(root / "outside.png", 4, 4, flat(Rgba(0, 0, 255))));
        const std::string text(kMenu);
        TextureTest::WriteBytes(ProjectFile("ui/menu.fatlas"),
                                std::vector<uint8_t>(text.begin(), text.end()));
    }
};

}  // namespace

TEST_F(AtlasPagesTest, LoadsEveryPageAndRefusesOneOutsideTheProject) {
    // Created before the load, because the refusal of the third page is logged while loading.
    ResourceTest::LogCapture log;
    Resource::ResourceTexture handle;
    ASSERT_TRUE(handle.Load(ProjectPath("ui/menu.fatlas")));
    // For an atlas description the handle gives no plain texture; the atlas is reached through
    // GetAtlas().
    EXPECT_EQ(handle.GetTexture(), nullptr);
    Atlas* atlas = handle.GetAtlas().GetAtlas();
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->GetPageCount(), 3);
    ASSERT_NE(atlas->GetPage(0)->GetImpl()->GetTexture2D(), nullptr);
    EXPECT_EQ(atlas->GetPage(0)->GetImpl()->GetTexture2D()->Width(), 8u);
    ASSERT_NE(atlas->GetPage(1)->GetImpl()->GetTexture2D(), nullptr);  // a sibling folder is fine
    EXPECT_EQ(atlas->GetPage(1)->GetImpl()->GetTexture2D()->Width(), 4u);
    // A refused page does not fail the load. It keeps its place as a Texture without a resource,
    // so page indexes still match the order in the description.
    EXPECT_FALSE(atlas->GetPage(2)->GetImpl()->HasResource());
    bool refused = false;
    for (const std::string& line : log.lines)
        refused = refused || line.find("../../../outside.png") != std::string::npos;
    EXPECT_TRUE(refused);
}

TEST_F(AtlasPagesTest, SelectImageWritesTheRegionAndTextureTransformOfItsPage) {
    Atlas atlas;
    ASSERT_TRUE(atlas.Load(ProjectPath("ui/menu.fatlas")));
    // uv holds u0, v0, u1, v1 in the order of uvTransform. For "Icon" the file's v1 of 0.4 becomes
    // 1.4, while "icon" keeps its 0.125.
    struct Case {
        const char* name;
        int page, x, y, w, h;
        bool flipped;
        float uv[4];
    } cases[] = {
        {"icon", 0, 1, 2, 3, 4, false, {0.25f, 0.5f, 0.75f, 0.125f}},  // "true" is not "True"
        {"Icon", 0, 5, 6, 7, 8, true, {0.1f, 0.2f, 0.3f, 1.4f}},       // flipped: v1 + 1
        {"button", 1, 9, 10, 11, 12, false, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        Texture* page = atlas.SelectImage(c.name);
        // SelectImage returns the atlas's own page object, not a copy, hence the comparison of
        // pointers.
        ASSERT_EQ(page, atlas.GetPage(c.page)) << c.name;
        EXPECT_EQ(page->region.x, c.x) << c.name;
        EXPECT_EQ(page->region.y, c.y) << c.name;
        EXPECT_EQ(page->region.width, c.w) << c.name;
        EXPECT_EQ(page->region.height, c.h) << c.name;
        EXPECT_EQ(page->region.flipped, c.flipped) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(page->uvTransform[i], c.uv[i]) << c.name << " " << i;
    }
    // The page shows the last selection made on it.
    atlas.SelectImage("icon");
    // Both names lie on page 0, so region.x goes from 1 to 5 with the second selection. A caller
    // must use the first region before selecting again.
    EXPECT_EQ(atlas.GetPage(0)->region.x, 1);
    atlas.SelectImage("Icon");
    EXPECT_EQ(atlas.GetPage(0)->region.x, 5);
    // Lookup needs the exact name: another case, one letter more than "stolen", and a null name
    // each give null.
    EXPECT_EQ(atlas.SelectImage("ICON"), nullptr);
    EXPECT_EQ(atlas.SelectImage("stolenx"), nullptr);
    EXPECT_EQ(atlas.SelectImage(nullptr), nullptr);
}

TEST_F(AtlasPagesTest, MalformedDescriptionsFailTheLoad) {
    const char* const bad[] = {"", "<Atlas a=\"1\" b=\"2\" c=\"1\"><Page", "<Atlas/>", "not xml at all",
                               "<a b='1' c='2' d='5'>"};
    for (const char* text : bad) {
        const std::string body(text);
        TextureTest::WriteBytes(ProjectFile("ui/bad.xml"), std::vector<uint8_t>(body.begin(), body.end()));
        Atlas atlas;
        EXPECT_FALSE(atlas.Load(ProjectPath("ui/bad.xml"))) << text;
        Resource::ResourceTexture handle;
        EXPECT_FALSE(handle.Load(ProjectPath("ui/bad.xml"))) << text;
    }
    // Counts larger than the elements present stop at what is there.
    const std::string shortFile =
        "<Atlas a=\"1\" b=\"2\" c=\"9\"><Page AtlasInSourceImageCount=\"5\" AtlasTextureName=\"page0.png\">"
        "<SourceImage SourceImageName=\"only\"/></Page></Atlas>";
    TextureTest::WriteBytes(ProjectFile("ui/short.xml"),
                            std::vector<uint8_t>(shortFile.begin(), shortFile.end()));
    Atlas atlas;
    ASSERT_TRUE(atlas.Load(ProjectPath("ui/short.xml")));
    EXPECT_EQ(atlas.GetPageCount(), 1);
    ASSERT_NE(atlas.SelectImage("only"), nullptr);
    // The image has no width element, so its region reads 0 instead of failing the load.
    EXPECT_EQ(atlas.SelectImage("only")->region.width, 0);
}
