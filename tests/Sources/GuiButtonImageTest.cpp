// A button's state images on a texture target, loaded for real: a state's image stays loaded while
// another state shows, and a changed image property is followed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/Container.h"
#include "Resource/ResourceTexturePool.h"
#include "Resource/TextureTestSupport.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Path.h"
#include "render/Context.h"
#include "render/ContextImpl.h"

namespace {

using namespace Tovra;
using Gui::EGuiButton;
using TextureTest::Rgba;

class GuiButtonImageTest : public TextureTest::GpuTextureTest {
protected:
    void SetUp() override {
        GpuTextureTest::SetUp();
        gui.reset(new GuiWidgetTest::GuiWidgetScene);
        uint32_t shade = 40;
        for (const char* name : {"normal", "a", "b", "c", "d"}) {
            const uint32_t c = Rgba(shade, 255 - shade, 0);
            shade += 40;
            ASSERT_TRUE(TextureTest::WritePng(ProjectFile(std::string("GUI/") + name + ".png"), 8, 8,
                                              [c](int, int) { return c; }));
        }
        texture = gui->AddWidget<Gui::EGuiTexture>(gui->AddPanel()->owner, 20, 20);
        texture->SetTexturePath(ProjectFile("GUI/normal.png").c_str());
        button = static_cast<EGuiButton*>(texture->owner->CreateComponent(EngineNames::EGuiButton));
        ASSERT_NE(button, nullptr);
        button->SetTargetObject(texture->owner);
        button->Init();
        pool = dynamic_cast<Resource::ResourceTexturePool*>(
            Context::Context::GetCurrent()->GetImpl()->GetSlot(Context::ContextImpl::TexturePool));
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override {
        gui.reset();
        GpuTextureTest::TearDown();
    }
    Resource::TypeTexture& Image(int16_t state) {
        Gui::EGuiButtonPropertyUI& group = button->GetButtonGroup();
        return state == EGuiButton::Hover     ? group.hover
               : state == EGuiButton::Pressed ? group.pressed
                                              : group.disabled;
    }
    // The state shown and drawn for a frame, as the pointer's changes are.
    void Show(int16_t state) {
        button->SetState(state, true);
        gui->Frame();
    }
    bool Shows(const char* name) {
        const std::string path = texture->GetTexturePath();
        const std::string end = std::string("GUI/") + name + ".png";
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    }
    // The key of the pool's record holding the texture, empty when none does.
    std::string KeyOf(const Resource::Texture* held) const {
        const auto* record = pool->FindRecord(held);
        if (record == nullptr) {
            return std::string();
        }
        const auto* key = static_cast<const FileIO::Path*>(record->keys.key[0]);
        return std::string(key->GetFullPath().GetText()) + "|" + key->ToAliasText().GetText();
    }

    std::unique_ptr<GuiWidgetTest::GuiWidgetScene> gui;
    Gui::EGuiTexture* texture = nullptr;
    EGuiButton* button = nullptr;
    Resource::ResourceTexturePool* pool = nullptr;
};

TEST_F(GuiButtonImageTest, AShownStateImageStaysLoadedUntilItsPropertyNamesAnother) {
    struct Case {
        int16_t state;
        const char* first;
        const char* replacement;
    };
    // No first image is shown by the Normal state nor held from an earlier case.
    const Case cases[] = {
        {EGuiButton::Hover, "a", "b"}, {EGuiButton::Pressed, "c", "a"}, {EGuiButton::Disabled, "d", "c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Image(c.state).value =
            TextureTest::GpuTextureTest::ProjectPath(std::string("GUI/") + c.first + ".png");
        Show(c.state);
        ASSERT_TRUE(Shows(c.first)) << texture->GetTexturePath();
        Resource::Texture* shown = texture->GetMainTexture();
        ASSERT_NE(shown, nullptr);
        const std::string shownKey = KeyOf(shown);
        Show(EGuiButton::Normal);
        EXPECT_TRUE(Shows("normal")) << texture->GetTexturePath();
        EXPECT_NE(pool->FindRecord(shown), nullptr) << "the state's image is kept loaded";
        Show(c.state);
        EXPECT_EQ(texture->GetMainTexture(), shown);

        Image(c.state).value =
            TextureTest::GpuTextureTest::ProjectPath(std::string("GUI/") + c.replacement + ".png");
        Show(EGuiButton::Normal);
        Show(c.state);
        EXPECT_TRUE(Shows(c.replacement)) << texture->GetTexturePath();
        Show(EGuiButton::Normal);
        // By its key: a texture let go may leave its address to the next one loaded.
        EXPECT_NE(KeyOf(shown), shownKey) << "the state's former image is let go";
    }
}

}  // namespace
