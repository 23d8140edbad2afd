// The sound's engine functions over the audio library's null output: pause and resume, progress of
// the latest start, stopping every start, loading with the positional flag, and the accessors of
// the sound and the listener.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <memory>
#include <string>
#include <vector>

#include "../Scene/WorldTestSupport.h"
#include "LibraryTestSupport.h"
#include "Object/Sound/Listener.h"
#include "Object/Sound/Sound.h"
#include "Resource/ResourceTestSupport.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundFile.h"
#include "Resource/SoundTestSupport.h"
#include "render/Context.h"
#include "script/QXInterfaceApi.h"

namespace {

using ScriptLibraryTest::LibraryLog;
using Tovra::Resource::SoundFile;
using Tovra::Scene::Sound;

// A World scene, a render context for the sound pool, and four-second mono WAVs in the project.
class SoundApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Context left behind by an earlier test is dropped first, so Create starts from none.
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        // 32000 samples at 8000 Hz last four seconds. The tests lean on that length: progress 0.5
        // is two seconds in, and a tolerance of 0.05 is 0.2 seconds of playback.
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            SoundTest::WriteFile(
                project.File(name),
                SoundTest::MakeWav(1, 8000, 16, SoundTest::Pcm16(SoundTest::Sine(440, 8000, 32000))));
        }
        scene.reset(new WorldTest::WorldScene);
        // Handed to the container by AddComponent below. The fixture keeps a plain pointer and
        // does not delete it, so the pointer must not be used once the scene is reset.
        sound = new Sound;
        // Setting the path loads nothing by itself; GetSoundFile() stays null until a Play or a
        // successful load.
        sound->soundProperty.soundFilePath.value = SoundTest::ProjectFolder::PathOf("a.wav");
        scene->Child()->AddComponent(sound);
        // The engine functions take a 64-bit id as two 32-bit halves, low half first: id
        // 0x0000000500000007 gives lo 7 and hi 5.
        lo = static_cast<uint32_t>(sound->GetId());
        hi = static_cast<uint32_t>(sound->GetId() >> 32);
    }
    void TearDown() override {
        // The scene goes while the context still exists, and the check then holds every test of
        // the fixture to leaving the audio device closed.
        scene.reset();
        Tovra::Context::Context::DestroyAll();
        EXPECT_FALSE(Tovra::Resource::SoundDeviceAL::IsOpen());
    }
    // Valid only after a Play or a good load, since it dereferences without a check. It asks the
    // sound anew on each call because a load can put another file in place.
    SoundFile& File() { return *sound->GetSoundFile(); }

    SoundTest::ProjectFolder project;
    std::unique_ptr<WorldTest::WorldScene> scene;
    Sound* sound = nullptr;
    uint32_t lo = 0;
    uint32_t hi = 0;
};

}  // namespace

TEST_F(SoundApiTest, WithoutASoundFileEveryMethodButPlayAnswersFalseOrZero) {
    // Created before the calls, so a line logged by any of them would show up in the check at the
    // end.
    LibraryLog log;
    EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_GetProgress(lo, hi), 0.0f);
    EXPECT_EQ(ENG_CAPI_Sound_Stop(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_Pause(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_Resume(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_SetProgress(lo, hi, 0.5f), 0);
    // The path was set in SetUp, yet none of the six calls above loaded it.
    EXPECT_EQ(sound->GetSoundFile(), nullptr);
    // An id that names no Sound: the World's.
    const uint32_t worldLo = static_cast<uint32_t>(scene->world->GetId());
    const uint32_t worldHi = static_cast<uint32_t>(scene->world->GetId() >> 32);
    EXPECT_EQ(ENG_CAPI_Sound_Play(worldLo, worldHi), 0);
    // b.wav exists, so the 0 comes from the id and not from a missing file.
    EXPECT_EQ(ENG_CAPI_Sound_LoadSoundFile(worldLo, worldHi, u"$project/b.wav", 0), 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SoundApiTest, PauseResumeAndProgressFollowThePlayingSound) {
    // ASSERT, because everything after it needs a running sound.
    ASSERT_EQ(ENG_CAPI_Sound_Play(lo, hi), 1);
    EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(lo, hi), 1);
    EXPECT_EQ(ENG_CAPI_Sound_Resume(lo, hi), 0) << "not paused";
    // Pause answers 1 only when it changes something: the second call finds the sound already
    // paused and answers 0. Resume mirrors this below.
    EXPECT_EQ(ENG_CAPI_Sound_Pause(lo, hi), 1);
    EXPECT_EQ(ENG_CAPI_Sound_Pause(lo, hi), 0);
    // A paused sound counts as not playing, so this answer alone does not tell paused from
    // stopped.
    EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_Resume(lo, hi), 1);
    EXPECT_EQ(ENG_CAPI_Sound_Resume(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(lo, hi), 1);

    EXPECT_EQ(ENG_CAPI_Sound_SetProgress(lo, hi, 0.5f), 1);
    // Playback goes on between the two calls, hence a tolerance instead of equality.
    EXPECT_NEAR(ENG_CAPI_Sound_GetProgress(lo, hi), 0.5f, 0.05f);

    EXPECT_EQ(ENG_CAPI_Sound_Stop(lo, hi), 1);
    EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Sound_GetProgress(lo, hi), 0.0f);
}

TEST_F(SoundApiTest, TwoStartsReportTheSecondAndStopEndsBoth) {
    ASSERT_EQ(ENG_CAPI_Sound_Play(lo, hi), 1);
    // Moves the first start to three seconds of four, so that its progress cannot be mistaken for
    // that of a start that has just begun.
    ASSERT_EQ(ENG_CAPI_Sound_SetProgress(lo, hi, 0.75f), 1);
    // The current slot is that of the latest start, so the first source has to be read before the
    // second Play moves the slot on.
    const uint32_t first = File().GetSource(File().GetCurrentSlot());
    ASSERT_EQ(ENG_CAPI_Sound_Play(lo, hi), 1);
    const uint32_t second = File().GetSource(File().GetCurrentSlot());
    ASSERT_NE(first, second);
    EXPECT_LT(ENG_CAPI_Sound_GetProgress(lo, hi), 0.25f) << "the second start, not the first at 0.75";

    // The first still plays; the second stopped at the device reports not playing.
    alSourceStop(second);
    // 0 is not AL_PLAYING, so a query that wrote nothing would fail the check.
    ALint state = 0;
    alGetSourcei(first, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    // Only the latest start is asked: the answer is 0 while the first source is still at
    // AL_PLAYING.
    EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(lo, hi), 0);

    // Stop still answers 1 with the latest start already ended at the device, and it clears the
    // slots of the other starts too.
    EXPECT_EQ(ENG_CAPI_Sound_Stop(lo, hi), 1);
    for (int slot = 0; slot < SoundFile::kSlotCount; ++slot) {
        EXPECT_EQ(File().GetSource(slot), 0u) << slot;
    }
    // The source was deleted, not just stopped; a stopped source would still be a valid name to
    // the library.
    EXPECT_EQ(alIsSource(first), AL_FALSE);
}

TEST_F(SoundApiTest, LoadSoundFileTakesTheLowByteOfThePositionalFlag) {
    // Empty and null text both end in 0 instead of a load, whatever the flag says.
    EXPECT_EQ(ENG_CAPI_Sound_LoadSoundFile(lo, hi, u"", 1), 0);
    EXPECT_EQ(ENG_CAPI_Sound_LoadSoundFile(lo, hi, nullptr, 1), 0);

    // 256 is 0x100, so its low byte is 0 and the file is not positional although the number is not
    // zero. 257 below is 0x101 with low byte 1, which makes it positional.
    ASSERT_EQ(ENG_CAPI_Sound_LoadSoundFile(lo, hi, u"$project/b.wav", 256), 1);
    ASSERT_NE(sound->GetSoundFile(), nullptr);
    EXPECT_FALSE(File().IsPositional());
    EXPECT_NE(File().GetPath().Find("b.wav", 0), -1);

    ASSERT_EQ(ENG_CAPI_Sound_LoadSoundFile(lo, hi, u"$project/c.wav", 257), 1);
    EXPECT_TRUE(File().IsPositional());
    EXPECT_EQ(ENG_CAPI_Sound_Play(lo, hi), 1) << "the loaded file plays";
    // Play kept the file as it was loaded, flag included, although the sound's path still names
    // a.wav.
    EXPECT_TRUE(File().IsPositional());
    EXPECT_NE(File().GetPath().Find("c.wav", 0), -1);
}

// Play after a load plays the loaded file, whatever SoundFilePath holds; a later change of the
// path is what Play follows next.
TEST_F(SoundApiTest, PlayAfterLoadSoundFilePlaysTheLoadedFile) {
    const struct {
        const char* name;
        bool setPath;
    } cases[] = {{"the default path, no file", false}, {"another file", true}};
    for (const auto& c : cases) {
        // Each case gets a fresh sound in a container of its own, so nothing loaded in the first
        // case can carry over to the second.
        auto* other = new Sound;
        if (c.setPath) {
            // Differs from the b.wav loaded below, so hearing b.wav shows that the load wins over
            // the path.
            other->soundProperty.soundFilePath.value = SoundTest::ProjectFolder::PathOf("a.wav");
        }
        scene->Child()->AddComponent(other);
        const uint32_t otherLo = static_cast<uint32_t>(other->GetId());
        const uint32_t otherHi = static_cast<uint32_t>(other->GetId() >> 32);
        ASSERT_EQ(ENG_CAPI_Sound_LoadSoundFile(otherLo, otherHi, u"$project/b.wav", 0), 1) << c.name;
        EXPECT_EQ(ENG_CAPI_Sound_Play(otherLo, otherHi), 1) << c.name;
        EXPECT_EQ(ENG_CAPI_Sound_IsPlaying(otherLo, otherHi), 1) << c.name;
        ASSERT_NE(other->GetSoundFile(), nullptr) << c.name;
        // Only the file name is compared, which keeps the check independent of the form in which
        // the file holds its folder.
        EXPECT_EQ(Tovra::FileIO::Path(other->GetSoundFile()->GetPath().GetText()).GetFileName(),
                  Tovra::BasicType::String("b.wav"))
            << c.name;
    }
    // A failed load after a good one leaves nothing loaded: Play goes back to the path.
    ASSERT_EQ(ENG_CAPI_Sound_LoadSoundFile(lo, hi, u"$project/b.wav", 0), 1);
    // SetUp wrote no missing.wav. The b.wav loaded just before is not kept as a fallback, so the
    // next Play takes a.wav from the path.
    EXPECT_EQ(ENG_CAPI_Sound_LoadSoundFile(lo, hi, u"$project/missing.wav", 0), 0);
    ASSERT_EQ(ENG_CAPI_Sound_Play(lo, hi), 1);
    EXPECT_EQ(Tovra::FileIO::Path(File().GetPath().GetText()).GetFileName(),
              Tovra::BasicType::String("a.wav"));
}

TEST_F(SoundApiTest, AccessorsReachTheSoundAndTheListener) {
    ENG_CAPI_SoundPropertySound_SetVolume(lo, hi, 0.25f);
    EXPECT_EQ(ENG_CAPI_SoundPropertySound_GetVolume(lo, hi), 0.25f);
    ENG_CAPI_SoundPropertySound_SetSoundFilePath(lo, hi, u"$project/c.wav");
    // The script's text is split at the alias: "$project/c.wav" becomes alias "project" and
    // relative part "c.wav".
    EXPECT_STREQ(sound->soundProperty.soundFilePath.value.GetAlias().GetText(), "project");
    EXPECT_STREQ(sound->soundProperty.soundFilePath.value.GetRelative().GetText(), "c.wav");

    auto* listener = new Tovra::Scene::Listener;
    scene->Child()->AddComponent(listener);
    const uint32_t listenerLo = static_cast<uint32_t>(listener->GetId());
    const uint32_t listenerHi = static_cast<uint32_t>(listener->GetId() >> 32);
    ENG_CAPI_ListenerPropertyListener_SetGain(listenerLo, listenerHi, 0.5f);
    EXPECT_EQ(listener->listenerProperty.gain.value, 0.5f);
    ENG_CAPI_ListenerPropertyListener_SetDistanceModel(listenerLo, listenerHi, 2);
    EXPECT_EQ(ENG_CAPI_ListenerPropertyListener_GetDistanceModel(listenerLo, listenerHi), 2);

    // Created this late so that it holds just the line of the failing call below.
    LibraryLog log;
    // The id is a Sound's, not a Listener's. Unlike the sound's methods, which fail silently, a
    // property accessor logs one line with the id as a single decimal number and then answers 0.
    EXPECT_EQ(ENG_CAPI_ListenerPropertyListener_GetGain(lo, hi), 0.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string(sound->GetId()) +
                                                  ") in Engine_PropertyListener_GetGain"});
}
