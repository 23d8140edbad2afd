// The user guide's worked examples (docs/examples/), run as the guide tells a
// user to run them: each example file is read from docs/ by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "support/ProgramScene.h"
#include "support/ProgramProcess.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace GuideExamples {

const std::string kExamples = VL_SOURCE_DIR "/docs/examples";

// A scene as the guide describes it: a World, a camera, a sun and one red ball "Ball"; each
// script (when given) runs on the camera's or the ball's object.
bool WriteGuideScene(const std::string& path, const char* cameraScript, const char* ballScript) {
    return ProgramScene::Write(path, [&](Component::Container* root, Component::Container* camera) {
        Component::Container* ball = ProgramScene::AddObject(root, "Ball", "0,0,0");
        ProgramScene::SetNamedValue(ball->CreateComponent(BasicType::InternString("Sphere")), "DiffuseColor",
                                    "0.9,0.1,0.1,1");
        const struct {
            Component::Container* object;
            const char* script;
        } scripts[] = {{camera, cameraScript}, {ball, ballScript}};
        for (const auto& s : scripts) {
            if (s.script && !ProgramScene::SetNamedValue(
                                s.object->CreateComponent(BasicType::InternString("ScriptComponent")),
                                "Script", s.script)) {
                return false;
            }
        }
        return true;
    });
}

class GuideExamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
    }
    // Runs the project's scene for some frames: a clean exit, no traceback, and each line (part of
    // it) as often as given.
    void ExpectRun(const std::string& project, const std::string& scene, int frames,
                   const std::vector<std::pair<std::string, int>>& lines) {
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, scene,
                                    {"VISTALEAF_FRAMES=" + std::to_string(frames)});
        EXPECT_EQ(0, outcome.status) << outcome.log;
        for (const auto& line : lines) {
            EXPECT_EQ(line.second, outcome.CountLines(line.first)) << line.first << "\n" << outcome.log;
        }
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
    }
    // The project of the guide's "Your own project and scene": the sample made by its tool, the
    // set-up example over its Spin.py with the Hopper's script changed to the example named, copied
    // beside it. Empty when a step failed.
    std::string MakeGuideProject(const std::string& hopperScript) {
        const std::string project = scratch / "myproj";
        const TestSupport::Outcome made =
            TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
        EXPECT_EQ(0, made.status) << made.log;
        std::string setUp = TestSupport::ReadAll(kExamples + "/Spin.py");
        const std::string hop = "'$project/Scripts/Hop.py'";
        const size_t at = setUp.find(hop);
        EXPECT_NE(std::string::npos, at);
        EXPECT_EQ(at, setUp.rfind(hop)) << "one Script line to change";
        if (made.status != 0 || at == std::string::npos) {
            return "";
        }
        setUp.replace(at, hop.size(), "'$project/Scripts/" + hopperScript + "'");
        std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << setUp;
        std::filesystem::copy_file(kExamples + "/" + hopperScript, project + "/Scripts/" + hopperScript);
        return project;
    }
    TestSupport::ScratchFolder scratch;
};

TEST_F(GuideExamplesTest, ThePythonScriptMovesItsObjectLogsAndGetsItsMessage) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::copy_file(kExamples + "/Hop.py", project + "/Scripts/Hop.py");
    ASSERT_TRUE(WriteGuideScene(project + "/Scenes/hop.fsf", nullptr, "$project/Scripts/Hop.py"));
    // One step higher each frame: the object really moves.
    ExpectRun(project, "Scenes/hop.fsf", 3,
              {{"Hop: got Hello 7 1.0,2.0,3.0,4.0", 1},
               {"Hop: Position 0.0,0.25,0.0", 1},
               {"Hop: Position 0.0,0.5,0.0", 1}});
}

// The red, green, blue of each pixel of a PNG, row by row from the top; empty when it cannot be
// read.
std::vector<std::array<int, 3>> FramePixels(const std::string& png) {
    TexImage::TextureImagePNG image;
    std::vector<std::array<int, 3>> pixels;
    if (!image.Load(FileIO::Path(png.c_str()))) {
        return pixels;
    }
    // The image's row 0 is its bottom one.
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint8_t r = 0, g = 0, b = 0, a = 0;
            image.GetPixelRGBA(x, y, r, g, b, a);
            pixels.push_back({r, g, b});
        }
    }
    return pixels;
}

// Pixels of a PNG whose colour channels differ by more than a little; -1 when it cannot be read.
int ColouredPixels(const std::string& png) {
    const std::vector<std::array<int, 3>> pixels = FramePixels(png);
    int coloured = 0;
    for (const auto& p : pixels) {
        coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 12 ? 1 : 0;
    }
    return pixels.empty() ? -1 : coloured;
}

TEST_F(GuideExamplesTest, ThePostEffectScriptTurnsTheCameraPictureGrey) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::copy_file(kExamples + "/GreyCamera.py", project + "/Scripts/GreyCamera.py");
    ASSERT_TRUE(WriteGuideScene(project + "/Scenes/plain.fsf", nullptr, nullptr));
    ASSERT_TRUE(WriteGuideScene(project + "/Scenes/grey.fsf", "$project/Scripts/GreyCamera.py", nullptr));
    // The example with an Inverse filter added first: a camera uses its first effect of a kind, as
    // the guide says, and the grey one after it does nothing.
    std::string twoFilters = TestSupport::ReadAll(kExamples + "/GreyCamera.py");
    const std::string grey = "        effect = EngineContainer.AddNewComponent(id, 'ColorFilter')\n";
    ASSERT_NE(std::string::npos, twoFilters.find(grey));
    twoFilters.insert(
        twoFilters.find(grey),
        "        first = EngineContainer.AddNewComponent(id, 'ColorFilter')\n"
        "        ComponentBase(first).SetProperty('ColorFilter', -1, 'FilterSwitch', 0, 'Inverse')\n");
    twoFilters.replace(twoFilters.find("class GreyCamera:"), 17, "class TwoFilters:");
    std::ofstream(project + "/Scripts/TwoFilters.py", std::ios::binary) << twoFilters;
    ASSERT_TRUE(WriteGuideScene(project + "/Scenes/two.fsf", "$project/Scripts/TwoFilters.py", nullptr));
    int coloured[3] = {0, 0, 0};
    const char* scenes[3] = {"Scenes/plain.fsf", "Scenes/grey.fsf", "Scenes/two.fsf"};
    for (int i = 0; i < 3; ++i) {
        const std::string frames = scratch / ("frames-" + std::to_string(i));
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, scenes[i],
                                    {"VISTALEAF_FRAMES=4", "VISTALEAF_CAPTURE=" + frames});
        ASSERT_EQ(0, outcome.status) << outcome.log;
        // The fourth frame: the effect the script adds in its first step reaches the camera's
        // picture from the next step on.
        coloured[i] = ColouredPixels(frames + "/frame-004.png");
    }
    // The red ball shows without the effect and is grey with it; inverted, not grey, with the two.
    EXPECT_GT(coloured[0], 200);
    EXPECT_EQ(0, coloured[1]);
    EXPECT_GT(coloured[2], 200);
}

// Pixels of a frame that the test counts as one object's colour.
using PixelTest = bool (*)(int r, int g, int b);
bool IsStageGreen(int r, int g, int b) {
    return g > 60 && g > 2 * r && g > 2 * b;
}
// The box's violet: blue well above red and green, red above green; the missing-texture checker's
// magenta has as much red as blue.
bool IsStageViolet(int r, int g, int b) {
    return b > 80 && 2 * b > 3 * r && b > 2 * g && r > g;
}

// The GUI labels' white text.
bool IsTextWhite(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

// A part of a frame, in pixels: [left, right) x [top, bottom).
struct FrameArea {
    int left, top, right, bottom;
};
constexpr FrameArea kWholeFrame{0, 0, 1 << 30, 1 << 30};
// The program's first frame is 1,262 x 675 pixels; the GUI root is 1,080 units high in it.
constexpr int kFrameWidth = 1262;
constexpr double kPixelsPerGuiUnit = 675.0 / 1080.0;

// The pixels of a GUI object placed as the sample places its objects (GUI units from the root's
// top-left corner), with a pixel's margin.
FrameArea GuiArea(int left, int top, int width, int height) {
    return {static_cast<int>(left * kPixelsPerGuiUnit) - 1, static_cast<int>(top * kPixelsPerGuiUnit) - 1,
            static_cast<int>((left + width) * kPixelsPerGuiUnit) + 2,
            static_cast<int>((top + height) * kPixelsPerGuiUnit) + 2};
}

// Pixels within the area that pass the test in `after` and not at the same place in `before`; -1
// when either cannot be read or their sizes differ.
int NewPixels(const std::string& before, const std::string& after, PixelTest test,
              const FrameArea& area = kWholeFrame) {
    const std::vector<std::array<int, 3>> old = FramePixels(before), now = FramePixels(after);
    if (old.empty() || old.size() != now.size()) {
        return -1;
    }
    int count = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        const int x = static_cast<int>(i % kFrameWidth), y = static_cast<int>(i / kFrameWidth);
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) {
            continue;
        }
        count += test(now[i][0], now[i][1], now[i][2]) && !test(old[i][0], old[i][1], old[i][2]) ? 1 : 0;
    }
    return count;
}

// The guide's render-texture example: a camera above the scene renders into "*Target_monitor", a
// flat box right of the ball shows that texture, and the scene's camera, drawn after the monitor's,
// covers that camera's own picture in the window. The monitor camera's background is cyan, which
// the guide's scene has nowhere, so cyan shows on the monitor alone. The example changed as the
// guide tells: with a blur on the monitor camera the texture is filled under the blur's tag only,
// and a viewport of the camera's own (the left half) fills only that part of it.
TEST_F(GuideExamplesTest, TheMonitorScriptShowsTheCamerasPictureOnTheMonitor) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    ASSERT_TRUE(WriteGuideScene(project + "/Scenes/monitor.fsf", "$project/Scripts/Monitor.py", nullptr));
    // The guide's scene holds the ball alone, seen from near: the monitor stands where its camera
    // sees it, right of the ball, instead of beside the sample's cylinder.
    std::string example = TestSupport::ReadAll(kExamples + "/Monitor.py");
    const std::string samplePlace = "'4.4,2.1,1.5'";
    ASSERT_NE(std::string::npos, example.find(samplePlace));
    example.replace(example.find(samplePlace), samplePlace.size(), "'2.3,0.6,0.5'");
    const std::string target =
        "        camera.SetProperty('Camera', -1, 'RenderToTexture', 0, '*Target_monitor')\n";
    ASSERT_NE(std::string::npos, example.find(target));
    const auto withBlur = [&](const char* name) {
        std::string text = example;
        text.insert(text.find(target) + target.size(),
                    "        EngineContainer.AddNewComponent(above, 'Blur')\n");
        for (size_t at = text.find("*Target_monitor"); at != std::string::npos;
             at = text.find("*Target_monitor", at + std::strlen(name)))
            text.replace(at, std::strlen("*Target_monitor"), name);
        return text;
    };
    std::string leftHalf = example;
    leftHalf.insert(leftHalf.find(target) + target.size(),
                    "        camera.SetProperty('Camera', -1, 'ViewPortCenter', 0, '-0.5,0')\n"
                    "        camera.SetProperty('Camera', -1, 'ViewPortSize', 0, '1,2')\n");
    const struct {
        const char* name;
        std::string script;
    } cases[] = {{"as written", example},
                 {"Blur, *Target_monitor", withBlur("*Target_monitor")},
                 {"Blur, *Blur_monitor", withBlur("*Blur_monitor")},
                 {"left half", leftHalf}};
    // Cyan lit by the scene's sun: red low, green and blue alike.
    const auto cyan = [](const std::array<int, 3>& p) {
        return p[0] < 60 && p[1] > 60 && p[2] > 60 && std::abs(p[1] - p[2]) < 24;
    };
    std::vector<std::array<int, 3>> shown[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        std::ofstream(project + "/Scripts/Monitor.py", std::ios::binary | std::ios::trunc) << cases[i].script;
        const std::string frames = scratch / ("frames-" + std::to_string(i));
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/monitor.fsf",
            {"VISTALEAF_FRAMES=4", "VISTALEAF_CAPTURE=" + frames});
        ASSERT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines("Monitor: the monitor is built")) << outcome.log;
        shown[i] = FramePixels(frames + "/frame-004.png");
        ASSERT_EQ(static_cast<size_t>(kFrameWidth) * 675, shown[i].size());
    }
    // The monitor's face: where the example as written shows cyan, right of the ball.
    FrameArea face{kFrameWidth, 675, -1, -1};
    for (size_t at = 0; at < shown[0].size(); ++at) {
        if (cyan(shown[0][at])) {
            const int x = static_cast<int>(at % kFrameWidth), y = static_cast<int>(at / kFrameWidth);
            face = {std::min(face.left, x), std::min(face.top, y), std::max(face.right, x),
                    std::max(face.bottom, y)};
        }
    }
    const int faceWidth = face.right - face.left;
    ASSERT_GT(faceWidth, 100);
    ASSERT_GT(face.bottom - face.top, 60);
    EXPECT_GT(face.left, kFrameWidth / 2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        // Within the face (three pixels in from its edges): the camera's cyan and its picture of the
        // ball, from above; the ball's pixels at their mean column, and right of 60 % of the face.
        int area = 0, cyanOn = 0, cyanOff = 0, ball = 0, ballRight = 0;
        double ballX = 0;
        for (size_t at = 0; at < shown[i].size(); ++at) {
            const int x = static_cast<int>(at % kFrameWidth), y = static_cast<int>(at / kFrameWidth);
            const bool inside =
                x > face.left + 3 && x < face.right - 3 && y > face.top + 3 && y < face.bottom - 3;
            const bool near =
                x >= face.left - 3 && x <= face.right + 3 && y >= face.top - 3 && y <= face.bottom + 3;
            const bool isCyan = cyan(shown[i][at]);
            cyanOff += isCyan && !near ? 1 : 0;
            if (inside) {
                ++area;
                cyanOn += isCyan ? 1 : 0;
                if (!isCyan) {
                    ++ball;
                    ballX += x;
                    ballRight += x > face.left + 0.6 * faceWidth ? 1 : 0;
                }
            }
        }
        const double ballAt = ball > 0 ? (ballX / ball - face.left) / faceWidth : -1.0;
        // The scene's camera covers the monitor camera's own picture: no cyan elsewhere.
        EXPECT_EQ(0, cyanOff);
        if (i == 1) {
            // An effect's camera fills the texture under the effect's tag, not under "*Target".
            EXPECT_EQ(0, cyanOn);
            continue;
        }
        EXPECT_GT(cyanOn, area * 6 / 10);
        ASSERT_GT(ball, area / 50) << "the ball, from above";
        if (i == 3) {
            // The camera's viewport, the left half, takes the picture: the ball at the middle of the
            // left half of the texture, nothing of it in the right half, which shows the clear.
            EXPECT_NEAR(0.25, ballAt, 0.1);
            EXPECT_LT(ballRight, area / 200);
        } else {
            EXPECT_NEAR(0.5, ballAt, 0.1);
        }
    }
}

// The render-texture example put on the sample's camera as the guide says (its three lines added
// to the OnCreate of the sample's Spin.py): the monitor shows up on the right, with the sample's
// blue sphere seen from above on it, and the sample's title, button and slider stay as they are
// without the example.
TEST_F(GuideExamplesTest, TheMonitorScriptShowsItsMonitorInTheSampleAndKeepsTheGui) {
    const std::string guide = TestSupport::ReadAll(VL_SOURCE_DIR "/docs/guide.md");
    const std::string first = "    camera = GetWorldContainer().FindByName('Camera')\n";
    const std::string last = "'$project/Scripts/Monitor.py')\n";
    const size_t from = guide.find(first);
    ASSERT_NE(std::string::npos, from) << "the guide's lines that put the example on the camera";
    const size_t to = guide.find(last, from);
    ASSERT_NE(std::string::npos, to);
    std::string lines;
    std::istringstream block(guide.substr(from, to + last.size() - from));
    for (std::string line; std::getline(block, line);)
        lines += "    " + line + "\n";
    const std::string projects[2] = {scratch / "sample", scratch / "monitor"};
    std::vector<std::array<int, 3>> shown[2];
    for (int i = 0; i < 2; ++i) {
        std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", projects[i],
                              std::filesystem::copy_options::recursive);
        if (i == 1) {
            std::filesystem::copy_file(kExamples + "/Monitor.py", projects[i] + "/Scripts/Monitor.py");
            std::string spin = TestSupport::ReadAll(projects[i] + "/Scripts/Spin.py");
            const std::string onCreate = "    def OnCreate(self, id):\n";
            ASSERT_NE(std::string::npos, spin.find(onCreate));
            spin.insert(spin.find(onCreate) + onCreate.size(), lines);
            std::ofstream(projects[i] + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << spin;
        }
        const std::string frames = scratch / ("frames-" + std::to_string(i));
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", projects[i],
                                    "Scenes/demo.fsf", {"VISTALEAF_FRAMES=4", "VISTALEAF_CAPTURE=" + frames});
        ASSERT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(i, outcome.CountLines("Monitor: the monitor is built")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        shown[i] = FramePixels(frames + "/frame-004.png");
        ASSERT_EQ(static_cast<size_t>(kFrameWidth) * 675, shown[i].size());
    }
    // The sphere's blue as the monitor shows it, dim; the sky is left out.
    const auto sphereBlue = [](const std::array<int, 3>& p) {
        return p[2] > 40 && p[2] > p[0] + 25 && p[2] > p[1] + 15;
    };
    int gui = 0, guiChanged = 0, upperRight = 0, upperRightChanged = 0, blue[2] = {0, 0};
    for (size_t at = 0; at < shown[0].size(); ++at) {
        const int x = static_cast<int>(at % kFrameWidth), y = static_cast<int>(at / kFrameWidth);
        const bool changed = shown[0][at] != shown[1][at];
        // The GUI's corner: title, button and slider, over sky and backdrop only.
        if (x < 340 && y < 175) {
            ++gui;
            guiChanged += changed ? 1 : 0;
        }
        // Up on the right, below the sky: backdrop, cylinder and ground in the sample.
        if (x > kFrameWidth / 2 && y >= 60 && y < 230) {
            ++upperRight;
            upperRightChanged += changed ? 1 : 0;
            for (int i = 0; i < 2; ++i)
                blue[i] += sphereBlue(shown[i][at]) ? 1 : 0;
        }
    }
    EXPECT_EQ(0, guiChanged) << "of " << gui << " pixels of the GUI's corner";
    EXPECT_GT(upperRightChanged, 5000) << "the monitor, of " << upperRight << " pixels up on the right";
    EXPECT_EQ(0, blue[0]);
    EXPECT_GT(blue[1], 300) << "the sphere from above, on the monitor";
}

// The set-up script as the guide has a user run it: the sample made by its tool, the example
// copied over its Scripts/Spin.py with Hop.py beside it. Its ball and box appear where the sample
// alone shows something else, its own ScriptComponent runs Hop.py, and its animation plays.
TEST_F(GuideExamplesTest, TheSetUpScriptBuildsItsObjectsInTheSampleScene) {
    const std::string project = scratch / "myproj";
    const TestSupport::Outcome made =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
    ASSERT_EQ(0, made.status) << made.log;
    const std::string frames[2] = {scratch / "sample", scratch / "setup"};
    TestSupport::Outcome outcomes[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            for (const char* name : {"Spin.py", "Hop.py"}) {
                std::filesystem::copy_file(kExamples + "/" + name, project + "/Scripts/" + name,
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        outcomes[i] =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/demo.fsf",
                                    {"VISTALEAF_FRAMES=30", "VISTALEAF_CAPTURE=" + frames[i]});
        ASSERT_EQ(0, outcomes[i].status) << outcomes[i].log;
    }
    const TestSupport::Outcome& setup = outcomes[1];
    EXPECT_EQ(1, setup.CountLines("Spin: the stage is built")) << setup.log;
    EXPECT_EQ(1, setup.CountLines("Hop: got Hello 7 1.0,2.0,3.0,4.0")) << setup.log;
    EXPECT_EQ(1, setup.CountLines("Spin: the box turns: 1")) << setup.log;
    EXPECT_EQ(0, setup.CountLines("Traceback")) << setup.log;
    EXPECT_EQ(0, setup.CountLines("is not Found")) << setup.log;
    EXPECT_GT(NewPixels(frames[0] + "/frame-003.png", frames[1] + "/frame-003.png", &IsStageGreen), 500);
    EXPECT_GT(NewPixels(frames[0] + "/frame-003.png", frames[1] + "/frame-003.png", &IsStageViolet), 500);
    // The GUI label's text, where the example places it (14, 280, 320 x 100), and nowhere else, once
    // the GUI has settled (a copy made in the first frame may take a frame or two to take its place).
    const FrameArea note = GuiArea(14, 280, 320, 100);
    EXPECT_GT(NewPixels(frames[0] + "/frame-030.png", frames[1] + "/frame-030.png", &IsTextWhite, note), 150);
    EXPECT_EQ(0, NewPixels(frames[0] + "/frame-030.png", frames[1] + "/frame-030.png", &IsTextWhite,
                           {note.right, 0, kFrameWidth, 675}));
    // The flag model on the right, where the sample shows the ground and the cylinder's shadow;
    // it swings: half a second on, much of it stands elsewhere.
    const FrameArea pennant{880, 280, 1110, 470};
    EXPECT_GT(NewPixels(frames[0] + "/frame-003.png", frames[1] + "/frame-003.png", &IsStageGreen, pennant),
              2000);
    int moved = 0;
    const std::vector<std::array<int, 3>> early = FramePixels(frames[1] + "/frame-003.png");
    const std::vector<std::array<int, 3>> late = FramePixels(frames[1] + "/frame-030.png");
    ASSERT_EQ(early.size(), late.size());
    for (int y = pennant.top; y < pennant.bottom; ++y) {
        for (int x = pennant.left; x < pennant.right; ++x) {
            const size_t at = static_cast<size_t>(y) * kFrameWidth + x;
            moved += IsStageGreen(early[at][0], early[at][1], early[at][2]) !=
                             IsStageGreen(late[at][0], late[at][1], late[at][2])
                         ? 1
                         : 0;
        }
    }
    EXPECT_GT(moved, 300);
}

// The guide's GUI label recipe (the set-up example's AddNote) given the sample title's own text
// and place, the title itself then removed: the frame shows what the title loaded from the scene
// shows, pixel for pixel. A label added with AddNewComponent instead shows nothing and says why.
TEST_F(GuideExamplesTest, TheGuidesLabelRecipeDrawsAsTheLabelLoadedFromTheScene) {
    const std::string project = scratch / "myproj";
    const TestSupport::Outcome made =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
    ASSERT_EQ(0, made.status) << made.log;
    const std::string example = TestSupport::ReadAll(kExamples + "/Spin.py");
    const size_t begin = example.find("    def AddNote(");
    const size_t end = example.find("\n    def ", begin + 1);
    ASSERT_NE(std::string::npos, begin);
    ASSERT_NE(std::string::npos, end);
    const std::string script =
        "class Spin:\n"
        "    def FieldCheck(self):\n"
        "        return {}\n"
        "    def OnCreate(self, id):\n"
        "        self.AddNote('Vistaleaf GUI', 0, 11, 320, 100)\n"
        "        ui = GetWorldContainer().FindByName('UI Root')\n"
        "        EngineContainer.DeleteChild(ui.UID, EngineContainer.GetChildIndex(ui.UID, "
        "ui.FindByName('Label').UID))\n"
        "        bare = EngineContainer.AddNewChild(ui.UID)\n"
        "        ComponentBase(bare).SetProperty('Instance', -1, 'Name', 0, 'Bare')\n"
        "        EngineContainer.AddNewComponent(bare, 'TransformGroup')\n"
        "        label = EngineContainer.AddNewComponent(bare, 'EGuiLabel')\n"
        "        ComponentBase(label).SetProperty('EGuiLabel', -1, 'Text', 0, 'Not shown')\n" +
        example.substr(begin, end + 1 - begin) +
        "    def Update(self):\n"
        "        pass\n" +
        ProgramScene::kIdleReactions;
    const std::string frames[2] = {scratch / "loaded", scratch / "scripted"};
    TestSupport::Outcome outcomes[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << script;
        }
        outcomes[i] =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/demo.fsf",
                                    {"VISTALEAF_FRAMES=6", "VISTALEAF_CAPTURE=" + frames[i]});
        ASSERT_EQ(0, outcomes[i].status) << outcomes[i].log;
        EXPECT_EQ(0, outcomes[i].CountLines("Traceback")) << outcomes[i].log;
    }
    EXPECT_EQ(1, outcomes[1].CountLines("The GUI label \"Bare\" has no font, so its text is not shown"))
        << outcomes[1].log;
    // The sixth frame: the copy, made in the first, may take a frame or two to take its place.
    const std::vector<std::array<int, 3>> loaded = FramePixels(frames[0] + "/frame-006.png");
    const std::vector<std::array<int, 3>> scripted = FramePixels(frames[1] + "/frame-006.png");
    ASSERT_EQ(loaded.size(), scripted.size());
    ASSERT_FALSE(loaded.empty());
    // The title's area (its place in the sample: 0, 11, 320 x 100), holding its text.
    const FrameArea title = GuiArea(0, 11, 320, 100);
    int text = 0, differing = 0;
    for (int y = std::max(title.top, 0); y < title.bottom; ++y) {
        for (int x = std::max(title.left, 0); x < title.right; ++x) {
            const std::array<int, 3>& a = loaded[static_cast<size_t>(y) * kFrameWidth + x];
            const std::array<int, 3>& b = scripted[static_cast<size_t>(y) * kFrameWidth + x];
            text += IsTextWhite(a[0], a[1], a[2]) ? 1 : 0;
            differing += std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2;
        }
    }
    EXPECT_GT(text, 150);
    EXPECT_EQ(0, differing);
}

// The guide's sound check: a looping sound on the script's object, heard by the camera's Listener;
// the script starts it and finds it playing, which the log alone would not tell.
TEST_F(GuideExamplesTest, TheSoundScriptFindsItsSoundPlaying) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::create_directories(project + "/Assets");
    std::filesystem::copy_file(kExamples + "/SoundCheck.py", project + "/Scripts/SoundCheck.py");
    std::filesystem::copy_file(VL_TEST_DATA_DIR "/sound/tone.ogg", project + "/Assets/tone.ogg");
    ASSERT_TRUE(ProgramScene::Write(
        project + "/Scenes/sound.fsf", [](Component::Container* root, Component::Container* camera) {
            camera->CreateComponent(BasicType::InternString("Listener"));
            Component::Container* speaker = ProgramScene::AddObject(root, "Speaker", "0,0,0");
            Component::ContainerComponent* sound = speaker->CreateComponent(BasicType::InternString("Sound"));
            return ProgramScene::SetNamedValue(sound, "SoundFilePath", "$project/Assets/tone.ogg") &&
                   ProgramScene::SetNamedValue(sound, "Repeat", "true") &&
                   ProgramScene::SetNamedValue(
                       speaker->CreateComponent(BasicType::InternString("ScriptComponent")), "Script",
                       "$project/Scripts/SoundCheck.py");
        }));
    ExpectRun(project, "Scenes/sound.fsf", 3,
              {{"SoundCheck: started 1", 1}, {"SoundCheck: playing 1, progress ", 2}});
}

// The guide's simulated-headset example: the settings it names reach the script, a setting that
// cannot be used is logged and left out, and a missing headset ends the run.
TEST_F(GuideExamplesTest, TheHeadsetScriptReadsTheSimulatedHeadsetAsSet) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::copy_file(kExamples + "/HeadsetReport.py", project + "/Scripts/HeadsetReport.py");
    ASSERT_TRUE(
        WriteGuideScene(project + "/Scenes/headset.fsf", nullptr, "$project/Scripts/HeadsetReport.py"));
    struct HeadsetRun {
        std::vector<std::string> settings;
        int status;
        std::vector<std::string> lines;
    };
    const HeadsetRun runs[] = {
        {{"VISTALEAF_HMD_HEAD=0.5,0,-1", "VISTALEAF_HMD_PRESS=A,RightTrigger"},
         0,
         {"Headset: head 0.5,0.0,1.0 buttons 1 right trigger 1.0 grip 0.0"}},
        // The grip alone: the reading of kind 0, which the example asks for after the filter flag.
        {{"VISTALEAF_HMD_PRESS=RightGrip"},
         0,
         {"Headset: head 0.0,0.0,0.0 buttons 0 right trigger 0.0 grip 1.0"}},
        {{"VISTALEAF_HMD_PRESS=A,Jump"},
         0,
         {"The simulated headset ignores VISTALEAF_HMD_PRESS=A,Jump: expected names from",
          "Headset: head 0.0,0.0,0.0 buttons 0 right trigger 0.0 grip 0.0"}},
        {{"VISTALEAF_HMD=missing"}, 255, {"Oculus Rift not detected."}},
    };
    for (const HeadsetRun& r : runs) {
        std::vector<std::string> environment = r.settings;
        environment.push_back("VISTALEAF_FRAMES=2");
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project,
                                    "Scenes/headset.fsf", environment, {"HMD:1"});
        EXPECT_EQ(r.status, outcome.status) << r.settings[0] << "\n" << outcome.log;
        for (const std::string& line : r.lines) {
            EXPECT_EQ(1, outcome.CountLines(line)) << line << "\n" << outcome.log;
        }
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
    }
}

// The guide's headset command on the project it makes: the sample, the set-up example over its
// Spin.py with the Hopper's script changed to HeadsetReport.py as the guide says.
TEST_F(GuideExamplesTest, TheHeadsetScriptRunsInTheSampleProjectAsTheGuideCommandSays) {
    const std::string project = MakeGuideProject("HeadsetReport.py");
    ASSERT_FALSE(project.empty());
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/demo.fsf",
        {"VISTALEAF_HMD_HEAD=0.5,0,-1", "VISTALEAF_HMD_PRESS=A,RightTrigger", "VISTALEAF_FRAMES=2"},
        {"HMD:1"});
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("Headset: head 0.5,0.0,1.0 buttons 1 right trigger 1.0 grip 0.0"))
        << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
}

// The guide's own font: a copy of the engine data with a font the tool made from DejaVu Sans, the
// program started from the folder holding it. The sample's title is drawn in that font: the title's
// area differs from the same run with the committed font.
TEST_F(GuideExamplesTest, AFontOfYourOwnShowsInTheLabelsOfRunsFromItsFolder) {
    const std::string tool = TestSupport::BuiltTool("vistaleaf-make-gui-font");
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(tool) || !std::filesystem::exists(font)) {
        GTEST_SKIP() << "the font tool is built where FreeType is found; DejaVu Sans comes with install-deps";
    }
    const std::string own = scratch / "myengine";
    std::filesystem::create_directories(own + "/docs");
    std::filesystem::copy(VL_SOURCE_DIR "/enginedata", own + "/enginedata",
                          std::filesystem::copy_options::recursive);
    const TestSupport::Outcome made = TestSupport::RunTool(tool, {"--force", font, own + "/enginedata"}, own);
    ASSERT_EQ(0, made.status) << made.log;
    const std::string frames[2] = {scratch / "committed", scratch / "own"};
    const std::string folders[2] = {scratch / "run", own};
    for (int i = 0; i < 2; ++i) {
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), folders[i], VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
            {"VISTALEAF_FRAMES=3", "VISTALEAF_CAPTURE=" + frames[i]});
        ASSERT_EQ(0, outcome.status) << outcome.log;
    }
    const std::vector<std::array<int, 3>> committed = FramePixels(frames[0] + "/frame-003.png");
    const std::vector<std::array<int, 3>> ownFont = FramePixels(frames[1] + "/frame-003.png");
    ASSERT_EQ(committed.size(), ownFont.size());
    const FrameArea title = GuiArea(0, 11, 320, 100);
    int differing = 0, elsewhere = 0;
    for (size_t i = 0; i < committed.size(); ++i) {
        const int x = static_cast<int>(i % kFrameWidth), y = static_cast<int>(i / kFrameWidth);
        const bool differs = committed[i] != ownFont[i];
        const bool inTitle = x >= title.left && x < title.right && y >= title.top && y < title.bottom;
        differing += differs && inTitle ? 1 : 0;
        elsewhere += differs && y > GuiArea(0, 300, 1, 1).top ? 1 : 0;
    }
    EXPECT_GT(differing, 100);
    EXPECT_EQ(0, elsewhere) << "the scene below the GUI is the same";
}

// The guide's look-up example: an object found by its name and reached through its .UID, a
// rotation written in degrees read back as a quaternion and written back unchanged, the light's
// colour, the default camera (the scene's one camera) and the World's clock at the fixed step.
TEST_F(GuideExamplesTest, TheLookupScriptReadsTheSceneBack) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::copy_file(kExamples + "/Lookup.py", project + "/Scripts/Lookup.py");
    ASSERT_TRUE(WriteGuideScene(project + "/Scenes/lookup.fsf", "$project/Scripts/Lookup.py", nullptr));
    // A quarter turn about y: sin and cos of 45 degrees in y and w. The sun's default colour is white.
    ExpectRun(project, "Scenes/lookup.fsf", 3,
              {{"Lookup: Ball turn 0.000,0.707,0.000,0.707", 1},
               {"Lookup: written back 0.000,0.707,0.000,0.707", 1},
               {"Lookup: Sun colour 1.00,1.00,1.00", 1},
               {"Lookup: the default camera is the Camera's: True", 1},
               {"Lookup: time 0.0000, this frame 0.0000", 1},
               {"Lookup: time 0.0167, this frame 0.0167", 1}});
}

// The look-up example in the project the guide makes (the sample with the set-up example, the
// Hopper running Lookup.py), made and run at once: its objects are found by name, and the default
// camera its OnCreate asks for is the scene's Camera (RenderOrder 0) and not the GUI's (1), whose
// loaded order reaches the World's list after the camera joined it.
TEST_F(GuideExamplesTest, TheLookupScriptRunsInTheGuidesProject) {
    const std::string project = MakeGuideProject("Lookup.py");
    ASSERT_FALSE(project.empty());
    ExpectRun(project, "Scenes/demo.fsf", 3,
              {{"Lookup: Ball turn 0.000,0.707,0.000,0.707", 1},
               {"Lookup: written back 0.000,0.707,0.000,0.707", 1},
               {"Lookup: Sun colour 1.00,1.00,1.00", 1},
               {"Lookup: the default camera is the Camera's: True", 1},
               {"Lookup: time 0.0167, this frame 0.0167", 1}});
}

// Each example file in docs/examples/ is named by the guide and run by a case.
TEST(GuideExamplesListTest, EveryExampleIsInTheGuideAndHasItsCase) {
    // InputReport.py runs in tests/app/GuideInputExampleTest.cpp: its input goes through the window.
    const std::vector<std::string> tested = {"GreyCamera.py",  "HeadsetReport.py", "Hop.py",
                                             "InputReport.py", "Lookup.py",        "Monitor.py",
                                             "SoundCheck.py",  "Spin.py"};
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(tested, found) << "an example without its case in this file";
    const std::string guide = TestSupport::ReadAll(VL_SOURCE_DIR "/docs/guide.md");
    for (const std::string& name : tested) {
        EXPECT_NE(std::string::npos, guide.find("docs/examples/" + name)) << name;
    }
}

}  // namespace GuideExamples
