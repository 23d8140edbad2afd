// The design frame of the GUI root drawn for real: a selected panel without clipping under the
// orthographic GUI camera outlines the root's Width by Height, centred on the origin, in light
// blue; unselected, it draws no frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "Resource/ConfigFile.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRoot.h"
#include "app/FrameCapture.h"

#include "GuiFrameFixture.h"

namespace panel_frame_render_test {

using Math3D::Color;

class GuiPanelFrameRenderTest : public GuiFrameTest::GuiFrameFixture {
protected:
    // The default GUI at one unit a pixel (the root's height is the frame's), its root 200 wide:
    // the frame's sides stand 100 pixels either side of the centre column.
    Gui::EGuiPanel* OpenFrameWithGui() {
        Gui::EGuiPanel* panel = OpenWindowWithDefaultGui(kWidth, kHeight, Color(0.1f, 0.1f, 0.1f, 1.0f));
        if (panel == nullptr)
            return nullptr;
        Gui::GetComponent<Gui::EGuiRoot>(panel->owner)->GetGroup().width.value = 200;
        return panel;
    }
    std::vector<uint8_t> Render() {
        for (int i = 0; i < 3; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            scene->world->Update();
        }
        Frame();
        return BackBuffer();
    }
    // Columns of the middle row within two pixels of x that show the frame's light blue.
    int FrameColumnsNear(const std::vector<uint8_t>& image, int x) {
        int found = 0;
        for (int dx = -2; dx <= 2; ++dx) {
            const std::array<int, 3> p = At(image, x + dx, kHeight / 2);
            found += Near(p, {0, 191, 255}, 24) ? 1 : 0;
        }
        return found;
    }

    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;
};

TEST_F(GuiPanelFrameRenderTest, ASelectedUnclippedPanelOutlinesTheRootsDesignFrame) {
    Gui::EGuiPanel* panel = OpenFrameWithGui();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetPanelGroup().clipType.value, Gui::ClipNone);
    std::vector<uint8_t> image = Render();
    EXPECT_EQ(FrameColumnsNear(image, kWidth / 2 - 100), 0) << "not selected: no frame";
    panel->owner->GetInstance().selected.value = true;
    image = Render();
    if (const char* out = std::getenv("VL_PANEL_FRAME_PPM"))
        WorldTest::WritePpm(out, image, width);
    EXPECT_GT(FrameColumnsNear(image, kWidth / 2 - 100), 0) << "left side";
    EXPECT_GT(FrameColumnsNear(image, kWidth / 2 + 100), 0) << "right side";
    EXPECT_EQ(FrameColumnsNear(image, kWidth / 2), 0) << "nothing between";
    EXPECT_EQ(FrameColumnsNear(image, kWidth / 2 - 50), 0);
}

}  // namespace panel_frame_render_test
