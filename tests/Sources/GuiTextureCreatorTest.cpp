// The scene object "EGuiTexture": the container its creator builds, and that container drawn
// through the default GUI, showing the engine's list panel image.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sources/GuiCollider.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "app/FrameCapture.h"

// The render fixture names the engine's namespaces unqualified, as the scene tests have them.
using namespace Tovra;

#include "Scene/CameraRenderFixture.h"

namespace {

using Math3D::Color;

class GuiTextureCreatorTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        CameraRenderFixture::SetUp();
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        Gui::EGuiGlobals::Reset();
    }
    void GuiFrames(int count) {
        for (int i = 0; i < count; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            scene->world->Update();
        }
    }
};

TEST_F(GuiTextureCreatorTest, BuildsATextureContainerOnTheGuiLayer) {
    Gui::EGuiGlobals::SetWorld(scene->world);
    Component::Container* made = Gui::CreateTextureContainer(scene->root.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParentContainer(), scene->root.get());
    EXPECT_STREQ(made->GetName().GetText(), "Texture");
    EXPECT_EQ(made->GetInstance().layer.value, 8);
    ASSERT_EQ(made->GetComponentCount(), 4);
    EXPECT_STREQ(made->GetComponent(0)->GetClassName().GetText(), "TransformGroup");
    EXPECT_STREQ(made->GetComponent(1)->GetClassName().GetText(), "ContainerComponent");
    auto* texture = dynamic_cast<Gui::EGuiTexture*>(made->GetComponent(2));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(dynamic_cast<Gui::EGuiCollider*>(made->GetComponent(3)), nullptr);
    EXPECT_STREQ(texture->GetTextureGroup().textureFile.value.GetFileName().GetText(),
                 "Gui_IMG_DC_list_bg.png");
    ASSERT_NE(texture->GetMainTexture(), nullptr) << "the panel image is in the engine's data";
    // The module registers this creator first in its list.
    EXPECT_STREQ(Gui::GetGuiCreator(0).name, "EGuiTexture");
    EXPECT_EQ(Gui::GetGuiCreator(0).registerCreator, &Gui::RegisterTextureContainerSet);
}

TEST_F(GuiTextureCreatorTest, DrawnThroughTheDefaultGuiItShowsThePanelImage) {
    constexpr int kSize = 64;
    OpenWindow(kSize, kSize);
    Scene::Camera* camera = AddCamera();
    camera->property.backgroundType.value = Scene::TypeBackgroundType::BackColor;
    camera->property.backColor.value = Color(0.6f, 0.1f, 0.1f, 1.0f);
    Gui::EGuiGlobals::SetMainView(camera);
    Gui::EGuiGlobals::SetWorld(scene->world);

    Component::Container* made = Gui::CreateTextureContainer(scene->root.get());
    ASSERT_NE(made, nullptr);
    auto* texture = Gui::GetComponent<Gui::EGuiTexture>(made);
    ASSERT_NE(texture, nullptr);
    // One unit, half the GUI camera's view, at one texel a pixel: the background shows around it.
    texture->SetSize(32, 32);
    WorldTest::GroupOf(made)->SetLocalScale(1.0f / 32.0f, 1.0f / 32.0f, 1.0f);
    GuiFrames(3);
    ASSERT_NE(texture->GetPanel(), nullptr) << "the default GUI gives the widget a panel";
    ASSERT_NE(texture->GetDrawCall(), nullptr);

    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    if (const char* out = std::getenv("VL_GUI_TEXTURE_PPM")) {
        WorldTest::WritePpm(out, image, width);
    }
    const std::array<int, 3> background = At(image, 1, 1);
    const std::array<int, 3> upper = At(image, kSize / 2, kSize / 2 - 8);
    const std::array<int, 3> lower = At(image, kSize / 2, kSize / 2 + 8);
    // The two-texel frame along the top and bottom edges of the 32-pixel square.
    for (int y : {17, 46}) {
        const std::array<int, 3> frame = At(image, kSize / 2, y);
        EXPECT_TRUE(Near(frame, {200, 210, 225}, 6))
            << y << ": " << frame[0] << " " << frame[1] << " " << frame[2];
    }
    EXPECT_TRUE(Near(background, Bytes(Color(0.6f, 0.1f, 0.1f, 1.0f)), 3))
        << background[0] << " " << background[1] << " " << background[2];
    // The panel's two shades: lighter above, darker below, both slate blue.
    EXPECT_TRUE(Near(upper, {70, 90, 120}, 6)) << upper[0] << " " << upper[1] << " " << upper[2];
    EXPECT_TRUE(Near(lower, {40, 55, 80}, 6)) << lower[0] << " " << lower[1] << " " << lower[2];

    // A new texture on the drawn widget: its draw call takes it, and the next frame shows it.
    ASSERT_TRUE(texture->GetDrawCall()->built);
    texture->SetTexturePath(FileIO::Path::EngineData("textures/black.png").GetFullPath().GetText());
    GuiFrames(2);
    Frame();
    const std::vector<uint8_t> after = BackBuffer();
    const std::array<int, 3> middle = At(after, kSize / 2, kSize / 2 - 8);
    EXPECT_TRUE(Near(middle, {0, 0, 0}, 3)) << middle[0] << " " << middle[1] << " " << middle[2];
    EXPECT_TRUE(Near(At(after, 1, 1), background, 2));
}

}  // namespace
