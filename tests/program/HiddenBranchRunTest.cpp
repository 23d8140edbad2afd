// What lies under a switched-off object stays still in the running sample: a camera whose parent is
// off draws nothing however its grandparent and parent are switched, a sphere under a hidden parent
// shows no pixel, and the sample's own scene loaded as a prefab under a hidden parent runs none of its
// scripts. Each frame of a run with the hidden camera is held against the same frame of a run
// without it: they differ only once the whole chain above the camera is on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SampleProjectRun.h"

namespace HiddenBranchRun {

using SampleProjectRun::Area;

// Frames 1-7 switch the chain Top > Mid > Leaf (Mid off from the first frame) so that Leaf is never
// on all the way up: Top off (2), on (3), off (4), Mid on while Top is off (5), Mid off (6), Top on
// with Menu (7). Mid on in frame 8 shows Leaf's camera, a top-down view drawn over the sample's.
std::string HiddenSetUp(bool withCamera) {
    return std::string(
               "        print('Hidden set-up ' + 'ran.')\n"
               "        self.frame = 0\n"
               "        root = GetWorldContainer().UID\n"
               "        self.top = self.group('Top', root)\n"
               "        self.mid = self.group('Mid', self.top)\n"
               "        leaf = self.group('Leaf', self.mid, '0,12,-0.01', '90,0,0')\n") +
           (withCamera ? "        camera = EngineContainer.AddNewComponent(leaf, 'Camera')\n"
                         "        ComponentBase(camera).SetProperty('Camera', -1, 'RenderOrder', 0, 0.7)\n"
                       : "") +
           "        self.switch(self.mid, False)\n"
           "        self.menu = self.group('Menu', root)\n"
           "        self.switch(self.menu, False)\n"
           "        ball = EngineContainer.AddNewComponent(self.group('Ball', self.menu, '0,1.5,-5'), "
           "'Sphere')\n"
           "        ComponentBase(ball).SetProperty('Material', -1, 'DiffuseColor', 0, '1,0,1,1')\n"
           "        shelf = self.group('Shelf', root)\n"
           "        self.switch(shelf, False)\n"
           "        Container(shelf).LoadPrefab('$project/Scenes/demo.fsf')\n";
}

const char kSteps[] =
    "    def switch(self, box, on):\n"
    "        ComponentBase(box).SetProperty('Instance', -1, 'Enabled', 0, on)\n"
    "    def group(self, name, parent, at='0,0,0', turn='0,0,0'):\n"
    "        box = EngineContainer.AddNewChild(parent)\n"
    "        ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "        group = ComponentBase(EngineContainer.AddNewComponent(box, 'TransformGroup'))\n"
    "        group.SetProperty('Transform', -1, 'Position', 0, at)\n"
    "        group.SetProperty('Transform', -1, 'Rotation', 0, turn)\n"
    "        return box\n"
    "    def Update(self):\n"
    "        self.frame += 1\n"
    "        steps = {2: [(self.top, False)], 3: [(self.top, True)], 4: [(self.top, False)],\n"
    "                 5: [(self.mid, True)], 6: [(self.mid, False)],\n"
    "                 7: [(self.top, True), (self.menu, True)], 8: [(self.mid, True)]}\n"
    "        for box, on in steps.get(self.frame, []):\n"
    "            self.switch(box, on)\n";

constexpr int kFrames = 8;

bool Magenta(const unsigned char* p) {
    return p[0] > 90 && p[2] > 90 && p[1] * 3 < p[0] && p[1] * 3 < p[2];
}

class HiddenBranchRunTest : public SampleProjectRun::SampleProjectRunTest {
protected:
    // The frames of a run, window or headset.
    std::vector<Tovra::Tool::CapturedFrame> Run(const std::string& name, bool withCamera, bool headset) {
        WriteSetUp(HiddenSetUp(withCamera));
        // The set-up's Update and helpers follow the OnCreate body.
        std::string script = TestSupport::ReadAll(project + "/Scripts/Spin.py");
        const std::string update = "    def Update(self):\n        pass\n";
        script.replace(script.find(update), update.size(), kSteps);
        std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << script;
        const std::string run = scratch / name;
        std::filesystem::create_directories(run + "/docs");
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), run, project, "Scenes/demo.fsf",
            {"VISTALEAF_FRAMES=" + std::to_string(kFrames), "VISTALEAF_CAPTURE=" + run + "/frames"},
            headset ? std::vector<std::string>{"HMD:1"} : std::vector<std::string>{"X:320", "Y:240"});
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        // The prefab's own copy of this script, under the hidden Shelf, never runs.
        EXPECT_EQ(1, outcome.CountLines("Hidden set-up ran.")) << outcome.log;
        std::vector<Tovra::Tool::CapturedFrame> frames(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            char file[32];
            std::snprintf(file, sizeof(file), "/frames/frame-%03d.png", i + 1);
            EXPECT_TRUE(TestSupport::ReadFramePng(run + file, &frames[i])) << name << file;
        }
        return frames;
    }
};

TEST_F(HiddenBranchRunTest, ACameraAndASphereUnderAnObjectThatIsOffStayUndrawnWhateverIsSwitchedAboveIt) {
    for (const bool headset : {false, true}) {
        SCOPED_TRACE(headset ? "headset" : "window");
        const std::string mode = headset ? "headset" : "window";
        const auto with = Run(mode + "-with", true, headset);
        const auto without = Run(mode + "-without", false, headset);
        ASSERT_EQ(with.size(), without.size());
        const Area whole{0, 0, with[0].width, with[0].height};
        const int pixels = with[0].width * with[0].height;
        ASSERT_GT(pixels, 0);
        for (int frame = 1; frame <= kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const int differing =
                SampleProjectRun::DifferingPixels(with[frame - 1], without[frame - 1], whole);
            if (frame < kFrames)
                EXPECT_EQ(0, differing);
            else
                EXPECT_GT(differing, pixels / 2);
            // The sphere shows once Menu is on (frame 7), in the sample's view; above it the
            // top-down camera's view.
            const double magenta = SampleProjectRun::Share(without[frame - 1], whole, Magenta);
            if (frame < 7)
                EXPECT_EQ(0.0, magenta);
            else
                EXPECT_GT(magenta * pixels, 100.0);
        }
    }
}

}  // namespace HiddenBranchRun
