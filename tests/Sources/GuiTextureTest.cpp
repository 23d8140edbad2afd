// GUI textures on real texture files: texture rectangles from the size, border and region, the
// drawing rectangle's odd-texel trim, premultiplied vertex colours, snapping to the texture's
// size, and the texture file's forms: plain files, atlas images, files next to the scene file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Resource/TextureTestSupport.h"
#include "Resource/Texture/Atlas/Atlas.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"

namespace {

using namespace Tovra;
using Gui::EGuiTexture;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;
using TextureTest::Rgba;

// Two images on one page, and an atlas whose only image has the empty name.
const char* const kIcons = R"(<?xml version="1.0"?>
<Atlas one="1" two="2" three="1">
  <Page AtlasInSourceImageCount="2" AtlasTextureName="icons.png">
    <SourceImage SourceImageName="ok" flipped="False">
      <x>2</x><y>4</y><width>8</width><height>6</height>
      <u0>0</u0><v0>0</v0><u1>0.5</u1><v1>0.5</v1>
    </SourceImage>
    <SourceImage SourceImageName="no" flipped="False">
      <x>10</x><y>0</y><width>4</width><height>4</height>
      <u0>0.5</u0><v0>0</v0><u1>1</u1><v1>0.25</v1>
    </SourceImage>
  </Page>
</Atlas>)";
// The single image covers the whole 16 x 16 page (u and v run from 0 to 1), so showing it needs no
// bracketed name but still goes through the atlas lookup, with the empty string as the key.
const char* const kUnnamed = R"(<?xml version="1.0"?>
<Atlas one="1" two="2" three="1">
  <Page AtlasInSourceImageCount="1" AtlasTextureName="icons.png">
    <SourceImage SourceImageName="" flipped="False">
      <x>0</x><y>0</y><width>16</width><height>16</height>
      <u0>0</u0><v0>0</v0><u1>1</u1><v1>1</v1>
    </SourceImage>
  </Page>
</Atlas>)";

// Parallel arrays of one fill: entry i of each array belongs to the same vertex, and a plain quad
// gives four entries.
struct Fill {
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
};

// The fill also recomputes the texture's outerRect and innerRect, so a test has to call this after
// a change and before it reads either rectangle. Some calls are made for that effect alone and
// drop the result.
Fill FillOf(EGuiTexture& texture) {
    Fill fill;
    texture.FillGeometry(fill.positions, fill.uvs, fill.colors);
    return fill;
}

// For drawing rectangles the components are left, bottom, right, top. Texture rectangles keep that
// order, but v runs downwards, so y is larger than w there. The label tells apart the several
// checks of one test.
void ExpectRect(const Vector4& got, const Vector4& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-6f) << what;
}

// Each test gets freshly written image files and atlases in the project folder, and a widget scene
// on top of the base fixture's device. The scene lives strictly inside the device's lifetime:
// built after it, destroyed before it.
class GuiTextureTest : public TextureTest::GpuTextureTest {
protected:
    // The base runs first, as the steps below build on what it sets up. A failed ASSERT here makes
    // GoogleTest skip the test body but still run TearDown, which copes with a gui that was never
    // made.
    void SetUp() override {
        GpuTextureTest::SetUp();
        gui.reset(new GuiWidgetTest::GuiWidgetScene);
        // Makes a pixel function that ignores its coordinates and gives one colour. The inner
        // lambda copies c, because the outer call has returned by the time the writer asks for
        // pixels.
        auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("GUI/sixteen.png"), 16, 16, flat(Rgba(255, 0, 0))));
        // Odd in width and even in height, so the trim test can show that one axis loses a texel
        // while the other stays whole.
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("GUI/odd.png"), 65, 32, flat(Rgba(0, 255, 0))));
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("GUI/snap.png"), 33, 17, flat(Rgba(0, 0, 255))));
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("GUI/icons.png"), 16, 16, flat(Rgba(255, 255, 0))));
        Write("GUI/icons.fatlas", kIcons);
        // Same text under an upper-case extension, for the test that the extension is compared
        // exactly. On a file system that ignores case this writes the first file again with equal
        // content, which does no harm.
        Write("GUI/icons.FATLAS", kIcons);
        Write("GUI/unnamed.fatlas", kUnnamed);
    }
    void TearDown() override {
        // Widgets give their textures back before the device goes.
        gui.reset();
        GpuTextureTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        TextureTest::WriteBytes(ProjectFile(relative), std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The texture file given as a project path, loaded as the group's Apply does.
    static void Show(EGuiTexture& texture, const std::string& relative) {
        // An empty name is passed on as an empty string, without the project prefix, so that it
        // means "no file" rather than the project folder itself. The temporary string lives until
        // FromString returns, so its c_str() stays valid for the call.
        texture.GetTextureGroup().textureFile.FromString(relative.empty() ? ""
                                                                          : ("$project/" + relative).c_str());
        // Setting the value alone loads nothing the tests can rely on; Apply brings the handle in
        // line with it. No result is checked here, so each test looks at the handle or the
        // geometry itself.
        texture.GetTextureGroup().Apply();
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment. A plain member would
    // live until the fixture's destructor, which runs after the base's TearDown.
    std::unique_ptr<GuiWidgetTest::GuiWidgetScene> gui;
};

TEST_F(GuiTextureTest, TextureRectanglesComeFromSizeBorderAndRegion) {
    EGuiTexture texture;
    Show(texture, "GUI/sixteen.png");
    ASSERT_NE(texture.GetTextureGroup().handle.GetTexture(), nullptr);
    ASSERT_EQ(FillOf(texture).positions.size(), 4u);
    // The bottom edge samples v = 1, the top edge v = 0.
    ExpectRect(texture.outerRect, Vector4(0, 1, 1, 0), "default region");

    // The border is left, bottom, right, top in texels of the 16-texel image: 2 / 16 = 0.125 from
    // the left, 1 - 3 / 16 at the bottom, 1 - 4 / 16 = 0.75 on the right and 5 / 16 at the top.
    // Slicing gives nine quads, hence 36 vertices.
    texture.GetTextureGroup().border.value = Vector4(2, 3, 4, 5);
    texture.GetSpriteGroup().spriteType.value = Gui::SpriteSlice;
    ASSERT_EQ(FillOf(texture).positions.size(), 36u);
    ExpectRect(texture.innerRect, Vector4(0.125f, 1.0f - 3.0f / 16.0f, 0.75f, 5.0f / 16.0f), "bordered");

    texture.textureRegion = Vector4(0.25f, 0.0f, 1.0f, 1.0f);
    // Called for its effect on outerRect; without it the check below would still see the rectangle
    // of the previous fill.
    FillOf(texture);
    ExpectRect(texture.outerRect, Vector4(0.25f, 1.0f, 0.5f, 0.0f), "region");
}

TEST_F(GuiTextureTest, OddTexturesLoseOneTexelOnTheUnflippedSide) {
    EGuiTexture texture;
    // The widget has the texture's own size, so one texel is one unit. Centred, 65 units run from
    // -32.5 to 32.5; the trim takes the right edge to 31.5, or, when flipped, the left edge to
    // -31.5. The height of 32 is even and stays whole.
    texture.GetWidgetGroup().width.value = 65;
    texture.GetWidgetGroup().height.value = 32;
    Show(texture, "GUI/odd.png");
    ASSERT_NE(texture.GetMainTexture(), nullptr);
    ExpectRect(texture.GetDrawingRect(), Vector4(-32.5f, -16.0f, 31.5f, 16.0f), "plain");
    texture.GetSpriteGroup().flip.value = Gui::FlipHorizontally;
    ExpectRect(texture.GetDrawingRect(), Vector4(-31.5f, -16.0f, 32.5f, 16.0f), "flipped");
    // Only plain quads and fills are trimmed.
    texture.GetSpriteGroup().spriteType.value = Gui::SpriteSlice;
    ExpectRect(texture.GetDrawingRect(), Vector4(-32.5f, -16.0f, 32.5f, 16.0f), "slice");
}

TEST_F(GuiTextureTest, VertexColoursArePremultipliedByTheFinalAlpha) {
    EGuiTexture texture;
    Show(texture, "GUI/sixteen.png");
    // The widget's own alpha of 0.3 differs from both final alphas, so it would show up if the
    // fill used it. Expected is colour times finalAlpha, with finalAlpha as the alpha: at 0.5,
    // green is 0.5 * 0.5 = 0.25.
    texture.GetWidgetGroup().colors.value = Color(1.0f, 0.5f, 0.0f, 0.3f);
    const struct {
        float finalAlpha;
        Color want;
    } cases[] = {{0.5f, Color(0.5f, 0.25f, 0.0f, 0.5f)}, {1.0f, Color(1.0f, 0.5f, 0.0f, 1.0f)}};
    for (const auto& c : cases) {
        texture.finalAlpha = c.finalAlpha;
        const Fill fill = FillOf(texture);
        ASSERT_EQ(fill.colors.size(), 4u);
        for (const Color& got : fill.colors) {
            EXPECT_FLOAT_EQ(got.r, c.want.r) << c.finalAlpha;
            EXPECT_FLOAT_EQ(got.g, c.want.g) << c.finalAlpha;
            EXPECT_FLOAT_EQ(got.b, c.want.b) << c.finalAlpha;
            EXPECT_FLOAT_EQ(got.a, c.want.a) << c.finalAlpha;
        }
    }
    EXPECT_TRUE(texture.IsPremultipliedAlpha());
}

TEST_F(GuiTextureTest, SnapTakesTheTextureSizeMadeEven) {
    EGuiTexture* texture = gui->AddWidget<EGuiTexture>(nullptr, 100, 100);
    Show(*texture, "GUI/snap.png");
    // The loader may bring an image to another size (a resampled copy, a mip chain): the size
    // the widget reads is the texture's own count of texels, set here to the case's.
    Resource::Texture* loaded = texture->GetMainTexture();
    ASSERT_NE(loaded, nullptr);
    loaded->GetImpl()->width = 33;
    loaded->GetImpl()->height = 17;
    // Both sizes are odd, so each goes up by one: 33 to 34 and 17 to 18. The starting size of 100
    // x 100 plays no part in the result.
    texture->SnapToPixels();
    EXPECT_EQ(texture->GetWidth(), 34);
    EXPECT_EQ(texture->GetHeight(), 18);

    EGuiTexture* sliced = gui->AddWidget<EGuiTexture>(nullptr, 100, 60);
    Show(*sliced, "GUI/snap.png");
    sliced->GetSpriteGroup().spriteType.value = Gui::SpriteSlice;
    // With slicing and a border the widget's size is free, since the middle stretches, so snapping
    // must leave 100 x 60 alone. The case sets both conditions and does not say what slicing
    // without a border does.
    sliced->GetTextureGroup().border.value = Vector4(1, 0, 0, 0);
    sliced->SnapToPixels();
    EXPECT_EQ(sliced->GetWidth(), 100);
    EXPECT_EQ(sliced->GetHeight(), 60);
}

TEST_F(GuiTextureTest, AtlasImagesAreChosenByTheBracketedName) {
    EGuiTexture texture;
    // A two-texel left border tells the images apart: 2 / 8 for "ok", 2 / 4 for "no".
    texture.GetTextureGroup().border.value = Vector4(2, 0, 0, 0);
    Show(texture, "GUI/icons.fatlas[ok]");
    ASSERT_NE(texture.GetTextureGroup().handle.GetAtlas().GetAtlas(), nullptr);
    EXPECT_STREQ(texture.GetTextureGroup().imageName.GetText(), "ok");
    // The sprite type is still the plain one, so the border adds no quads; it shows in innerRect
    // alone, where it serves as a mark of the chosen image.
    ASSERT_EQ(FillOf(texture).positions.size(), 4u);
    EXPECT_FLOAT_EQ(texture.innerRect.x, 0.25f);

    // The extension test is exact: upper case is an image file, which this is not.
    EGuiTexture upper;
    Show(upper, "GUI/icons.FATLAS[ok]");
    EXPECT_EQ(upper.GetTextureGroup().handle.GetAtlas().GetAtlas(), nullptr);
    EXPECT_TRUE(FillOf(upper).positions.empty());

    // Without a bracketed name the image with the empty name is shown, when there is one.
    EGuiTexture unnamed;
    Show(unnamed, "GUI/icons.fatlas");
    ASSERT_NE(unnamed.GetTextureGroup().handle.GetAtlas().GetAtlas(), nullptr);
    // The atlas itself loads, but it holds just "ok" and "no", so the empty name matches nothing
    // and the fill stays empty rather than falling back to the first image or the whole page.
    EXPECT_TRUE(FillOf(unnamed).positions.empty());
    Show(unnamed, "GUI/unnamed.fatlas");
    EXPECT_EQ(FillOf(unnamed).positions.size(), 4u);

    // An empty file releases texture and atlas.
    Show(texture, "");
    EXPECT_EQ(texture.GetTextureGroup().handle.GetAtlas().GetAtlas(), nullptr);
    EXPECT_EQ(texture.GetTextureGroup().handle.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetMainTexture(), nullptr);
    EXPECT_TRUE(FillOf(texture).positions.empty());
}

// The atlas and its page are shared, and the page carries one current region. Each widget
// therefore has to select its image again whenever it fills. The order ok, no, ok shows this: the
// last fill must give 2 / 8 again, not the 2 / 4 left by the other widget.
TEST_F(GuiTextureTest, TwoWidgetsOnOnePageEachSelectTheirOwnImage) {
    EGuiTexture ok, no;
    ok.GetTextureGroup().border.value = Vector4(2, 0, 0, 0);
    no.GetTextureGroup().border.value = Vector4(2, 0, 0, 0);
    Show(ok, "GUI/icons.fatlas[ok]");
    Show(no, "GUI/icons.fatlas[no]");
    // The precondition of the test: with an atlas per widget the checks below would pass without
    // any selecting again.
    ASSERT_EQ(ok.GetTextureGroup().handle.GetAtlas().GetAtlas(),
              no.GetTextureGroup().handle.GetAtlas().GetAtlas());
    FillOf(ok);
    EXPECT_FLOAT_EQ(ok.innerRect.x, 0.25f);
    FillOf(no);
    EXPECT_FLOAT_EQ(no.innerRect.x, 0.5f);
    FillOf(ok);
    EXPECT_FLOAT_EQ(ok.innerRect.x, 0.25f);
    // The shared page shows the last selection.
    Resource::Texture* page = no.GetMainTexture();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->region.width, 4);
    // The pointer is the same, yet the call is not a pure read: it selects the caller's image on
    // the page. The region's width is 4 after the call through "no" and becomes 8 through this
    // one, so the order of these lines matters.
    EXPECT_EQ(ok.GetMainTexture(), page);
    EXPECT_EQ(page->region.width, 8);
}

TEST_F(GuiTextureTest, ASceneFindsTheTextureNextToItsFileFirst) {
    namespace fs = std::filesystem;
    auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("elsewhere/a.png"), 8, 8, flat(Rgba(0, 0, 255))));
    const std::string folder = ProjectFile("D");
    fs::create_directories(folder);
    const FileIO::Path scenePath((folder + "/scene.fsf").c_str());
    {
        // The container is made its own root. The block ends its life before the loop, so the loop
        // sees nothing but what the scene file holds.
        std::unique_ptr<Component::Container> scene(new Component::Container);
        scene->SetRootContainer(scene.get());
        Component::Container* child = gui->scene.Child(scene.get());
        auto* texture = new EGuiTexture;
        child->AddComponent(texture);
        // Stored as an alias with a relative path, which leads to the 8-texel image outside the
        // scene's folder. The file name a.png is what is then looked for next to the scene.
        texture->GetTextureGroup().textureFile.value.SetAliased(BasicType::InternString("project"),
                                                                "elsewhere/a.png");
        ASSERT_TRUE(scene->SaveToPath(scenePath));
    }
    // Without a file of that name next to the scene, the named one; with one, that one.
    const int expected[] = {8, 4};
    // The widths stand for the files: 8 for elsewhere/a.png, 4 for a.png beside the scene. The
    // order must stay, because the second pass writes the nearer file, and the first pass needs it
    // to be absent.
    for (int width : expected) {
        if (width == 4) {
            ASSERT_TRUE(TextureTest::WritePng(folder + "/a.png", 4, 4, flat(Rgba(255, 0, 0))));
        }
        // Loaded anew in each pass, so the second one resolves the path again instead of showing
        // the texture found by the first.
        std::unique_ptr<Component::Container> loaded(new Component::Container);
        loaded->SetRootContainer(loaded.get());
        ASSERT_TRUE(loaded->LoadFromPath(scenePath));
        ASSERT_EQ(loaded->GetChildCount(), 1);
        auto* texture = Gui::GetComponent<EGuiTexture>(loaded->GetChild(0));
        ASSERT_NE(texture, nullptr);
        texture->GetTextureGroup().Apply();
        Resource::Texture* shown = texture->GetTextureGroup().handle.GetTexture();
        ASSERT_NE(shown, nullptr) << width;
        EXPECT_EQ(shown->GetImpl()->width, width);
    }
}

}  // namespace
