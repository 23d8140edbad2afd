#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <algorithm>

#include "Object/Sound/Listener.h"
#include "Object/Sound/Sound.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundFile.h"
#include "Resource/SoundTestSupport.h"
#include "Resource/TexImage/TextureVideo.h"
#include "Scene/WorldTestSupport.h"
#include "app/RegisterEngine.h"
#include "render/Context.h"
#include "script/ScriptTestSupport.h"
#include "support/HeardWave.h"

using namespace Tovra;

namespace {

using TestSupport::Heard;
using TestSupport::ReadHeard;

// Power of one frequency in the first channel (Goertzel).
double PowerAt(const Heard& h, double frequency) {
    const double k = 2.0 * std::cos(2.0 * M_PI * frequency / h.rate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < h.samples.size(); i += size_t(h.channels)) {
        const double s = h.samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// OpenAL reads its configuration once per process: every test of this program writes into the
// same wave file, which each opening of the device starts afresh.
std::string HearingWaveFile() {
    static TestSupport::ScratchFolder folder;
    const std::string conf = folder / "alsoft.conf";
    const std::string heard = folder / "heard.wav";
    if (!std::filesystem::exists(conf)) {
        TestSupport::WriteWaveWriterConfig(conf, heard);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    return heard;
}

// Mean square of each channel of a stereo recording.
void ChannelLevels(const Heard& h, double& left, double& right) {
    left = right = 0.0;
    for (size_t i = 0; i + 1 < h.samples.size(); i += size_t(h.channels)) {
        left += double(h.samples[i]) * h.samples[i];
        right += double(h.samples[i + 1]) * h.samples[i + 1];
    }
}

// Waits until the sound's current playback ends: the wave writer mixes in real time.
void WaitUntilPlayedOut(Resource::SoundFile* sound) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sound->IsPlaying(Resource::SoundFile::kAllSlots) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// One short tone from a sound component and the listener as placed, heard through the wave file.
struct HeardSides {
    double left = 0.0;
    double right = 0.0;
    bool heard = false;
    Heard recording;
};

using PlaceScene = std::function<void(WorldTest::WorldScene&, Scene::Listener*, Scene::Sound*)>;

HeardSides HearTone(const char* wav, const PlaceScene& place) {
    const std::string heard = HearingWaveFile();
    HeardSides out;
    Context::Context::DestroyAll();
    Context::Context::Create();
    {
        WorldTest::WorldScene scene;
        auto* listener = new Scene::Listener;
        scene.Child()->AddComponent(listener);
        listener->listenerProperty.enable.value = true;
        listener->listenerProperty.enable.changed.Invoke(&listener->listenerProperty.enable);
        auto* sound = new Scene::Sound;
        sound->soundProperty.soundFilePath.value = SoundTest::ProjectFolder::PathOf(wav);
        scene.Child()->AddComponent(sound);
        place(scene, listener, sound);
        // Updates as frames make them; the listener and the speaker are placed by the first.
        scene.world->Update();
        scene.world->Update();
        if (sound->Play()) {
            scene.world->Update();
            WaitUntilPlayedOut(sound->GetSoundFile());
        }
    }
    Context::Context::DestroyAll();
    Heard& h = out.recording;
    if (!Resource::SoundDeviceAL::IsOpen() && ReadHeard(heard, h) && h.channels == 2) {
        ChannelLevels(h, out.left, out.right);
        out.heard = out.left + out.right > 0.0;
    }
    return out;
}

}  // namespace

// A listener 9 units behind the origin, facing +z (or turned to face -z from the other side), a
// speaker to its right, left or straight ahead: the screen's right is heard on the right.
TEST(SoundHearingTest, PositionalSoundIsHeardOnTheSideItStands) {
    SoundTest::ProjectFolder project;
    SoundTest::WriteFile(
        project.File("beep.wav"),
        SoundTest::MakeWav(1, 22050, 16, SoundTest::Pcm16(SoundTest::Sine(440, 22050, 22050 / 8))));
    const struct {
        const char* name;
        float speakerX;
        float listenerZ;
        bool turned;  // half a turn about y: facing -z
        int louder;   // 1 right, -1 left, 0 equal within 10 %
    } cases[] = {
        {"right of a listener facing +z", 6.0f, -9.0f, false, 1},
        {"left of a listener facing +z", -6.0f, -9.0f, false, -1},
        {"ahead of a listener facing +z", 0.0f, -9.0f, false, 0},
        {"+x before a listener facing -z", 6.0f, 9.0f, true, -1},
        {"-x before a listener facing -z", -6.0f, 9.0f, true, 1},
    };
    for (const auto& c : cases) {
        const HeardSides sides =
            HearTone("beep.wav", [&](WorldTest::WorldScene&, Scene::Listener* listener, Scene::Sound* sound) {
                sound->soundProperty.effect.value = true;
                WorldTest::Place(sound->owner, c.speakerX, 1.0f, 0.0f);
                WorldTest::Place(listener->owner, 0.0f, 3.5f, c.listenerZ);
                if (c.turned)
                    WorldTest::GroupOf(listener->owner)->SetLocalRotation(0, 1, 0, 0);
            });
        ASSERT_TRUE(sides.heard) << c.name;
        if (c.louder > 0)
            EXPECT_GT(sides.right, 2.0 * sides.left) << c.name;
        else if (c.louder < 0)
            EXPECT_GT(sides.left, 2.0 * sides.right) << c.name;
        else
            EXPECT_NEAR(sides.left / sides.right, 1.0, 0.1) << c.name;
    }
}

// A stereo sound saved with Pan -1 in its scene: the first Play loads the file and plays it on
// the left only.
TEST(SoundHearingTest, SavedPanMinusOnePlaysTheFirstPlayOnTheLeftOnly) {
    SoundTest::ProjectFolder project;
    const std::vector<int16_t> tone = SoundTest::Sine(440, 22050, 22050 / 8);
    std::vector<int16_t> both;
    for (int16_t v : tone) {
        both.push_back(v);
        both.push_back(v);
    }
    SoundTest::WriteFile(project.File("stereo.wav"),
                         SoundTest::MakeWav(2, 22050, 16, SoundTest::Pcm16(both)));
    const HeardSides sides =
        HearTone("stereo.wav", [](WorldTest::WorldScene&, Scene::Listener*, Scene::Sound* sound) {
            sound->soundProperty.pan.value = -1.0f;
            sound->OnLoaded();
        });
    ASSERT_TRUE(sides.heard);
    EXPECT_GT(sides.left, 1000.0 * sides.right) << sides.left << " / " << sides.right;
}

// A file a script loads is what the next Play plays: the 660 Hz tone it loaded is heard, not the
// 330 Hz one of the component's path nor silence.
TEST(SoundHearingTest, PlayAfterLoadSoundFilePlaysTheLoadedFile) {
    SoundTest::ProjectFolder project;
    for (const auto& tone : {std::make_pair("low.wav", 330), std::make_pair("high.wav", 660)})
        SoundTest::WriteFile(
            project.File(tone.first),
            SoundTest::MakeWav(1, 22050, 16,
                               SoundTest::Pcm16(SoundTest::Sine(tone.second, 22050, 22050 / 8))));
    const HeardSides sides =
        HearTone("low.wav", [](WorldTest::WorldScene&, Scene::Listener*, Scene::Sound* sound) {
            ASSERT_TRUE(sound->LoadSoundFile(SoundTest::ProjectFolder::PathOf("high.wav"), false));
        });
    ASSERT_TRUE(sides.heard);
    const double loaded = PowerAt(sides.recording, 660.0);
    EXPECT_GT(loaded, 50.0 * PowerAt(sides.recording, 330.0));
    for (double other : {220.0, 440.0, 880.0})
        EXPECT_GT(loaded, 50.0 * PowerAt(sides.recording, other)) << other << " Hz";
}

// Its own program: OpenAL chooses its output once per process, and this one must be the
// wave-file writer (scripts/test chooses the null output for every other test).
TEST(SoundHearingTest, SoundComponentPlaysTheToneIntoTheWaveFile) {
    const std::string heard = HearingWaveFile();

    SoundTest::ProjectFolder project;
    SoundTest::WriteFile(
        project.File("tone.wav"),
        SoundTest::MakeWav(1, 22050, 16, SoundTest::Pcm16(SoundTest::Sine(440, 22050, 22050 / 4))));
    Context::Context::DestroyAll();
    Context::Context::Create();
    {
        WorldTest::WorldScene scene;
        auto* listener = new Scene::Listener;
        scene.Child()->AddComponent(listener);
        listener->listenerProperty.enable.value = true;
        listener->listenerProperty.enable.changed.Invoke(&listener->listenerProperty.enable);
        auto* sound = new Scene::Sound;
        sound->soundProperty.soundFilePath.value = SoundTest::ProjectFolder::PathOf("tone.wav");
        scene.Child()->AddComponent(sound);
        ASSERT_TRUE(Resource::SoundDeviceAL::IsOpen());
        ASSERT_TRUE(sound->RunCommand("Play"));
        ASSERT_NE(sound->GetSoundFile(), nullptr);
        // The wave writer mixes in real time: wait for the quarter second to be played out.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sound->GetSoundFile()->IsPlaying(Resource::SoundFile::kAllSlots) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Context::Context::DestroyAll();
    ASSERT_FALSE(Resource::SoundDeviceAL::IsOpen()) << "closing the device finishes the file";

    Heard h;
    ASSERT_TRUE(ReadHeard(heard, h));
    EXPECT_EQ(h.rate, 44100);
    const double tone = PowerAt(h, 440.0);
    EXPECT_GT(tone, 0.0);
    for (double other : {220.0, 330.0, 550.0, 880.0, 1000.0})
        EXPECT_GT(tone, 50.0 * PowerAt(h, other)) << other << " Hz";
}

// The sound stream of an MP4 video texture (a 660 Hz tone) reaches the device as the video plays.
TEST(SoundHearingTest, VideoTexturePlaysItsSoundStreamIntoTheWaveFile) {
    const std::string heard = HearingWaveFile();
    SoundTest::ProjectFolder project;
    std::filesystem::copy_file(SoundTest::Fixture("video/colors_tone.mp4"), project.File("colors_tone.mp4"));
    Context::Context::DestroyAll();
    Context::Context::Create();
    {
        TexImage::TextureVideo video;
        ASSERT_TRUE(video.Open(SoundTest::ProjectFolder::PathOf("colors_tone.mp4")));
        ASSERT_TRUE(Resource::SoundDeviceAL::IsOpen());
        // The worker plays the 0.8 s in real time; the texture update's frame query hands the
        // sound on, as a texture's update does every frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1300);
        while (std::chrono::steady_clock::now() < end) {
            video.IsFrameReady();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Context::Context::DestroyAll();
    ASSERT_FALSE(Resource::SoundDeviceAL::IsOpen()) << "closing the device finishes the file";

    Heard h;
    ASSERT_TRUE(ReadHeard(heard, h));
    const double tone = PowerAt(h, 660.0);
    EXPECT_GT(tone, 0.0);
    for (double other : {220.0, 440.0, 550.0, 880.0, 1000.0})
        EXPECT_GT(tone, 50.0 * PowerAt(h, other)) << other << " Hz";
}

namespace {

// Adds a container with a group and a sound below the scene's root, gives the sound its file and
// plays it, all in its OnCreate (one script call); each Update records what IsPlaying answers.
const char kAddAndPlayScript[] =
    "import EngineContainer\n"
    "added_play = []\n"
    "added_playing = []\n"
    "class AddAndPlay:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        c = EngineContainer.AddNewChild(ROOT)\n"
    "        EngineContainer.AddNewComponent(c, 'TransformGroup')\n"
    "        self.s = EngineContainer.AddNewComponent(c, 'Sound')\n"
    "        ComponentBase(self.s).SetProperty('Sound', -1, 'SoundFilePath', 0, '$project/tone2s.wav')\n"
    "        added_play.append(Sound(self.s).Play())\n"
    "        added_playing.append(Sound(self.s).IsPlaying())\n"
    "    def Update(self):\n"
    "        added_playing.append(Sound(self.s).IsPlaying())\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

}  // namespace

// A sound a script adds, gives its file and plays in one call is heard for the file's two seconds,
// and still plays frames later: the sound's set-up, run before the Play, does not release it. The
// frames run until the script sees it end, however slowly the machine mixes.
TEST(SoundHearingTest, ASoundAScriptAddsAndPlaysInOneCallIsHeardWhole) {
    const std::string heard = HearingWaveFile();
    SoundTest::ProjectFolder project;
    SoundTest::WriteFile(
        project.File("tone2s.wav"),
        SoundTest::MakeWav(1, 22050, 16, SoundTest::Pcm16(SoundTest::Sine(440, 22050, 44100))));
    Tool::RegisterEngine();
    ScriptTest::EnsurePython();
    // The engine classes (ComponentBase, Sound) that the program's scripts use.
    if (ScriptTest::PyText("'Sound' in globals()") != "True")
        Script::PythonGlue::DefineEngineClasses();
    Context::Context::DestroyAll();
    Context::Context::Create();
    {
        ScriptTest::ScriptScene scene;
        auto* listener = new Scene::Listener;
        scene.Child()->AddComponent(listener);
        listener->listenerProperty.enable.value = true;
        listener->listenerProperty.enable.changed.Invoke(&listener->listenerProperty.enable);
        SoundTest::WriteFile(
            project.File("AddAndPlay.py"),
            std::vector<uint8_t>(kAddAndPlayScript, kAddAndPlayScript + sizeof(kAddAndPlayScript) - 1));
        ASSERT_TRUE(
            Script::PythonGlue::RunCode(("ROOT = " + std::to_string(scene.root->GetId()) + "\n").c_str()));
        ScriptTest::ScriptScene::SetScript(scene.component, "AddAndPlay.py");
        scene.component->OnLoaded();
        ASSERT_TRUE(Resource::SoundDeviceAL::IsOpen());
        // Frames every 20 ms until the script sees the sound ended: the wave writer mixes in real
        // time, and a busy machine may start or mix it late. The cap only ends a sound that never
        // stops; the seconds heard are checked below.
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            scene.world->Update();
            scene.world->StepScripts();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (ScriptTest::PyText("added_playing[-1]") != "0" && std::chrono::steady_clock::now() < cap);
        EXPECT_EQ(ScriptTest::PyText("added_playing[-1]"), "0") << "still playing after 30 s";
        // What the device mixed last reaches the file.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(ScriptTest::PyText("added_play"), "[1]");
        EXPECT_EQ(ScriptTest::PyText("added_playing[:5]"), "[1, 1, 1, 1, 1]");
        Component::Container::FlushDeferredDeletes();
    }
    Context::Context::DestroyAll();
    ASSERT_FALSE(Resource::SoundDeviceAL::IsOpen());

    Heard h;
    ASSERT_TRUE(ReadHeard(heard, h));
    std::vector<double> energies;
    for (const TestSupport::SideLevels& w : TestSupport::WindowLevels(h, 50))
        energies.push_back(w.left);
    ASSERT_FALSE(energies.empty());
    const double loudest = *std::max_element(energies.begin(), energies.end());
    // Sine amplitude 12000: a window of the tone holds about 12000^2 / 2.
    EXPECT_GT(loudest, 1e6);
    int loud = 0;
    for (double e : energies)
        loud += e > 0.25 * loudest ? 1 : 0;
    EXPECT_NEAR(loud * 0.05, 2.0, 0.15) << "seconds of tone heard";
    const double tone = PowerAt(h, 440.0);
    for (double other : {220.0, 330.0, 550.0, 880.0})
        EXPECT_GT(tone, 50.0 * PowerAt(h, other)) << other << " Hz";
}
