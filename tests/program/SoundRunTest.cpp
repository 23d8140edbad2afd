// Positional sound in the running program, heard through OpenAL's wave-file writer: the camera's
// Listener hears a looping 440 Hz tone from where its object stands, whatever else plays the same
// file, from its first sample on, and in the headset from where the head is; an ear added or copied
// with the sound's start is the one heard from the sound's first sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Resource/SoundTestSupport.h"
#include "foundation/InternString.h"
#include "support/HeapDecoyScript.h"
#include "support/HeardWave.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace SoundRun {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// Adds the objects with the tone's Sound: each Update sleeps 20 ms, so that the frames between the
// steps below last long enough in the recording, which the device mixes in real time.
const char kVoicesHead[] =
    "import time\n"
    "class Voices:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frames = 0\n"
    "        self.root = GetWorldContainer()\n"
    "    def AddSound(self, name, position):\n"
    "        child = EngineContainer.AddNewChild(self.root.UID)\n"
    "        ComponentBase(child).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "        group = EngineContainer.AddNewComponent(child, 'TransformGroup')\n"
    "        ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, position)\n"
    "        sound = EngineContainer.AddNewComponent(child, 'Sound')\n"
    "        ComponentBase(sound).SetProperty('Sound', -1, 'SoundFilePath', 0, '$project/Assets/tone.wav')\n"
    "        ComponentBase(sound).SetProperty('Sound', -1, 'Effect', 0, True)\n"
    "        ComponentBase(sound).SetProperty('Sound', -1, 'Repeat', 0, True)\n"
    "        return child, sound\n"
    "    def Update(self):\n"
    "        self.frames += 1\n"
    "        time.sleep(0.02)\n";

// A plays 20 m right of the camera's ear from frame 5; B, a second object with the same file or
// a copy of A's object, 20 m to its left from frame 23 until its object is deleted at frame 45.
const char kTwoVoices[] =
    "        if self.frames == 1:\n"
    "            self.a_object, self.a = self.AddSound('A', '20,0,-4')\n"
    "        elif self.frames == 5:\n"
    "            print('Voices: A played %d' % Sound(self.a).Play())\n"
    "        elif self.frames == 20 and 'MODE' == 'copy':\n"
    "            self.b_object = self.root.CopyContainer(Container(self.a_object)).UID\n"
    "            group = EngineContainer.GetReservedComponent(self.b_object, COMPONENT_TRANSFORMGROUP)\n"
    "            ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '-20,0,-4')\n"
    "            self.b = EngineContainer.FindComponentByType(self.b_object, 'Sound', 0)\n"
    "        elif self.frames == 20:\n"
    "            self.b_object, self.b = self.AddSound('B', '-20,0,-4')\n"
    "        elif self.frames == 23:\n"
    "            print('Voices: B played %d' % Sound(self.b).Play())\n"
    "        elif self.frames == 45:\n"
    "            self.root.DeleteChild(self.root.GetChildIndex(Container(self.b_object)))\n"
    "        elif self.frames == 50:\n"
    "            print('Voices: A playing %d' % Sound(self.a).IsPlaying())\n";

// One sound 20 m right of the ear (or 2 m, the headset's reach), added, given its file and played
// in one call at frame 5.
const char kOneVoice[] =
    "        if self.frames == 5:\n"
    "            self.a_object, self.a = self.AddSound('A', 'PLACE')\n"
    "            print('Voices: A played %d' % Sound(self.a).Play())\n";

// Two ears at -10,1,0 and 10,1,0, the first enabled, and the tone between them at 0,1,0, all in
// one call: the enabled ear hears it 10 m to its right.
const char kTwoEarsAndAVoice[] =
    "        if self.frames == 5:\n"
    "            ears = []\n"
    "            for name, place in (('EarLeft', '-10,1,0'), ('EarRight', '10,1,0')):\n"
    "                ear = EngineContainer.AddNewChild(self.root.UID)\n"
    "                ComponentBase(ear).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "                group = EngineContainer.AddNewComponent(ear, 'TransformGroup')\n"
    "                ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, place)\n"
    "                ears.append(EngineContainer.AddNewComponent(ear, 'Listener'))\n"
    "            ComponentBase(ears[0]).SetProperty('Listener', -1, 'Enable', 0, True)\n"
    "            self.a_object, self.a = self.AddSound('A', '0,1,0')\n"
    "            print('Voices: A played %d' % Sound(self.a).Play())\n";

// An ear added to the camera and enabled, and the tone 2 m to the camera's right, in one call.
const char kCameraEarAndAVoice[] =
    "        if self.frames == 5:\n"
    "            camera = self.root.FindByName('Camera').UID\n"
    "            ear = EngineContainer.AddNewComponent(camera, 'Listener')\n"
    "            ComponentBase(ear).SetProperty('Listener', -1, 'Enable', 0, True)\n"
    "            self.a_object, self.a = self.AddSound('A', '2,0,-4')\n"
    "            print('Voices: A played %d' % Sound(self.a).Play())\n";

// An enabled ear arrives 4 m right of the camera's: the camera with its ear copied and the copy
// moved there, or the object "Ear" of Scenes/ear.fsf added as a prefab or an appended scene. The
// tone plays between them, 2 m right of the camera and 2 m left of the new ear.
const char kArrivingEar[] =
    "        if self.frames == 3:\n"
    "            camera = self.root.FindByName('Camera')\n"
    "            if 'MODE' == 'copy':\n"
    "                new = self.root.CopyContainer(camera)\n"
    "                group = EngineContainer.GetReservedComponent(new.UID, COMPONENT_TRANSFORMGROUP)\n"
    "                ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '4,0,-4')\n"
    "            elif 'MODE' == 'prefab':\n"
    "                new = self.root.LoadPrefab('$project/Scenes/ear.fsf').FindByName('Ear')\n"
    "            else:\n"
    "                world = self.root.GetReservedComponent(COMPONENT_WORLD)\n"
    "                print('Voices: appended %d' % world.AppendScene('$project/Scenes/ear.fsf'))\n"
    "                new = self.root.FindByName('Ear')\n"
    "            self.ears = [EngineContainer.FindComponentByType(c.UID, 'Listener', 0) for c in (camera, "
    "new)]\n"
    "        elif self.frames == 5:\n"
    "            self.a_object, self.a = self.AddSound('A', '2,0,-4')\n"
    "            print('Voices: A played %d' % Sound(self.a).Play())\n"
    "        elif self.frames in (6, 30):\n"
    "            print('Voices: enabled %s' % [ComponentBase(e).GetProperty('Listener', -1, 'Enable', 0) for "
    "e in "
    "self.ears])\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A window is loud on a side above this share of the tone's level there (the level of a lone
// voice 20 m away is about 1.8e5); a quiet side stays below a hundredth of the loud one.
constexpr double kLoud = 0.3;
constexpr double kQuiet = 0.01;

class SoundRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(scratch / "run/docs");
        std::filesystem::create_directories(project + "/Scripts");
        std::filesystem::create_directories(project + "/Assets");
        // An eight-second tone: it loops, so it never ends within a run.
        SoundTest::WriteFile(
            project + "/Assets/tone.wav",
            SoundTest::MakeWav(1, 22050, 16, SoundTest::Pcm16(SoundTest::Sine(440, 22050, 22050 * 8))));
        ASSERT_TRUE(TestSupport::WriteWaveWriterConfig(scratch / "alsoft.conf", scratch / "heard.wav"));
        ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/voices.fsf", [](Container*, Container* camera) {
            return ProgramScene::SetNamedValue(camera->CreateComponent(InternString("Listener")), "Enable",
                                               "true") &&
                   ProgramScene::SetNamedValue(camera->CreateComponent(InternString("ScriptComponent")),
                                               "Script", "$project/Scripts/Voices.py");
        }));
    }

    // A second scene: the script on an object of its own ("Stage"), the camera with an enabled ear
    // or none.
    void WriteStageScene(bool cameraEar) {
        scene = "Scenes/stage.fsf";
        ASSERT_TRUE(ProgramScene::Write(project + "/" + scene, [&](Container* root, Container* camera) {
            Container* stage = ProgramScene::AddObject(root, "Stage", "0,0,0");
            return (!cameraEar || ProgramScene::SetNamedValue(
                                      camera->CreateComponent(InternString("Listener")), "Enable", "true")) &&
                   ProgramScene::SetNamedValue(stage->CreateComponent(InternString("ScriptComponent")),
                                               "Script", "$project/Scripts/Voices.py");
        }));
    }

    // Every window where the tone is heard is at one side only (right or left) and never louder
    // than the level it has there alone; at least eight such windows.
    void ExpectHeardOnOneSide(const std::vector<TestSupport::SideLevels>& windows, bool right) {
        const double level = LoneLevel(windows);
        ASSERT_GT(level, 1e4) << Describe(windows);
        int heard = 0;
        for (const auto& w : windows) {
            if (w.left + w.right < 0.01 * level)
                continue;
            ++heard;
            const double near = right ? w.right : w.left;
            const double far = right ? w.left : w.right;
            EXPECT_LT(far, kQuiet * near) << "window " << heard << " on the wrong side\n"
                                          << Describe(windows);
            EXPECT_LT(near, 1.3 * level) << "window " << heard << " too loud\n" << Describe(windows);
        }
        EXPECT_GE(heard, 8) << Describe(windows);
    }

    // Runs the scene with the script's steps for that many frames, the device writing into the
    // wave file; the recording in 50 ms windows.
    std::vector<TestSupport::SideLevels> Hear(const std::string& steps, int frames,
                                              std::vector<std::string> environment = {},
                                              const std::vector<std::string>& options = {}) {
        std::ofstream(project + "/Scripts/Voices.py", std::ios::binary | std::ios::trunc)
            << kVoicesHead << steps << ProgramScene::kIdleReactions;
        std::filesystem::remove(scratch / "heard.wav");
        environment.push_back("VISTALEAF_FRAMES=" + std::to_string(frames));
        environment.push_back("ALSOFT_CONF=" + scratch / "alsoft.conf");
        environment.push_back("ALSOFT_DRIVERS=wave");
        outcome = TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, scene,
                                          environment, options);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        TestSupport::Heard heard;
        EXPECT_TRUE(TestSupport::ReadHeard(scratch / "heard.wav", heard)) << outcome.log;
        EXPECT_EQ(2, heard.channels);
        return TestSupport::WindowLevels(heard, 50);
    }

    // The median of the louder side over the windows where one voice alone is heard from one side.
    static double LoneLevel(const std::vector<TestSupport::SideLevels>& windows) {
        double loudest = 0.0;
        for (const auto& w : windows)
            loudest = std::max({loudest, w.left, w.right});
        std::vector<double> lone;
        for (const auto& w : windows) {
            const double high = std::max(w.left, w.right);
            if (high > 0.1 * loudest && std::min(w.left, w.right) < kQuiet * high)
                lone.push_back(high);
        }
        if (lone.empty())
            return 0.0;
        std::nth_element(lone.begin(), lone.begin() + long(lone.size() / 2), lone.end());
        return lone[lone.size() / 2];
    }

    static std::string Describe(const std::vector<TestSupport::SideLevels>& windows) {
        std::string text;
        for (const auto& w : windows)
            text += std::to_string(int(w.left)) + "/" + std::to_string(int(w.right)) + " ";
        return text;
    }

    TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
    TestSupport::Outcome outcome;
    std::string scene = "Scenes/voices.fsf";
};

// Two objects play one file 20 m right and left of the ear: while both play, each is heard from
// its own side at the level it has alone; when B's object is deleted, A plays on alone. B is a
// second object that names the same file, or a copy of A's object, moved and played.
TEST_F(SoundRunTest, TwoObjectsWithOneFileAreEachHeardFromTheirOwnPlace) {
    for (const char* mode : {"second", "copy"}) {
        SCOPED_TRACE(mode);
        const std::vector<TestSupport::SideLevels> windows = Hear(Replaced(kTwoVoices, "MODE", mode), 85);
        EXPECT_EQ(1, outcome.CountLines("Voices: A played 1")) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines("Voices: B played 1")) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines("Voices: A playing 1")) << "A untouched by B's deletion\n"
                                                                << outcome.log;
        const double level = LoneLevel(windows);
        ASSERT_GT(level, 1e4) << Describe(windows);
        // In order: A alone on the right, both (each on its side, at its lone level), A alone again.
        // Windows where B starts or stops within the window count as neither.
        enum Phase { kBefore, kAlone, kBoth, kAloneAgain, kWrong } phase = kBefore;
        int both = 0;
        int after = 0;
        for (const auto& w : windows) {
            const bool right = w.right > kLoud * level;
            const bool left = w.left > kLoud * level;
            const bool rightOnly = right && w.left < kQuiet * w.right;
            const bool bothSides = right && left;
            const bool wrong = (left && !right) || std::max(w.left, w.right) > 1.6 * level;
            if (wrong || (bothSides && phase == kAloneAgain))
                phase = kWrong;
            else if (rightOnly && phase == kBefore)
                phase = kAlone;
            else if (bothSides && phase == kAlone)
                phase = kBoth;
            else if (rightOnly && phase == kBoth)
                phase = kAloneAgain;
            if (phase == kWrong)
                break;
            both += phase == kBoth && bothSides ? 1 : 0;
            after += phase == kAloneAgain && rightOnly ? 1 : 0;
        }
        EXPECT_NE(phase, kWrong) << Describe(windows);
        EXPECT_GE(both, 4) << "windows with both heard, each on its side\n" << Describe(windows);
        EXPECT_GE(after, 8) << "windows with A alone after B's deletion\n" << Describe(windows);
    }
}

// A sound added, given its file and played in one call is heard from its place from its first
// window: on the right only, never louder than it goes on to be; in the window and in the headset.
TEST_F(SoundRunTest, ASoundPlayedInTheCallThatMadeItStartsAtItsPlace) {
    for (const bool headset : {false, true}) {
        SCOPED_TRACE(headset ? "headset" : "window");
        const std::vector<TestSupport::SideLevels> windows =
            Hear(Replaced(kOneVoice, "PLACE", "20,0,-4"), 40, {},
                 headset ? std::vector<std::string>{"HMD:1"} : std::vector<std::string>{});
        EXPECT_EQ(1, outcome.CountLines("Voices: A played 1")) << outcome.log;
        ExpectHeardOnOneSide(windows, true);
    }
}

// The ear in the headset stands and turns with the head. The tone stands 2 m right of the camera;
// the head 4 m to the right hears it on its left, and turned half round on its right again.
TEST_F(SoundRunTest, TheHeadsetEarStandsAndTurnsWithTheHead) {
    const struct {
        const char* head;
        const char* turn;
        bool right;
    } cases[] = {
        {"0,0,0", "0,0,0", true},
        {"4,0,0", "0,0,0", false},
        {"0,0,0", "180,0,0", false},
        {"4,0,0", "180,0,0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("head ") + c.head + " turn " + c.turn);
        const std::vector<TestSupport::SideLevels> windows =
            Hear(Replaced(kOneVoice, "PLACE", "2,0,-4"), 30,
                 {std::string("VISTALEAF_HMD_HEAD=") + c.head, std::string("VISTALEAF_HMD_TURN=") + c.turn},
                 {"HMD:1"});
        double left = 0.0, right = 0.0;
        for (const auto& w : windows) {
            left += w.left;
            right += w.right;
        }
        ASSERT_GT(left + right, 1e5) << Describe(windows);
        if (c.right)
            EXPECT_LT(left, kQuiet * right) << left << " / " << right;
        else
            EXPECT_LT(right, kQuiet * left) << left << " / " << right;
    }
}

// A sound started in the call that adds and enables its ear is heard from that ear from its first
// window, at the side and level it keeps: in the window two new ears, the first enabled, the tone
// 10 m right of it; in the headset a new ear on the camera, the tone 2 m to its right.
TEST_F(SoundRunTest, ASoundStartedWithItsEarIsHeardFromThatEarFromItsFirstWindow) {
    WriteStageScene(false);
    for (const bool headset : {false, true}) {
        SCOPED_TRACE(headset ? "headset" : "window");
        const std::vector<TestSupport::SideLevels> windows =
            Hear(headset ? kCameraEarAndAVoice : kTwoEarsAndAVoice, 40, {},
                 headset ? std::vector<std::string>{"HMD:1"} : std::vector<std::string>{});
        EXPECT_EQ(1, outcome.CountLines("Voices: A played 1")) << outcome.log;
        ExpectHeardOnOneSide(windows, true);
    }
}

// An enabled ear that arrives is the newest: it alone is enabled and heard (the tone on its left),
// the camera's switched off; a copy of the camera in two heap layouts, a prefab and an appended
// scene.
TEST_F(SoundRunTest, AnEarArrivingEnabledIsTheOneHeardInEveryHeapLayout) {
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/ear.fsf", [](Container* root, Container*) {
        return ProgramScene::SetNamedValue(
            ProgramScene::AddObject(root, "Ear", "4,0,-4")->CreateComponent(InternString("Listener")),
            "Enable", "true");
    }));
    WriteStageScene(true);
    const struct {
        const char* mode;
        const char* layout;
    } cases[] = {
        {"copy", ""}, {"copy", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"}, {"prefab", ""}, {"append", ""}};
    for (const auto& c : cases) {
        if (!ProgramScene::HeapLayoutActs(c.layout))
            continue;
        SCOPED_TRACE(std::string(c.mode) + " " + c.layout);
        std::vector<std::string> environment;
        if (c.layout[0] != '\0')
            environment.push_back(c.layout);
        const std::vector<TestSupport::SideLevels> windows =
            Hear(Replaced(kArrivingEar, "MODE", c.mode), 40, environment);
        EXPECT_EQ(1, outcome.CountLines("Voices: A played 1")) << outcome.log;
        EXPECT_EQ(2, outcome.CountLines("Voices: enabled [False, True]")) << outcome.log;
        EXPECT_EQ(std::string(c.mode) == "append" ? 1 : 0, outcome.CountLines("Voices: appended 1"))
            << outcome.log;
        ExpectHeardOnOneSide(windows, false);
    }
}

}  // namespace SoundRun
