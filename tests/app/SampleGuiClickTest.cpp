// The sample's GUI answers clicks where it is drawn: a left click sent through the window's events
// at the middle of the button's pixels in the frame reaches the sample's Python script as
// "Button_OnClick" inside a World update, and the cube the script recolours shows yellow in the
// next rendered frame; a click in the sky does nothing. The same, with the title, the button and
// the slider whole at their places from the top-left corner, at every window shape: resized, 4:3
// and the whole of a 16:10 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "SampleFrameChecks.h"
#include "SampleGuiRun.h"
#include "Scene/Camera.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/World.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiWidget.h"
#include "app/FrameCapture.h"
#include "foundation/CreationOrder.h"
#include "foundation/EngineNames.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra;
using Component::Container;

namespace {

// The cube's material colour as the script leaves it: "red" or "yellow".
std::string SampleCubeColour(Container* world) {
    Container* cube = world ? world->FindDescendantByName("Cube", true) : nullptr;
    Component::ContainerComponent* shape =
        cube ? cube->FindComponent(BasicType::InternString("Cube"), 0) : nullptr;
    for (int g = 0; shape && g < shape->GetPropertyGroupCount(); ++g) {
        Component::Property* property = shape->GetPropertyGroup(g)->FindProperty("DiffuseColor");
        if (auto* colour = property ? dynamic_cast<Component::TypeColor*>(property->value) : nullptr) {
            return colour->value.g > 0.5f ? "yellow" : "red";
        }
    }
    return "none";
}

// Notes the cube's colour in every World update it takes part in.
class CubeColourInUpdate : public Gui::EGuiBaseObject {
public:
    CubeColourInUpdate(Container* sceneWorld, std::vector<std::string>* sharedLog)
        : world(sceneWorld), log(sharedLog) {}
    void GuiUpdate() override { log->push_back("update:" + SampleCubeColour(world)); }
    Container* world;
    std::vector<std::string>* log;
};

// Notes the cube's colour in every script step of the World.
class CubeColourInScriptStep : public Scene::ScriptStepMember {
public:
    CubeColourInScriptStep(Scene::World* sceneWorld, Container* container,
                           std::vector<std::string>* sharedLog)
        : world(container), log(sharedLog), member(this) {
        member.Join(&sceneWorld->scriptMembers);
    }
    bool Update() override {
        log->push_back("script:" + SampleCubeColour(world));
        return true;
    }
    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override { return made; }
    const uint64_t made = DataCollection::NextCreationNumber();
    Container* world;
    std::vector<std::string>* log;

private:
    Scene::ScriptMember member;
};

// The lit and unlit yellow of the recoloured cube: red and green high together, little blue.
bool IsCubeYellow(const uint8_t* p) {
    return p[0] > 8 && p[0] > 2 * p[2] && p[1] * 10 > p[0] * 6 && p[1] * 10 < p[0] * 12;
}

// Counts over two frames of the same size: the cube's red before, its red after, and the pixels
// red before and yellow after.
struct CubeRecolouring {
    int redBefore = 0;
    int redAfter = 0;
    int nowYellow = 0;
};

CubeRecolouring CompareCube(const Tool::CapturedFrame& before, const Tool::CapturedFrame& after) {
    CubeRecolouring c;
    for (int py = 0; py < before.height; ++py) {
        for (int px = 0; px < before.width; ++px) {
            const bool wasRed = AppTest::IsSampleCubeRed(before.Pixel(px, py));
            c.redBefore += wasRed;
            c.redAfter += AppTest::IsSampleCubeRed(after.Pixel(px, py));
            c.nowYellow += wasRed && IsCubeYellow(after.Pixel(px, py));
        }
    }
    return c;
}

}  // namespace

TEST(SampleGuiClickTest, ALeftClickOnTheButtonRecoloursTheCubeThroughTheScript) {
    AppTest::SampleGuiRun sample;
    ASSERT_TRUE(sample.Start());
    Container* world = sample.world;
    auto* sceneWorld = dynamic_cast<Scene::World*>(world->FindComponent(EngineNames::World, 0));
    ASSERT_NE(sceneWorld, nullptr);
    ASSERT_EQ(SampleCubeColour(world), "red");
    Tool::CapturedFrame before;
    ASSERT_TRUE(sample.Capture(&before));

    // The button's middle where the frame shows it.
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(before);
    ASSERT_GT(face.pixels, 2000) << "the button is drawn";
    const int x = face.CentreX(), y = face.CentreY();
    ASSERT_LT(x, before.width / 3) << "the button sits in the top left corner";
    ASSERT_LT(y, before.height / 3);

    std::vector<std::string> log;
    Container* holder = world->CreateChild(BasicType::InternString("Container"));
    holder->CreateComponent(EngineNames::TransformGroup);
    ASSERT_TRUE(holder->AddComponent(new CubeColourInUpdate(world, &log)));
    CubeColourInScriptStep script(sceneWorld, world, &log);
    ASSERT_TRUE(sample.Click(x, y));
    EXPECT_EQ(SampleCubeColour(world), "yellow") << "Spin.py answered Button_OnClick";
    // The script changed the colour during a World update: the script step before saw red, the
    // script step of the same frame sees yellow already.
    const auto firstYellow = std::find(log.begin(), log.end(), "script:yellow");
    ASSERT_NE(firstYellow, log.end());
    const auto previousScript =
        std::find_if(std::make_reverse_iterator(firstYellow), log.rend(),
                     [](const std::string& entry) { return entry.rfind("script:", 0) == 0; });
    ASSERT_NE(previousScript, log.rend());
    EXPECT_EQ(*previousScript, "script:red");
    // The World updates its members in the order of their addresses, so the watcher may see the
    // colour before or after the GUI camera's click: either way an update ran in between.
    EXPECT_NE(std::find_if(previousScript.base(), firstYellow,
                           [](const std::string& entry) { return entry.rfind("update:", 0) == 0; }),
              firstYellow)
        << "a World update ran in between";

    // The frame drawn after that update shows the cube yellow where it was red.
    Tool::CapturedFrame after;
    ASSERT_TRUE(sample.Capture(&after));
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    const CubeRecolouring cube = CompareCube(before, after);
    ASSERT_GT(cube.redBefore, before.width * before.height / 500);
    EXPECT_LT(cube.redAfter, cube.redBefore / 10);
    EXPECT_GT(cube.nowYellow, cube.redBefore / 2);
}

namespace {

// How many pixels of the box differ between two frames of the same size.
int ChangedPixels(const Tool::CapturedFrame& a, const Tool::CapturedFrame& b, const AppTest::PixelBox& box) {
    int changed = 0;
    for (int py = box.top; py <= box.bottom; ++py) {
        for (int px = box.left; px <= box.right; ++px) {
            changed += !std::equal(a.Pixel(px, py), a.Pixel(px, py) + 3, b.Pixel(px, py));
        }
    }
    return changed;
}

}  // namespace

// Under RenderPBR 1, where the deferred renderer draws the scene and the GUI is drawn after its
// lighting pass, each click on the button, pressed in one frame and released in the next, reaches
// the sample's script as one "Button_OnClick", click after click. The sample's Spin.py is given a
// line that logs each one it gets.
TEST(SampleGuiClickTest, UnderTheDeferredRendererEachClickOnTheButtonFiresOnce) {
    const AppTest::RendererChoice renderer(true);
    AppTest::SampleGuiRun sample;
    const std::string project = sample.CopySample([](std::string* source) {
        return AppTest::InsertAfter(source, "        if name != 'Button_OnClick':\n            return\n",
                                    "        EngineDebugger.Log('Spin: got Button_OnClick\\n')\n");
    });
    ASSERT_FALSE(project.empty()) << "the sample's OnMessage changed";

    // The whole of a small screen keeps the deferred frames cheap.
    const Win::Rect screen{0, 0, 480, 300};
    Win::SetScreenOverride(screen, screen);
    struct ScreenBack {
        ~ScreenBack() { Win::ClearScreenOverride(); }
    } screenBack;
    // The start's lines are not looked at.
    testing::internal::CaptureStdout();
    const bool started = sample.Start(project, {u"MAX:1"});
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    Container* cameraObject = sample.world->FindDescendantByName("Camera", true);
    auto* camera = cameraObject
                       ? dynamic_cast<Scene::Camera*>(cameraObject->FindComponent(EngineNames::Camera, 0))
                       : nullptr;
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(1, camera->renderPbrCache) << "the deferred renderer draws the sample's camera";
    Tool::CapturedFrame before;
    ASSERT_TRUE(sample.Capture(&before));
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(before);
    ASSERT_GT(face.pixels, 500) << "the button is drawn";
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        testing::internal::CaptureStdout();
        const bool sent = sample.Click(face.CentreX(), face.CentreY());
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(sent);
        int clicks = 0;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            clicks += line.rfind("Spin: got Button_OnClick", 0) == 0 ? 1 : 0;
        EXPECT_EQ(1, clicks) << out;
        // The script recolours the cube at each click: yellow after an odd one, red after an even one.
        EXPECT_EQ(click % 2 ? "yellow" : "red", SampleCubeColour(sample.world));
    }
}

// The pointer moved onto the button through the window's events shows the button's hover image;
// moved off, the button shows its own image again, and so on each time.
TEST(SampleGuiClickTest, ThePointerOverTheButtonShowsItsHoverImageAndOffItTheNormalOneAgain) {
    AppTest::SampleGuiRun sample;
    ASSERT_TRUE(sample.Start());
    ASSERT_TRUE(sample.MoveMouse(7, 14));
    Tool::CapturedFrame normal;
    ASSERT_TRUE(sample.Capture(&normal));
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(normal);
    ASSERT_GT(face.pixels, 2000) << "the button is drawn";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(sample.MoveMouse(face.CentreX(), face.CentreY()));
        Tool::CapturedFrame over;
        ASSERT_TRUE(sample.Capture(&over));
        EXPECT_GT(ChangedPixels(normal, over, face), face.pixels / 2) << "the hover image is shown";
        ASSERT_TRUE(sample.MoveMouse(7, 14));
        Tool::CapturedFrame off;
        ASSERT_TRUE(sample.Capture(&off));
        EXPECT_EQ(ChangedPixels(normal, off, face), 0) << "the normal image is back";
    }
}

namespace {

// The window the sample runs in: the program's first window, the client size the user gives the
// main window (which keeps its ratio: 800 wide comes out 800 x 417, or 800 x 600 under
// "RATIO:0.75"), or the whole of a 16:10 screen ("MAX:1").
struct SampleWindowCase {
    const char* name;
    const char16_t* option;  // a launch option, or null
    int screenWidth;         // 0: the display's own screen
    int screenHeight;
    int clientWidth;  // 0: as the program opens it
    int clientHeight;
};

// Named in test listings by its name alone: the default print shows the name's address.
void PrintTo(const SampleWindowCase& window, std::ostream* out) {
    *out << window.name;
}

const SampleWindowCase kSampleWindowCases[] = {
    {"FirstWindow", nullptr, 0, 0, 0, 0},
    {"Resized800x600", nullptr, 0, 0, 800, 600},
    {"Ratio075Resized800x600", u"RATIO:0.75", 0, 0, 800, 600},
    {"FullScreen16x10", u"MAX:1", 1280, 800, 0, 0},
};

// The pale blue of the sky at the top of the frame.
bool IsSky(const uint8_t* p) {
    return p[2] > 180 && p[2] > p[0] + 30 && p[1] > p[0];
}

// A widget's rectangle in frame pixels.
struct FrameRect {
    float left, top, right, bottom;
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
    float Width() const { return right - left; }
};

// Where the sample's scene places the widget of the GUI root's child: tied to the root's top-left
// corner (both horizontal edges follow its left side, both vertical edges its top), its edges lie
// the anchors' offsets in GUI units (1,080 to the frame's height) right of the frame's left edge
// and below its top. False when the widget is not anchored that way.
bool AnchoredRect(Container* world, const char* name, const Tool::CapturedFrame& frame, FrameRect* rect) {
    Container* uiRoot = world->FindDescendantByName("UI Root", true);
    Container* holder = nullptr;
    for (int i = 0; uiRoot && i < uiRoot->GetChildCount(); ++i) {
        if (std::string(uiRoot->GetChild(i)->GetName().GetText()) == name) {
            holder = uiRoot->GetChild(i);
        }
    }
    auto* widget = Gui::GetComponent<Gui::EGuiWidget>(holder);
    if (!widget || widget->leftAnchor.relative != 0.0f || widget->rightAnchor.relative != 0.0f ||
        widget->bottomAnchor.relative != 1.0f || widget->topAnchor.relative != 1.0f ||
        !widget->IsAnchored()) {
        return false;
    }
    const float unit = frame.height / 1080.0f;
    const Gui::EGuiRectPropertyUI& anchors = widget->GetGroup();
    *rect = {anchors.leftAnchorAbsolute.value * unit, -anchors.upAnchorAbsolute.value * unit,
             anchors.rightAnchorAbsolute.value * unit, -anchors.downAnchorAbsolute.value * unit};
    return rect->left >= 0 && rect->top >= 0 && rect->right <= frame.width && rect->bottom <= frame.height;
}

// The title, the button and the slider show whole at their places from the top-left corner, read
// from the frame's pixels: the title's text centred in its rectangle and clear of the frame's
// left edge, the button's face centred in its rectangle, and along the slider's middle row its
// fill up to its value and its empty gauge beyond.
void ExpectWholeWidgets(const Tool::CapturedFrame& frame, Container* world) {
    FrameRect title{}, button{}, slider{};
    ASSERT_TRUE(AnchoredRect(world, "Label", frame, &title)) << "the title";
    ASSERT_TRUE(AnchoredRect(world, "Button", frame, &button)) << "the button";
    ASSERT_TRUE(AnchoredRect(world, "Slider", frame, &slider)) << "the slider";

    AppTest::PixelBox text;
    text.left = frame.width;
    text.top = frame.height;
    for (int y = 0; y <= int(title.bottom); ++y) {
        for (int x = 0; x <= int(title.right) + 8; ++x) {
            if (AppTest::IsSampleTextWhite(frame.Pixel(x, y))) {
                ++text.pixels;
                text.left = std::min(text.left, x);
                text.right = std::max(text.right, x);
                text.top = std::min(text.top, y);
                text.bottom = std::max(text.bottom, y);
            }
        }
    }
    ASSERT_GT(text.pixels, 40) << "the title's text";
    EXPECT_GT(text.left, 2) << "the title's text starts inside the frame";
    EXPECT_NEAR((text.left + text.right) / 2.0f, title.CentreX(), 4.0f) << "the title's text is whole";
    EXPECT_GT(text.top, int(title.top));
    EXPECT_LT(text.bottom, int(title.bottom));

    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(frame);
    ASSERT_GT(face.pixels, 1000) << "the button is drawn";
    EXPECT_GT(face.left, 0);
    EXPECT_NEAR(face.CentreX(), button.CentreX(), 4.0f);
    EXPECT_NEAR(face.CentreY(), button.CentreY(), 4.0f);
    EXPECT_GT(face.Width(), 0.6f * button.Width());

    const float value = 0.4f;  // the sample slider's value
    const int row = int(slider.CentreY());
    int fill = 0, fillSeen = 0, gauge = 0, gaugeSeen = 0;
    for (int x = int(slider.left); x <= int(slider.right); ++x) {
        const float along = (x - slider.left) / slider.Width();
        if (along > 0.05f && along < value - 0.05f) {
            ++fill;
            fillSeen += AppTest::IsSampleSliderFill(frame.Pixel(x, row)) ? 1 : 0;
        } else if (along > value + 0.05f && along < 0.9f) {
            ++gauge;
            gaugeSeen += AppTest::IsSampleSliderGauge(frame.Pixel(x, row)) ? 1 : 0;
        }
    }
    ASSERT_GT(fill, 20);
    ASSERT_GT(gauge, 20);
    EXPECT_EQ(fill, fillSeen) << "the slider's fill";
    EXPECT_EQ(gauge, gaugeSeen) << "the slider's empty gauge";
}

class SampleGuiClickAtSize : public ::testing::TestWithParam<SampleWindowCase> {
protected:
    void TearDown() override { Win::ClearScreenOverride(); }
};

}  // namespace

TEST_P(SampleGuiClickAtSize, TheWidgetsShowWholeAClickInTheSkyDoesNothingAndOneOnTheButtonRecoloursTheCube) {
    const SampleWindowCase& window = GetParam();
    if (window.screenWidth > 0) {
        const Win::Rect screen{0, 0, window.screenWidth, window.screenHeight};
        Win::SetScreenOverride(screen, screen);
    }
    AppTest::SampleGuiRun sample;
    std::vector<std::u16string> options;
    if (window.option) {
        options.push_back(window.option);
    }
    ASSERT_TRUE(sample.Start(options));
    if (window.clientWidth > 0) {
        ASSERT_TRUE(sample.ResizeMainWindow(window.clientWidth, window.clientHeight));
    }
    Tool::CapturedFrame before;
    ASSERT_TRUE(sample.Capture(&before));
    if (window.clientWidth > 0) {
        // The render window fills the main window's width but for its border.
        ASSERT_NEAR(before.width, window.clientWidth, 4);
    }
    if (window.option && std::u16string(window.option) == u"RATIO:0.75") {
        // The ratio holds for the main window's outer size: the frame is a little wider than 4:3.
        EXPECT_LT(before.width, before.height * 1.45f) << "a window near 4:3";
    }
    if (window.screenWidth > 0) {
        EXPECT_NEAR(before.width, window.screenWidth, 8) << "the window covers the screen";
        EXPECT_NEAR(before.height, window.screenHeight, 8);
    }
    ExpectWholeWidgets(before, sample.world);
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(before);
    ASSERT_GT(face.pixels, 1000) << "the button is drawn";
    // The GUI's screen is the frame the window shows, although the scene's own camera draws it.
    const Scene::Camera* mainView = Gui::EGuiGlobals::GetMainView();
    ASSERT_NE(mainView, nullptr);
    EXPECT_EQ(mainView->viewportWidth, before.width);
    EXPECT_EQ(mainView->viewportHeight, before.height);

    // A click in the sky, away from every widget.
    const int skyX = 7, skyY = 14;
    ASSERT_TRUE(IsSky(before.Pixel(skyX, skyY)));
    ASSERT_FALSE(skyX >= face.left && skyX <= face.right && skyY >= face.top && skyY <= face.bottom);
    ASSERT_TRUE(sample.Click(skyX, skyY));
    EXPECT_EQ(SampleCubeColour(sample.world), "red") << "no Button_OnClick from the sky";
    Tool::CapturedFrame afterSky;
    ASSERT_TRUE(sample.Capture(&afterSky));
    const CubeRecolouring sky = CompareCube(before, afterSky);
    ASSERT_GT(sky.redBefore, before.width * before.height / 500);
    EXPECT_GT(sky.redAfter, sky.redBefore / 2) << "the cube stays red";

    ASSERT_TRUE(sample.Click(face.CentreX(), face.CentreY()));
    EXPECT_EQ(SampleCubeColour(sample.world), "yellow") << "Spin.py answered Button_OnClick";
    Tool::CapturedFrame afterButton;
    ASSERT_TRUE(sample.Capture(&afterButton));
    const CubeRecolouring button = CompareCube(before, afterButton);
    EXPECT_LT(button.redAfter, button.redBefore / 10);
    EXPECT_GT(button.nowYellow, button.redBefore / 2);
}

INSTANTIATE_TEST_SUITE_P(Windows, SampleGuiClickAtSize, ::testing::ValuesIn(kSampleWindowCases),
                         [](const ::testing::TestParamInfo<SampleWindowCase>& info) {
                             return std::string(info.param.name);
                         });
