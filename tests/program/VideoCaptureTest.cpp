// A video texture in a run of a set number of frames: the video follows the run's fixed-step
// clock, so two runs write the same frames, and its pictures change with the frame step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "support/ProgramScene.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace VideoCapture {

// The colour the middle of a frame shows: the test video's red, green, blue or white, else
// "other" (the plain background, the missing-texture checker, the placeholder before a frame).
std::string MiddleColour(const std::string& png) {
    TexImage::TextureImagePNG image;
    if (!image.Load(FileIO::Path(png.c_str()))) {
        return "unreadable";
    }
    int sum[3] = {0, 0, 0};
    const int cx = image.GetWidth() / 2, cy = image.GetHeight() / 2;
    for (int y = cy - 2; y <= cy + 2; ++y) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            uint8_t r = 0, g = 0, b = 0, a = 0;
            image.GetPixelRGBA(x, y, r, g, b, a);
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
        }
    }
    const int r = sum[0] / 25, g = sum[1] / 25, b = sum[2] / 25;
    if (r > 60 && g > 60 && b > 60 && std::abs(r - g) < r / 5 && std::abs(g - b) < g / 5) {
        return "white";
    }
    const struct {
        int main, other1, other2;
        const char* name;
    } hues[] = {{r, g, b, "red"}, {g, r, b, "green"}, {b, r, g, "blue"}};
    for (const auto& h : hues) {
        if (h.main > 40 && h.main > 3 * h.other1 && h.main > 3 * h.other2) {
            return h.name;
        }
    }
    return "other";
}

std::string FrameName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
    return name;
}

class VideoCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
        std::filesystem::create_directories(project + "/Assets");
        std::filesystem::copy_file(VL_TEST_DATA_DIR "/video/colors.mp4", project + "/Assets/colors.mp4");
        // A box whose face towards the camera shows the video in the frame's middle.
        ASSERT_TRUE(ProgramScene::Write(
            project + "/Scenes/video.fsf", [](Component::Container* root, Component::Container*) {
                Component::ContainerComponent* box = ProgramScene::AddObject(root, "Screen", "0,0,0")
                                                         ->CreateComponent(BasicType::InternString("Cube"));
                return ProgramScene::SetNamedValue(box, "TextureDiffuse", "$project/Assets/colors.mp4");
            }));
    }
    // The middle colour of each of eight frames of one run of the scene; their bytes into `bytes`.
    std::vector<std::string> Run(const std::string& name, const std::vector<std::string>& settings,
                                 std::string* bytes, const char* scene = "Scenes/video.fsf") {
        const std::string frames = scratch / name;
        std::vector<std::string> environment = settings;
        environment.push_back("VISTALEAF_FRAMES=8");
        environment.push_back("VISTALEAF_CAPTURE=" + frames);
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), scratch / "run", project, scene, environment);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        std::vector<std::string> colours;
        for (int frame = 1; frame <= 8; ++frame) {
            colours.push_back(MiddleColour(frames + FrameName(frame)));
            if (bytes) {
                *bytes += TestSupport::ReadAll(frames + FrameName(frame));
            }
        }
        return colours;
    }

    TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
};

TEST_F(VideoCaptureTest, TwoRunsWriteTheSameFramesAndTheVideoMovesByTheFrameStep) {
    std::string first, second;
    const std::vector<std::string> red(8, "red");
    // 8 frames of 1/60 s stay within the first colour's 0.2 s.
    EXPECT_EQ(red, Run("first", {}, &first));
    EXPECT_EQ(red, Run("second", {}, &second));
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the same command wrote different frames";
    // Steps of 0.1 s: each colour for two frames, in the video's order.
    const std::vector<std::string> stepped = {"red",  "red",  "green", "green",
                                              "blue", "blue", "white", "white"};
    EXPECT_EQ(stepped, Run("stepped", {"VISTALEAF_FRAME_STEP=0.1"}, nullptr));
}

// A script that names the video for the box's texture, in its OnCreate or in its first Update:
// the video starts from its first picture in the frame it is set, as a scene's texture does.
TEST_F(VideoCaptureTest, AVideoSetByAScriptStartsFromItsFirstPicture) {
    const std::vector<std::string> stepped = {"red",  "red",  "green", "green",
                                              "blue", "blue", "white", "white"};
    const struct {
        const char* name;
        const char* frames;  // the folder of its captured frames
        const char* create;
        const char* update;
    } cases[] = {
        {"OnCreate", "scripted-create", "        self.Show(id)\n", "        pass\n"},
        {"first Update", "scripted-update", "        self.id = id\n        self.shown = False\n",
         "        if not self.shown:\n            self.shown = True\n            self.Show(self.id)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = std::string(
                                       "class Show:\n"
                                       "    def FieldCheck(self):\n"
                                       "        return {}\n"
                                       "    def Show(self, id):\n"
                                       "        box = EngineContainer.FindComponentByType(id, 'Cube', 0)\n"
                                       "        ComponentBase(box).SetProperty('Material', -1, "
                                       "'TextureDiffuse', 0, '$project/Assets/colors.mp4')\n"
                                       "    def OnCreate(self, id):\n") +
                                   c.create + "    def Update(self):\n" + c.update +
                                   "    def OnDestroy(self):\n"
                                   "        pass\n";
        std::filesystem::create_directories(project + "/Scripts");
        { std::ofstream(project + "/Scripts/Show.py", std::ios::binary) << script; }
        ASSERT_TRUE(ProgramScene::Write(
            project + "/Scenes/scripted.fsf", [](Component::Container* root, Component::Container*) {
                Component::Container* screen = ProgramScene::AddObject(root, "Screen", "0,0,0");
                screen->CreateComponent(BasicType::InternString("Cube"));
                return ProgramScene::SetNamedValue(
                    screen->CreateComponent(BasicType::InternString("ScriptComponent")), "Script",
                    "$project/Scripts/Show.py");
            }));
        EXPECT_EQ(stepped, Run(c.frames, {"VISTALEAF_FRAME_STEP=0.1"}, nullptr, "Scenes/scripted.fsf"));
    }
}

}  // namespace VideoCapture
