// What lies under an object that is off, and what is detached and left out, rests in the running
// sample. A script whose OnEnable switches its own object (or one above it) off as its branch is
// shown leaves nothing below that object running: its scripts, its light and its inset camera stay
// as still as in a run where that object was off when the branch came on. A detached object (a ball
// with a script and an inset camera, or the sample's own camera) rests as one switched off does:
// each run's frames and script lines match the run that switches it off at the same moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SampleProjectRun.h"
#include "support/ProgramScene.h"

namespace RestingBranchRun {

using SampleProjectRun::Area;

constexpr int kFrames = 8;

// Counts its own updates in the log.
const char kCounter[] =
    "class Counter:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        print('Counter ' + 'update')\n";

// As its object comes on again, switches TARGET off: a menu that closes itself as it is shown. (Its
// OnEnable follows the idle reactions, which it replaces.)
const char kHider[] =
    "class Hider:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.target = GetWorldContainer().FindContainer('TARGET').UID\n"
    "    def Update(self):\n"
    "        pass\n";
const char kHiderOnEnable[] =
    "    def OnEnable(self):\n"
    "        print('Hider ' + 'hides TARGET')\n"
    "        ComponentBase(self.target).SetProperty('Instance', -1, 'Enabled', 0, False)\n";

// Made after every other script, so that it steps last in each frame: from its first frame (the
// scene's second) on, STEPS says what it does to which object of the root, by path: switch it off
// or on, or detach it.
const char kSteps[] =
    "class Steps:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frame = 1\n"
    "    def Update(self):\n"
    "        self.frame += 1\n"
    "        root = GetWorldContainer()\n"
    "        for path, what in STEPS.get(self.frame, []):\n"
    "            box = root.FindContainer(path)\n"
    "            if what == 'detach':\n"
    "                EngineContainer.DetachChild(root.UID, root.GetChildIndex(box))\n"
    "            else:\n"
    "                ComponentBase(box.UID).SetProperty('Instance', -1, 'Enabled', 0, what == 'on')\n";

// Helpers of the set-up: a named group, a script on an object, an inset camera looking down.
const char kHelpers[] =
    "        def group(name, parent, at='0,0,0', turn='0,0,0'):\n"
    "            box = EngineContainer.AddNewChild(parent)\n"
    "            ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "            g = ComponentBase(EngineContainer.AddNewComponent(box, 'TransformGroup'))\n"
    "            g.SetProperty('Transform', -1, 'Position', 0, at)\n"
    "            g.SetProperty('Transform', -1, 'Rotation', 0, turn)\n"
    "            return box\n"
    "        def script(box, name):\n"
    "            s = ComponentBase(EngineContainer.AddNewComponent(box, 'ScriptComponent'))\n"
    "            s.SetProperty('Script', -1, 'Script', 0, '$project/Scripts/' + name + '.py')\n"
    "        def inset(parent):\n"
    "            k = ComponentBase(EngineContainer.AddNewComponent(group('K', parent, '0,12,-2', '90,0,0'),\n"
    "                                                              'Camera'))\n"
    "            k.SetProperty('Camera', -1, 'RenderOrder', 0, '1')\n"
    "            k.SetProperty('Camera', -1, 'ViewPortCenter', 0, '0.6,0.6')\n"
    "            k.SetProperty('Camera', -1, 'ViewPortSize', 0, '0.7,0.7')\n"
    "        root = GetWorldContainer().UID\n";

class RestingBranchRunTest : public SampleProjectRun::SampleProjectRunTest {
protected:
    struct Run {
        TestSupport::Outcome outcome;
        std::vector<Tovra::Tool::CapturedFrame> frames;
    };

    void WriteScript(const std::string& name, std::string text, const std::string& from = "",
                     const std::string& to = "") {
        for (size_t at = from.empty() ? std::string::npos : text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        std::ofstream(project + "/Scripts/" + name + ".py", std::ios::binary | std::ios::trunc) << text;
    }

    // The sample with the set-up's objects (body, after the helpers), then the Steps object last.
    Run RunWith(const std::string& name, const std::string& body, const std::string& steps, bool headset) {
        WriteSetUp(std::string(kHelpers) + body + "        script(group('Steps', root), 'Steps')\n");
        WriteScript("Steps", std::string("STEPS = ") + steps + "\n" + kSteps + ProgramScene::kIdleReactions);
        // Each run in a folder of its own: no frame of an earlier run is read as this one's.
        const std::string run = scratch / (name + "-" + std::to_string(++runs));
        std::filesystem::create_directories(run + "/docs");
        Run result;
        result.outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), run, project, "Scenes/demo.fsf",
            {"VISTALEAF_FRAMES=" + std::to_string(kFrames), "VISTALEAF_CAPTURE=" + run + "/frames"},
            headset ? std::vector<std::string>{"HMD:1"} : std::vector<std::string>{"X:320", "Y:240"});
        EXPECT_EQ(0, result.outcome.status) << result.outcome.log;
        EXPECT_EQ(0, result.outcome.CountLines("Traceback")) << result.outcome.log;
        result.frames.resize(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            char file[32];
            std::snprintf(file, sizeof(file), "/frames/frame-%03d.png", i + 1);
            EXPECT_TRUE(TestSupport::ReadFramePng(run + file, &result.frames[i])) << name << file;
        }
        return result;
    }

    int runs = 0;

    // From frame `from` on, the two runs' frames match; the checked run's last frame differs from its
    // frame `shown` (what rests had shown), so that a run where nothing showed cannot pass.
    static void ExpectSameFrames(const Run& checked, const Run& control, int from, int shown) {
        const Area whole{0, 0, checked.frames[0].width, checked.frames[0].height};
        for (int frame = from; frame <= kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(0, SampleProjectRun::DifferingPixels(checked.frames[frame - 1],
                                                           control.frames[frame - 1], whole));
        }
        EXPECT_GT(
            SampleProjectRun::DifferingPixels(checked.frames[shown - 1], checked.frames[kFrames - 1], whole),
            1000);
    }
};

// T under the root; under T, A and then B (its Counter); under B, C (its Counter), a red point light
// and the inset K. T goes off in frame 3 and on in frame 5, when the Hider on A, T or B switches T
// (or B itself) off again. The control run switches that object off in frame 5 before T comes on.
TEST_F(RestingBranchRunTest, AScriptThatSwitchesItsObjectOrOneAboveOffAsItIsShownLeavesNothingBelowRunning) {
    struct Case {
        const char* hiderOn;  // path of the object that holds the Hider
        const char* target;   // path of the object it switches off
    };
    for (const Case& c : {Case{"T/A", "T"}, Case{"T", "T"}, Case{"T/B", "T/B"}}) {
        SCOPED_TRACE(std::string(c.hiderOn) + " hides " + c.target);
        WriteScript("Counter", std::string(kCounter) + ProgramScene::kIdleReactions);
        WriteScript("Hider", std::string(kHider) + ProgramScene::kIdleReactions + kHiderOnEnable, "TARGET",
                    c.target);
        const std::string hider = c.hiderOn == std::string("T")     ? "t"
                                  : c.hiderOn == std::string("T/A") ? "a"
                                                                    : "b";
        const std::string body =
            "        t = group('T', root)\n"
            "        a = group('A', t)\n"
            "        b = group('B', t)\n"
            "        script(b, 'Counter')\n"
            "        cc = group('C', b)\n"
            "        script(cc, 'Counter')\n"
            "        light = ComponentBase(EngineContainer.AddNewComponent(group('Red', b, '0,1.5,-3'), "
            "'Light'))\n"
            "        light.SetProperty('Light', -1, 'LightType', 0, 'Point')\n"
            "        light.SetProperty('Light', -1, 'EffectiveRange', 0, 20.0)\n"
            "        light.SetProperty('Light', -1, 'LightColor', 0, '1,0,0,1')\n"
            "        inset(b)\n"
            "        script(" +
            hider + ", 'Hider')\n";
        const Run shown = RunWith("shown", body, "{3: [('T', 'off')], 5: [('T', 'on')]}", false);
        const std::string control = c.target == std::string("T")
                                        ? "{3: [('T', 'off')]}"
                                        : "{3: [('T', 'off')], 5: [('T/B', 'off'), ('T', 'on')]}";
        const Run still = RunWith("still", body, control, false);
        EXPECT_EQ(1, shown.outcome.CountLines("Hider hides")) << shown.outcome.log;
        EXPECT_EQ(0, still.outcome.CountLines("Hider hides")) << still.outcome.log;
        EXPECT_GT(still.outcome.CountLines("Counter update"), 0) << still.outcome.log;
        EXPECT_EQ(still.outcome.CountLines("Counter update"), shown.outcome.CountLines("Counter update"))
            << shown.outcome.log;
        ExpectSameFrames(shown, still, 1, 2);
    }
}

// A ball with a Counter and an inset camera, and the sample's own camera: detached in frame 3 and
// left out, each rests as if switched off then, in the window and in the headset.
TEST_F(RestingBranchRunTest, ADetachedObjectRestsAsOneSwitchedOff) {
    WriteScript("Counter", std::string(kCounter) + ProgramScene::kIdleReactions);
    const std::string body =
        "        ball = group('Ball', root, '0,1.5,-5')\n"
        "        sphere = ComponentBase(EngineContainer.AddNewComponent(ball, 'Sphere'))\n"
        "        sphere.SetProperty('Material', -1, 'DiffuseColor', 0, '1,0,1,1')\n"
        "        script(ball, 'Counter')\n"
        "        inset(ball)\n";
    for (const bool headset : {false, true}) {
        for (const char* object : {"Ball", "Camera"}) {
            SCOPED_TRACE(std::string(object) + (headset ? " headset" : " window"));
            const std::string at = std::string("{3: [('") + object + "', '";
            const Run detached = RunWith("detached", body, at + "detach')]}", headset);
            const Run off = RunWith("off", body, at + "off')]}", headset);
            EXPECT_GT(off.outcome.CountLines("Counter update"), 0) << off.outcome.log;
            EXPECT_EQ(off.outcome.CountLines("Counter update"), detached.outcome.CountLines("Counter update"))
                << detached.outcome.log;
            ExpectSameFrames(detached, off, 3, 2);
        }
    }
}

}  // namespace RestingBranchRun
