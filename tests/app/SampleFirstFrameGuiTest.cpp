// The first frame the program shows of the sample already shows the sample's GUI (label, button
// and slider) where the scene file places them: the GUI's objects start in that frame's World
// update after the panel that updates every widget has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

namespace {

const std::string kSampleScene = VL_SOURCE_DIR "/samples/Demo/Scenes/demo.fsf";

// The values of the scene's dump, by container path ("UI Root/Button") and value name; the first
// value of that name in the container's own components.
using SceneValues = std::map<std::string, std::map<std::string, std::string>>;

SceneValues ReadSceneDump(const std::string& text) {
    SceneValues values;
    std::vector<std::pair<size_t, std::string>> path;  // indent and name of the open containers
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            continue;
        }
        if (line.compare(indent, 11, "Container \"") == 0) {
            while (!path.empty() && path.back().first >= indent) {
                path.pop_back();
            }
            const size_t end = line.find('"', indent + 11);
            path.emplace_back(indent, line.substr(indent + 11, end - indent - 11));
            continue;
        }
        const size_t equals = line.find(" = ");
        if (path.empty() || equals == std::string::npos) {
            continue;
        }
        std::string key;
        for (size_t i = 1; i < path.size(); ++i) {  // the scene's own root container left out
            key += (key.empty() ? "" : "/") + path[i].second;
        }
        values[key].emplace(line.substr(indent, equals - indent), line.substr(equals + 3));
    }
    return values;
}

std::vector<float> Numbers(const std::string& text) {
    std::vector<float> result;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        result.push_back(std::strtof(part.c_str(), nullptr));
    }
    return result;
}

// A widget's rectangle in window pixels: the GUI root's height fills the window's height and its
// origin is the window's middle; the widget's position is its centre.
struct WidgetBox {
    float centreX, centreY, width, height;
    int Left() const { return int(centreX - width / 2); }
    int Right() const { return int(centreX + width / 2); }
    int Top() const { return int(centreY - height / 2); }
    int Bottom() const { return int(centreY + height / 2); }
};

bool Placed(const SceneValues& scene, const std::string& widget, const Tovra::Tool::CapturedFrame& frame,
            WidgetBox* box) {
    const auto root = scene.find("UI Root");
    const auto own = scene.find("UI Root/" + widget);
    if (root == scene.end() || own == scene.end() || !root->second.count("EGuiRoot.Height") ||
        !own->second.count("Transform.Position") || !own->second.count("EGuiWidget.Width") ||
        !own->second.count("EGuiWidget.Height")) {
        return false;
    }
    const float pixelsPerUnit =
        frame.height / std::strtof(root->second.at("EGuiRoot.Height").c_str(), nullptr);
    const std::vector<float> position = Numbers(own->second.at("Transform.Position"));
    box->centreX = frame.width / 2.0f + position.at(0) * pixelsPerUnit;
    box->centreY = frame.height / 2.0f - position.at(1) * pixelsPerUnit;
    box->width = std::strtof(own->second.at("EGuiWidget.Width").c_str(), nullptr) * pixelsPerUnit;
    box->height = std::strtof(own->second.at("EGuiWidget.Height").c_str(), nullptr) * pixelsPerUnit;
    return true;
}

}  // namespace

TEST(SampleFirstFrameGuiTest, TheFirstFrameShowsTheLabelButtonAndSliderWhereTheSceneFilePlacesThem) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    const TestSupport::Outcome run = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
        {"VISTALEAF_FRAMES=1", "VISTALEAF_CAPTURE=" + (scratch / "frames")});
    ASSERT_EQ(0, run.status) << run.log;
    Tovra::Tool::CapturedFrame frame;
    ASSERT_TRUE(AppTest::ReadFramePng(scratch / "frames/frame-001.png", &frame));

    const TestSupport::Outcome dump =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-scene-dump"), {kSampleScene}, scratch.Get());
    ASSERT_EQ(0, dump.status) << dump.log;
    const SceneValues scene = ReadSceneDump(dump.log);
    WidgetBox label{}, button{}, slider{};
    ASSERT_TRUE(Placed(scene, "Label", frame, &label)) << dump.log;
    ASSERT_TRUE(Placed(scene, "Button", frame, &button)) << dump.log;
    ASSERT_TRUE(Placed(scene, "Slider", frame, &slider)) << dump.log;

    // The label: its text's light pixels inside its rectangle.
    int text = 0;
    for (int y = std::max(label.Top(), 0); y <= label.Bottom(); ++y) {
        for (int x = std::max(label.Left(), 0); x <= label.Right(); ++x) {
            text += AppTest::IsSampleTextWhite(frame.Pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(text, 40) << "the label's text";

    // The button: its image's face, centred where the button is placed.
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(frame);
    EXPECT_NEAR(face.CentreX(), button.centreX, 4.0f);
    EXPECT_NEAR(face.CentreY(), button.centreY, 4.0f);
    EXPECT_GT(face.Width(), 0.6f * button.width);
    EXPECT_GT(face.Height(), 0.4f * button.height);

    // The slider: along its middle row the fill up to the scene's value, the empty gauge beyond.
    const auto values = scene.at("UI Root/Slider");
    ASSERT_TRUE(values.count("EGuiProgressBar.Value"));
    const float value = std::strtof(values.at("EGuiProgressBar.Value").c_str(), nullptr);
    const int row = int(slider.centreY);
    int fill = 0, fillSeen = 0, gauge = 0, gaugeSeen = 0;
    for (int x = slider.Left(); x <= slider.Right(); ++x) {
        const float along = (x - slider.Left()) / slider.width;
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
