// Anchored widgets under the sample's "UI Root", read from the window: one anchored to the root
// with 20-unit margins covers the window less the margins, one anchored around a clip panel covers
// the panel's rectangle plus its offsets; both follow a moved panel and a resized window, and do
// the same once the scene is saved and loaded again.
#include <gtest/gtest.h>

#include <string>

#include "Component/Container.h"
#include "SampleGuiSupport.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiTexture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/Path.h"
#include "platform/win/InputInjection.h"

using namespace Tovra;
using AppTest::SampleGui;
using AppTest::WindowPixel;
using Component::Container;
using Math3D::Color;

namespace {

// Margins of the widget anchored to the root, and the two widgets' colours.
constexpr float kMargin = 20.0f;
const Color kScreenColour(0.9f, 0.8f, 0.1f, 1.0f);
const Color kFrameColour(0.1f, 0.3f, 0.9f, 1.0f);
// The clip panel's rectangle about its origin, and the anchored widget's offsets around it.
constexpr float kPanelWidth = 300.0f, kPanelHeight = 200.0f, kOffset = 10.0f;

struct Rect {
    float left, bottom, right, top;
};

// Eight units inside each side the colour shows, eight units outside it does not.
void ExpectCovers(const Tool::CapturedFrame& frame, const Color& colour, const Rect& r, const char* what) {
    SCOPED_TRACE(what);
    const float midX = (r.left + r.right) * 0.5f, midY = (r.bottom + r.top) * 0.5f;
    const float in = 8.0f;
    struct Probe {
        float x, y;
        bool inside;
    };
    const Probe probes[] = {
        {r.left + in, midY, true},    {r.right - in, midY, true}, {midX, r.bottom + in, true},
        {midX, r.top - in, true},     {r.left - in, midY, false}, {r.right + in, midY, false},
        {midX, r.bottom - in, false}, {midX, r.top + in, false},
    };
    for (const Probe& probe : probes) {
        const WindowPixel p = SampleGui::PixelOf(frame, probe.x, probe.y);
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < frame.width && p.y < frame.height)
            << probe.x << "," << probe.y;
        const uint8_t* seen = frame.Pixel(p.x, p.y);
        EXPECT_EQ(AppTest::Near(seen, colour, 8), probe.inside)
            << "GUI point " << probe.x << "," << probe.y << " (pixel " << p.x << "," << p.y
            << "): " << int(seen[0]) << " " << int(seen[1]) << " " << int(seen[2]);
    }
}

// The window less the margins, in GUI units about the middle.
Rect WindowLessMargins(const Tool::CapturedFrame& frame) {
    const float halfWidth = frame.width * 0.5f * AppTest::kSampleGuiHeight / frame.height;
    const float halfHeight = AppTest::kSampleGuiHeight * 0.5f;
    return {-halfWidth + kMargin, -halfHeight + kMargin, halfWidth - kMargin, halfHeight - kMargin};
}

Rect AroundPanel(float x, float y) {
    return {x - kPanelWidth * 0.5f - kOffset, y - kPanelHeight * 0.5f - kOffset,
            x + kPanelWidth * 0.5f + kOffset, y + kPanelHeight * 0.5f + kOffset};
}

void Anchor(Gui::EGuiTexture* image, Container* target, float left, float bottom, float right, float top) {
    ASSERT_NE(image, nullptr);
    const std::string id = std::to_string(target->GetComponent(0)->GetId());
    ASSERT_TRUE(AppTest::SetProperty(image, "AnchorTargetObject", id.c_str()));
    ASSERT_TRUE(AppTest::SetProperty(image, "LeftAnchorAbsolute", std::to_string(int(left)).c_str()));
    ASSERT_TRUE(AppTest::SetProperty(image, "DownAnchorAbsolute", std::to_string(int(bottom)).c_str()));
    ASSERT_TRUE(AppTest::SetProperty(image, "RightAnchorAbsolute", std::to_string(int(right)).c_str()));
    ASSERT_TRUE(AppTest::SetProperty(image, "UpAnchorAbsolute", std::to_string(int(top)).c_str()));
}

void MovePanel(Container* panel, float x, float y) {
    ASSERT_TRUE(AppTest::SetProperty(panel->GetComponent(0), "Position",
                                     (std::to_string(x) + "," + std::to_string(y) + ",0").c_str()));
}

void ExpectBoth(SampleGui& gui, float panelX, float panelY, const char* stage) {
    SCOPED_TRACE(stage);
    Tool::CapturedFrame frame;
    ASSERT_TRUE(gui.Capture(&frame));
    ExpectCovers(frame, kScreenColour, WindowLessMargins(frame), "anchored to the root");
    ExpectCovers(frame, kFrameColour, AroundPanel(panelX, panelY), "anchored around the clip panel");
}

}  // namespace

TEST(SampleGuiAnchorTest, AnchoredWidgetsFollowTheRootAndAPanelThroughMovesResizesAndAReload) {
    SampleGui gui;
    ASSERT_TRUE(gui.Start());
    Container* uiRoot = gui.UiRoot();
    Gui::EGuiPanel* panel = gui.AddPanel(uiRoot, "Clip", 200.0f, 100.0f, "SoftClip", "0,0,300,200", "4,4");
    ASSERT_NE(panel, nullptr);
    Gui::EGuiTexture* screen = gui.AddImage(uiRoot, "Screen", 0.0f, 0.0f, 100, 100, kScreenColour);
    Anchor(screen, uiRoot, kMargin, kMargin, -kMargin, -kMargin);
    Gui::EGuiTexture* frameImage = gui.AddImage(uiRoot, "Frame", 0.0f, 0.0f, 100, 100, kFrameColour);
    ASSERT_TRUE(AppTest::SetProperty(frameImage, "Depth", "5"));
    Anchor(frameImage, panel->owner, -kOffset, -kOffset, kOffset, kOffset);
    gui.Frames(3);
    ExpectBoth(gui, 200.0f, 100.0f, "placed");

    MovePanel(panel->owner, -250.0f, -150.0f);
    gui.Frames(2);
    ExpectBoth(gui, -250.0f, -150.0f, "after the panel moved");

    Tool::CapturedFrame old;
    ASSERT_TRUE(gui.Capture(&old));
    ASSERT_TRUE(Win::InjectResize(gui.view->Win::Window::GetHandle(), old.width * 3 / 4, old.height * 3 / 4));
    gui.Frames(3);
    ExpectBoth(gui, -250.0f, -150.0f, "after the window was resized");

    FileIO::Path path;
    path.SetAbsolute((gui.Project() + "/Scenes/anchored.fsf").c_str());
    ASSERT_TRUE(Tool::ToolCenter::Instance().GetWorldRenderer(0)->GetRoot()->SaveToPath(path));
    ASSERT_TRUE(Tool::ToolCenter::Instance().LoadScene("Scenes/anchored.fsf"));
    gui.Frames(3);
    ExpectBoth(gui, -250.0f, -150.0f, "after the scene was saved and loaded");

    Container* loadedPanel = gui.UiRoot()->FindDescendantByName("Clip", true);
    ASSERT_NE(loadedPanel, nullptr);
    MovePanel(loadedPanel, 300.0f, 200.0f);
    gui.Frames(2);
    ExpectBoth(gui, 300.0f, 200.0f, "after the loaded panel moved");
}
