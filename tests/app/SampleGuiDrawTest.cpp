// What the sample's GUI draws, read from the window: clipping panels under its "UI Root" show
// their widget inside the clip rectangle only, fading over the soft edge, and several sliders
// each show their fill over their empty gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Resource/ConfigFile.h"
#include "SampleGuiSupport.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiTexture.h"

using namespace Tovra;
using AppTest::WindowPixel;
using Component::Container;
using Math3D::Color;

namespace {

int Difference(const uint8_t* a, const uint8_t* b) {
    int most = 0;
    for (int i = 0; i < 3; ++i) {
        most = std::max(most, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    }
    return most;
}

}  // namespace

TEST(SampleGuiDrawTest, AClippingPanelUnderTheRootShowsItsWidgetInsideTheClipOnlyWithASoftEdge) {
    AppTest::SampleGui gui;
    ASSERT_TRUE(gui.Start());
    Tool::CapturedFrame before;
    ASSERT_TRUE(gui.Capture(&before));

    // Each panel's clip rectangle is 300 x 200 about its origin with a 40-unit soft edge; its
    // image, 500 x 400, reaches well beyond the rectangle.
    struct Case {
        const char* clipType;
        float x, y;
        Color colour;
    };
    const Case cases[] = {
        {"SoftClip", -400.0f, -250.0f, Color(0.95f, 0.85f, 0.1f, 1.0f)},
        {"TextureMask", 400.0f, -250.0f, Color(0.1f, 0.85f, 0.95f, 1.0f)},
    };
    for (const Case& c : cases) {
        Gui::EGuiPanel* panel =
            gui.AddPanel(gui.UiRoot(), c.clipType, c.x, c.y, c.clipType, "0,0,300,200", "40,40");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(gui.AddImage(panel->owner, "Image", 0.0f, 0.0f, 500, 400, c.colour), nullptr);
    }
    gui.Frames(3);
    Tool::CapturedFrame frame;
    ASSERT_TRUE(gui.Capture(&frame));
    ASSERT_EQ(frame.width, before.width);
    ASSERT_EQ(frame.height, before.height);
    const bool blended = !Resource::ConfigFile::Instance().GetConfig().renderPBR.value;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipType);
        auto at = [&](float dx, float dy) { return AppTest::SampleGui::PixelOf(frame, c.x + dx, c.y + dy); };
        // Inside, more than the soft edge away from the clip rectangle's sides (150 and 100).
        for (const WindowPixel p : {at(0, 0), at(100, 0), at(-100, 0), at(0, 50), at(0, -50)}) {
            const uint8_t* seen = frame.Pixel(p.x, p.y);
            EXPECT_TRUE(AppTest::Near(seen, c.colour, 6))
                << p.x << "," << p.y << ": " << int(seen[0]) << " " << int(seen[1]) << " " << int(seen[2]);
        }
        // Outside the clip rectangle, still on the image: what was there before.
        for (const WindowPixel p : {at(170, 0), at(-170, 0), at(0, 120), at(0, -120), at(200, 150)}) {
            EXPECT_LE(Difference(frame.Pixel(p.x, p.y), before.Pixel(p.x, p.y)), 4) << p.x << "," << p.y;
        }
        // Half way into the soft edge, half the image's colour over what was there.
        if (blended) {
            for (const WindowPixel p : {at(130, 0), at(-130, 0), at(0, 80), at(0, -80)}) {
                const uint8_t* under = before.Pixel(p.x, p.y);
                const Color half((under[0] / 255.0f + c.colour.r) * 0.5f,
                                 (under[1] / 255.0f + c.colour.g) * 0.5f,
                                 (under[2] / 255.0f + c.colour.b) * 0.5f, 1.0f);
                const uint8_t* seen = frame.Pixel(p.x, p.y);
                EXPECT_TRUE(AppTest::Near(seen, half, 30)) << p.x << "," << p.y << ": " << int(seen[0]) << " "
                                                           << int(seen[1]) << " " << int(seen[2]);
            }
        }
    }
}

TEST(SampleGuiDrawTest, FiveSlidersEachShowTheirFillAtItsLength) {
    AppTest::SampleGui gui;
    ASSERT_TRUE(gui.Start());
    // The slider is 512 units wide about its origin; its fill, tinted blue, covers the value's
    // share of it from the left.
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    const float left = -600.0f;
    std::vector<float> rows;
    for (int i = 0; i < 5; ++i) {
        const float y = 150.0f - 80.0f * i;
        Container* slider = Gui::EGuiSlider::CreateSliderContainer(gui.UiRoot());
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(
            AppTest::SetProperty(slider->GetComponent(0), "Position",
                                 (std::to_string(left + 256.0f) + "," + std::to_string(y) + ",0").c_str()));
        ASSERT_TRUE(AppTest::SetProperty(Gui::GetComponent<Gui::EGuiSlider>(slider), "Value",
                                         std::to_string(values[i]).c_str()));
        const std::vector<Gui::EGuiTexture*> images = Gui::GetComponents<Gui::EGuiTexture>(slider);
        ASSERT_EQ(images.size(), 2u);
        // The fill is the second image, drawn over the first.
        ASSERT_TRUE(AppTest::SetProperty(images[1], "Colors", "0.1,0.2,1,1"));
        rows.push_back(y);
    }
    gui.Frames(3);
    Tool::CapturedFrame frame;
    ASSERT_TRUE(gui.Capture(&frame));

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("value " + std::to_string(values[i]));
        const WindowPixel start = AppTest::SampleGui::PixelOf(frame, left, rows[i]);
        const WindowPixel end = AppTest::SampleGui::PixelOf(frame, left + 512.0f, rows[i]);
        int first = -1, last = -1;
        std::string row;
        for (int x = start.x; x <= end.x; ++x) {
            const uint8_t* p = frame.Pixel(x, start.y);
            if (p[2] > 60 && p[2] > p[0] * 2 && p[2] > p[1] * 2) {
                first = first < 0 ? x : first;
                last = x;
            }
            if ((x - start.x) % 16 == 0) {
                row += " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
            }
        }
        ASSERT_GE(first, 0) << "no fill on the slider's row:" << row;
        const float unit = static_cast<float>(frame.height) / AppTest::kSampleGuiHeight;
        const float expected = values[i] * 512.0f * unit;
        EXPECT_NEAR(static_cast<float>(last - start.x), expected, 14.0f * unit + 2.0f);
        EXPECT_LE(first - start.x, static_cast<int>(14.0f * unit) + 2);
    }
}
