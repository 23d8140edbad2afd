// The records of the image widgets: what each writes, that newer versions fail naming their
// source and line, and that the inert atlas sprite draws and snaps nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiRecordTestSupport.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiSprite.h"
#include "Sources/GuiSpriteAnimation.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

namespace {

using namespace Tovra;
using Math3D::Vector3;
using Math3D::Vector4;

// Saves image widgets to raw bytes, edits single bytes at known places and loads the result into
// new objects, so the tests pin down the record layout as well as the values. Each class in the
// chain writes a two-byte version of its own, and a loader must refuse a version above the one it
// knows. The remaining tests cover the atlas sprite, which yields no geometry, and the class names
// that each widget answers to.
class GuiImageRecordTest : public ::testing::Test {
protected:
    GuiWidgetTest::GuiWidgetScene gui;
};

TEST_F(GuiImageRecordTest, TextureRecordEndsWithBothVersionsAndItsRegion) {
    Gui::EGuiTexture texture;
    texture.textureRegion = Vector4(0.25f, 0.5f, 0.75f, 1.0f);
    const std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(texture);
    ASSERT_GE(bytes.size(), 20u);
    // The last 20 bytes are two versions of 2 bytes each and then the region as four floats, 2 + 2
    // + 16. The base class therefore comes first, at tail, and the texture's version at tail + 2.
    const size_t tail = bytes.size() - 20;
    EXPECT_EQ(bytes[tail], 1);      // the basic sprite
    EXPECT_EQ(bytes[tail + 2], 1);  // the texture
    Gui::EGuiTexture fresh;
    bool loaded = false;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fresh.textureRegion, texture.textureRegion);

    // Version 0 of the texture part carries no region and keeps the one there is.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 16);
    // With the 16 region bytes cut off, the record ends in the texture's version, whose low byte
    // is second from the end.
    old[old.size() - 2] = 0;
    Gui::EGuiTexture kept;
    // Values unlike those in the saved record, so a region that was read or reset would show.
    kept.textureRegion = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(GuiRecordTest::LoadBytes(kept, old, loaded), "");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(kept.textureRegion, Vector4(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(GuiImageRecordTest, NewerVersionsFailNamingTheirSourceAndLine) {
    using Make = std::function<std::unique_ptr<Component::ComponentBase>()>;
    // Factories rather than objects, because each case needs three new ones: one to save, one to
    // load the unchanged bytes and one to load the altered bytes.
    const Make texture = [] { return std::unique_ptr<Component::ComponentBase>(new Gui::EGuiTexture); };
    const Make sprite = [] { return std::unique_ptr<Component::ComponentBase>(new Gui::EGuiSprite); };
    const Make animation = [] {
        return std::unique_ptr<Component::ComponentBase>(new Gui::EGuiSpriteAnimation);
    };
    const struct {
        Make make;
        // Where the version sits: from the start, or (negative) from the end.
        long offset;
        // Must appear in the error text letter for letter, including the line number.
        const char* program;
    } cases[] = {
        {texture, -20, "Program Sources\\EGuiBasicSprite Line 180"},
        {texture, -18, "Program Sources\\EGuiTexture Line 449"},
        {sprite, 0, "Program Sources\\EGuiSprite Line 411"},
        {sprite, -2, "Program Sources\\EGuiBasicSprite Line 180"},
        {animation, 0, "Program Sources\\EGuiSpriteAnimation Line 265"},
        {animation, -18, "Program Sources\\EGuiTexture Line 449"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Component::ComponentBase> written = c.make();
        std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(*written);
        // Counting from the end reaches the base class parts without knowing the length of what a
        // derived class wrote before them. A sprite has its own version at 0 and its base's in the
        // last two bytes; an animation ends in a whole texture record, so -18 is the texture's
        // version there too.
        const size_t at =
            c.offset >= 0 ? static_cast<size_t>(c.offset) : bytes.size() - static_cast<size_t>(-c.offset);
        // Shows that the offset really lands on a version before that byte is altered.
        ASSERT_EQ(bytes[at], 1) << c.program;
        bool loaded = false;
        std::unique_ptr<Component::ComponentBase> same = c.make();
        // The untouched bytes must load first, so that the failure below can only come from the
        // one changed byte.
        EXPECT_EQ(GuiRecordTest::LoadBytes(*same, bytes, loaded), "") << c.program;
        EXPECT_TRUE(loaded) << c.program;

        bytes[at] = 2;
        std::unique_ptr<Component::ComponentBase> newer = c.make();
        const std::string error = GuiRecordTest::LoadBytes(*newer, bytes, loaded);
        EXPECT_FALSE(loaded) << c.program;
        EXPECT_NE(error.find("Read Object Version 2(current 1)"), std::string::npos) << error;
        EXPECT_NE(error.find(c.program), std::string::npos) << error;
    }
}

TEST_F(GuiImageRecordTest, AtlasSpriteDrawsAndSnapsNothing) {
    Gui::EGuiSprite* sprite = gui.AddWidget<Gui::EGuiSprite>(nullptr, 40, 30);
    Scene::TransformGroup* group = sprite->GetMainGroup();
    ASSERT_NE(group, nullptr);
    // A fractional position and a mirrored, enlarged scale, which pixel snapping would be expected
    // to alter; both must come back exactly as set.
    group->SetLocalPosition(1.3f, 2.7f, 0.4f);
    group->SetLocalScale(2.0f, -3.0f, 1.0f);
    // Walks the sprite types by number from the first to the last, both included, so each is tried
    // on the same sprite.
    for (int type = Gui::SpriteSimple; type <= Gui::SpriteAdvanced; ++type) {
        sprite->GetSpriteGroup().spriteType.value = type;
        std::vector<Vector3> positions;
        std::vector<Math3D::Vector2> uvs;
        std::vector<Math3D::Color> colors;
        sprite->FillGeometry(positions, uvs, colors);
        EXPECT_TRUE(positions.empty()) << type;
        sprite->SnapToPixels();
    }
    EXPECT_EQ(group->transform.position.value, Vector3(1.3f, 2.7f, 0.4f));
    EXPECT_EQ(group->transform.scale.value, Vector3(2.0f, -3.0f, 1.0f));
    EXPECT_EQ(sprite->GetWidth(), 40);
    EXPECT_EQ(sprite->GetHeight(), 30);
    EXPECT_EQ(sprite->GetMainTexture(), nullptr);
    EXPECT_EQ(sprite->GetBorder(), Vector4(0, 0, 0, 0));
    EXPECT_FALSE(sprite->IsPremultipliedAlpha());
    // In a panel, over frames, it stays without geometry.
    gui.AddPanel();
    gui.Frame();
    gui.Frame();
    // The frames do settle the sprite's atlas entry, yet no geometry follows from it.
    EXPECT_TRUE(sprite->IsEntryResolved());
    EXPECT_FALSE(sprite->GetGeometry().HasPositions());
}

TEST_F(GuiImageRecordTest, ImageClassesAnswerToTheirBases) {
    Gui::EGuiSpriteAnimation animation;
    // The class itself and then its bases, nearest first.
    for (const char* name : {"EGuiSpriteAnimation", "EGuiTexture", "EGuiBasicSprite", "EGuiWidget"}) {
        EXPECT_TRUE(animation.IsKindOf(BasicType::InternString(name))) << name;
    }
    Gui::EGuiSprite sprite;
    EXPECT_TRUE(sprite.IsKindOf(BasicType::InternString("EGuiBasicSprite")));
    // Sprite and texture both derive from the basic sprite, but neither is a kind of the other.
    EXPECT_FALSE(sprite.IsKindOf(BasicType::InternString("EGuiTexture")));
    Gui::EGuiTexture texture;
    // The relation runs one way: an animation is a texture, a texture is not an animation.
    EXPECT_FALSE(texture.IsKindOf(BasicType::InternString("EGuiSpriteAnimation")));
    EXPECT_STREQ(texture.GetTextureGroup().name.GetText(), "EGuiTexture");
    EXPECT_STREQ(texture.GetSpriteGroup().name.GetText(), "EGuiBasicSprite");
    EXPECT_STREQ(animation.GetAnimationGroup().name.GetText(), "EGuiSpriteAnimation");
}

}  // namespace
