// A sound played in a run whose audio device cannot be opened: Play answers 0, and the run says
// once why no sound plays; with a device, Play answers 1 and says nothing of the kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Resource/SoundTestSupport.h"
#include "foundation/InternString.h"
#include "support/ProgramProcess.h"
#include "support/ProgramProjectTest.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace SilentSoundRun {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// Two sounds, each played twice on frames 2 and 3.
const char kPlays[] =
    "class Plays:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frames = 0\n"
    "        self.sounds = []\n"
    "        for name in ('A', 'B'):\n"
    "            child = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
    "            sound = EngineContainer.AddNewComponent(child, 'Sound')\n"
    "            ComponentBase(sound).SetProperty('Sound', -1, 'SoundFilePath', 0, "
    "'$project/Assets/tone.wav')\n"
    "            self.sounds.append(sound)\n"
    "    def Update(self):\n"
    "        self.frames += 1\n"
    "        if self.frames in (2, 3):\n"
    "            for sound in self.sounds:\n"
    "                print('Plays: played %d' % Sound(sound).Play())\n";

using SilentSoundRunTest = TestSupport::ProgramProjectTest;

// Runs one project twice, changing only the ALSOFT_DRIVERS entry, so a difference in what Play
// answers or what the log says comes from the audio device and not from the scene, the script or
// the sound file.
TEST_F(SilentSoundRunTest, PlayWithoutAnAudioDeviceSaysOnceWhyNothingIsHeard) {
    std::filesystem::create_directories(project + "/Assets");
    // One second of a 440 Hz tone, 22050 samples at 22050 Hz, mono and 16 bit; both runs load this
    // same file.
    SoundTest::WriteFile(
        project + "/Assets/tone.wav",
        SoundTest::MakeWav(1, 22050, 16, SoundTest::Pcm16(SoundTest::Sine(440, 22050, 22050))));
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the program starts.
    std::ofstream(project + "/Scripts/Plays.py", std::ios::binary) << kPlays << ProgramScene::kIdleReactions;
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/plays.fsf", [](Container*, Container* camera) {
        return ProgramScene::SetNamedValue(camera->CreateComponent(InternString("ScriptComponent")), "Script",
                                           "$project/Scripts/Plays.py");
    }));
    const struct {
        const char* drivers;  // OpenAL's output drivers; a name it does not know opens no device
        const char* played;
        // Expected count for each half of the message: 1 although four Play calls fail, so it is
        // neither repeated per sound nor per call.
        int lines;
    } cases[] = {{"no-such-output", "Plays: played 0", 1}, {"null", "Plays: played 1", 0}};
    // OpenAL Soft's "null" driver opens a device that outputs nothing, so the second case needs no
    // sound hardware.
    for (const auto& c : cases) {
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/plays.fsf",
                                    {"VISTALEAF_FRAMES=4", std::string("ALSOFT_DRIVERS=") + c.drivers});
        EXPECT_EQ(0, outcome.status) << c.drivers << "\n" << outcome.log;
        // Two sounds on each of frames 2 and 3 make 2 * 2 = 4 prints, all with the same answer;
        // the four-frame run covers both frames.
        EXPECT_EQ(4, outcome.CountLines(c.played)) << c.drivers << "\n" << outcome.log;
        // The message is matched in two pieces, its end here and its start below, which leaves the
        // device name between the quotes open.
        EXPECT_EQ(c.lines, outcome.CountLines(
                               "\" could not be opened (ALSOFT_DRIVERS=" + std::string(c.drivers) + ")."))
            << c.drivers << "\n"
            << outcome.log;
        EXPECT_EQ(c.lines, outcome.CountLines("No sound plays in this run: the audio device \""))
            << c.drivers << "\n"
            << outcome.log;
    }
}

}  // namespace SilentSoundRun
