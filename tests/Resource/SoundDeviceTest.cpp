/*
 * Runs sounds and listeners through OpenAL and reads the resulting sources, buffers and listener
 * state back with al queries. One shared device opens when something registers with it and closes
 * when the last sound and listener are gone, and TearDown checks that state after each test. Tests
 * must therefore remove their listeners and destroy their sounds before they end. A sound works in
 * one of two modes chosen at load: positional, with one source per slot, or stereo, with a left
 * and a right source.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <memory>
#include <string>
#include <vector>

#include "Resource/ResourceSound.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundFile.h"
#include "Resource/Sound/SoundListenerSettings.h"
#include "SoundTestSupport.h"
#include "render/Context.h"

using namespace Tovra;
using Resource::SoundDeviceAL;
using Resource::SoundFile;
using SoundTest::MakeWav;
using SoundTest::Pcm16;

namespace {

// Plain public fields let a test set what the device will read and see what it has changed.
class FakeListener : public Resource::SoundListenerSettings {
public:
    bool IsListenerEnabled() const override { return enabled; }
    // Called by the device when another listener becomes active, so enabled also works as a record
    // of that call.
    void DisableListener() override { enabled = false; }
    float GetListenerGain() const override { return gain; }
    int GetDistanceModel() const override { return model; }
    bool enabled = true;
    float gain = 1.0f;
    int model = 2;
};

float Gain(uint32_t source) {
    // A failed query leaves the variable untouched. -1 is not a valid gain, so such a failure
    // cannot pass for a result.
    float gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

int Looping(uint32_t source) {
    // Neither AL_TRUE nor AL_FALSE, for the same reason.
    ALint loop = -1;
    alGetSourcei(source, AL_LOOPING, &loop);
    return loop;
}

// A project with a short mono and a short stereo WAV (OpenAL on its null output).
class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 800 samples at 8000 Hz last a tenth of a second and take 1600 bytes at 16 bits.
        SoundTest::WriteFile(project.File("mono.wav"),
                             MakeWav(1, 8000, 16, Pcm16(SoundTest::Sine(440, 8000, 800))));
        // Six interleaved samples make three stereo frames, 12 bytes in all.
        SoundTest::WriteFile(project.File("stereo.wav"), MakeWav(2, 8000, 16, Pcm16({1, 2, 3, 4, 5, 6})));
    }
    void TearDown() override {
        // Runs after the locals of the test are destroyed, so a count above zero means that
        // something did not unregister.
        EXPECT_EQ(SoundDeviceAL::Instance().GetSoundCount(), 0);
        EXPECT_EQ(SoundDeviceAL::Instance().GetListenerCount(), 0);
        EXPECT_FALSE(SoundDeviceAL::IsOpen());
    }
    // The sound stays registered with the device until the returned pointer is destroyed, and that
    // keeps the device open.
    std::unique_ptr<SoundFile> Loaded(const char* name, bool positional) {
        FileIO::Path path;
        path.SetAbsolute(project.File(name).c_str());
        std::unique_ptr<SoundFile> sound(Resource::CreateSoundFile(path));
        EXPECT_TRUE(sound->Load(positional));
        return sound;
    }
    SoundTest::ProjectFolder project;
};

}  // namespace

TEST_F(SoundDeviceTest, PlaybacksTakeTheTenSlotsRoundRobin) {
    std::unique_ptr<SoundFile> sound = Loaded("mono.wav", true);
    ASSERT_TRUE(SoundDeviceAL::IsOpen());
    std::vector<int> slots;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(sound->Play(false));
        // The slot number advances before it is used: the first playback takes slot 1 and the
        // tenth wraps round to slot 0.
        slots.push_back(sound->GetCurrentSlot());
    }
    for (int slot = 0; slot < SoundFile::kSlotCount; ++slot)
        EXPECT_NE(sound->GetSource(slot), 0u) << slot;
    // The eleventh and twelfth replace the playbacks of the first and second: now looping.
    for (int i = 0; i < 2; ++i) {
        // Looping tells the replacements apart from the first ten playbacks, which do not loop.
        // Slot 3 keeps its old setting and proves that it was not touched.
        ASSERT_TRUE(sound->Play(true));
        slots.push_back(sound->GetCurrentSlot());
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
    EXPECT_EQ(Looping(sound->GetSource(1)), AL_TRUE);
    EXPECT_EQ(Looping(sound->GetSource(2)), AL_TRUE);
    EXPECT_EQ(Looping(sound->GetSource(3)), AL_FALSE);
    EXPECT_TRUE(sound->IsPlaying(SoundFile::kAllSlots));

    // 11 is neither a slot nor kAllSlots. The call answers true and leaves the ten sources alone.
    EXPECT_TRUE(sound->Stop(11));
    for (int slot = 0; slot < SoundFile::kSlotCount; ++slot)
        EXPECT_NE(sound->GetSource(slot), 0u) << slot;
    EXPECT_TRUE(sound->Stop(3));
    // Stopping a slot gives up its source, and 0 marks the slot as empty.
    EXPECT_EQ(sound->GetSource(3), 0u);
    EXPECT_TRUE(sound->Stop(SoundFile::kAllSlots));
    for (int slot = 0; slot < SoundFile::kSlotCount; ++slot)
        EXPECT_EQ(sound->GetSource(slot), 0u) << slot;
}

TEST_F(SoundDeviceTest, PauseAndFinishedPlaybacks) {
    std::unique_ptr<SoundFile> sound = Loaded("mono.wav", true);
    ASSERT_TRUE(sound->Play(false));
    // Nothing is paused yet, so there is nothing to resume. A second Pause is refused in the same
    // way.
    EXPECT_FALSE(sound->Resume());
    EXPECT_TRUE(sound->Pause());
    EXPECT_FALSE(sound->Pause());
    // Ended while paused: not reported until resumed.
    alSourceStop(sound->GetSource(1));
    // The paused state wins over the source's own state, both for all slots together and for the
    // slot by number.
    EXPECT_FALSE(sound->StopFinished(SoundFile::kAllSlots));
    EXPECT_FALSE(sound->StopFinished(1));
    // The source is stopped once more after this, so the finished state holds whatever Resume did
    // to it.
    EXPECT_TRUE(sound->Resume());
    alSourceStop(sound->GetSource(1));
    EXPECT_FALSE(sound->StopFinished(11));
    // True when a finished playback was found. It also frees the slot, which is why the repeated
    // call below finds nothing.
    EXPECT_TRUE(sound->StopFinished(SoundFile::kAllSlots));
    EXPECT_EQ(sound->GetSource(1), 0u);
    EXPECT_FALSE(sound->StopFinished(SoundFile::kAllSlots));
}

TEST_F(SoundDeviceTest, StereoModeGainsFollowPanAndVolume) {
    // The expected gains are volume * (1 - pan) / 2 on the left and volume * (1 + pan) / 2 on the
    // right. For pan 0.5 and volume 0.5 that is 0.125 and 0.375, and the two sides add up to the
    // volume.
    const struct {
        float pan, volume, left, right;
    } cases[] = {{0.0f, 1.0f, 0.5f, 0.5f},
                 {-1.0f, 1.0f, 1.0f, 0.0f},
                 {1.0f, 1.0f, 0.0f, 1.0f},
                 {0.5f, 0.5f, 0.125f, 0.375f}};
    std::unique_ptr<SoundFile> sound = Loaded("stereo.wav", false);
    ASSERT_TRUE(sound->Play(false));
    const uint32_t left = sound->GetSource(1), right = sound->GetRightSource(1);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    for (const auto& c : cases) {
        sound->pan = c.pan;
        sound->volume = c.volume;
        // Setting the fields alone does not reach the playing sources. This call passes them on.
        sound->ApplySourceParameters();
        EXPECT_FLOAT_EQ(Gain(left), c.left) << c.pan;
        EXPECT_FLOAT_EQ(Gain(right), c.right) << c.pan;
    }
    ALint relative = 0;
    alGetSourcei(left, AL_SOURCE_RELATIVE, &relative);
    // The positions of the pair are relative to the listener, so left and right stay put when the
    // listener moves.
    EXPECT_EQ(relative, AL_TRUE);
    float x = 0, y = 0, z = 0;
    alGetSource3f(right, AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    // Stereo mode uses the source positions for the two channels, so a position from outside is
    // refused.
    EXPECT_FALSE(sound->SetPosition(1, 2, 3));
    EXPECT_TRUE(sound->SetProgress(0.5f));
}

TEST_F(SoundDeviceTest, MonoFileInStereoModeFillsBothBuffersAlike) {
    std::unique_ptr<SoundFile> sound = Loaded("mono.wav", false);
    ASSERT_NE(sound->GetBuffer(), 0u);
    ASSERT_NE(sound->GetRightBuffer(), 0u);
    for (ALenum what : {AL_SIZE, AL_FREQUENCY, AL_CHANNELS, AL_BITS}) {
        // Different start values, so two failed queries cannot look like equal results.
        ALint l = -1, r = -2;
        alGetBufferi(sound->GetBuffer(), what, &l);
        alGetBufferi(sound->GetRightBuffer(), what, &r);
        EXPECT_EQ(l, r) << what;
    }
    ALint size = 0;
    alGetBufferi(sound->GetBuffer(), AL_SIZE, &size);
    // 800 samples of two bytes each. The right buffer was compared with this one above and has the
    // same size.
    EXPECT_EQ(size, 1600);
    EXPECT_TRUE(sound->GetSamples().empty()) << "samples are released after the upload";
    // Positional: one buffer, a stereo file mixed to one channel.
    std::unique_ptr<SoundFile> mixed = Loaded("stereo.wav", true);
    EXPECT_EQ(mixed->GetRightBuffer(), 0u);
    alGetBufferi(mixed->GetBuffer(), AL_SIZE, &size);
    // Three frames mixed to one channel of two bytes each: half of the 12 bytes in the file.
    EXPECT_EQ(size, 6);
    // The header describes the mixed data and no longer the file.
    EXPECT_EQ(mixed->GetHeader().channels, 1);
    EXPECT_EQ(mixed->GetHeader().dataSize, 6u);
}

TEST_F(SoundDeviceTest, DistanceModelAndGainOfTheActiveListener) {
    FakeListener listener;
    SoundDeviceAL& device = SoundDeviceAL::Instance();
    ASSERT_TRUE(device.AddListener(&listener));
    const struct {
        int value;
        ALint model;
    } cases[] = {{0, AL_NONE},
                 {1, AL_INVERSE_DISTANCE},
                 {2, AL_INVERSE_DISTANCE_CLAMPED},
                 {4, AL_LINEAR_DISTANCE_CLAMPED},
                 {6, AL_EXPONENT_DISTANCE_CLAMPED}};
    for (const auto& c : cases) {
        listener.model = c.value;
        // A different gain for each row, from 0.25 to 1.75, so a value left over from the previous
        // activation would be noticed.
        listener.gain = 0.25f * float(c.value + 1);
        ASSERT_TRUE(device.ActivateListener(&listener));
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), c.model) << c.value;
        float gain = 0;
        alGetListenerf(AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, listener.gain);
    }
    // 0xD002 is the numeric value of AL_INVERSE_DISTANCE_CLAMPED.
    EXPECT_EQ(SoundDeviceAL::DistanceModelOf(2), 0xD002);
    // A disabled listener is not activated, and re-applying needs an enabled active one.
    listener.enabled = false;
    EXPECT_FALSE(device.ActivateListener(&listener));
    EXPECT_FALSE(device.ActivateListener(nullptr));
    // It is still the active listener from the loop, so removing it must also clear the active
    // pointer.
    EXPECT_TRUE(device.RemoveListener(&listener));
    EXPECT_EQ(device.GetActiveListener(), nullptr);
}

TEST_F(SoundDeviceTest, DeviceOpensOnceAndClosesWhenNothingIsRegistered) {
    SoundDeviceAL& device = SoundDeviceAL::Instance();
    FakeListener first, second, third;
    // The count keeps growing over the life of the program, so the test compares against the value
    // it started with.
    const int opened = device.GetOpenCount();
    ASSERT_TRUE(device.AddListener(&first));
    EXPECT_TRUE(SoundDeviceAL::IsOpen());
    // The same listener cannot register twice. Otherwise a single removal would leave an entry
    // behind.
    EXPECT_FALSE(device.AddListener(&first));
    ASSERT_TRUE(device.AddListener(&second));
    ASSERT_TRUE(device.AddListener(&third));
    EXPECT_EQ(device.GetOpenCount(), opened + 1) << "a second listener does not reopen the device";

    // Activating one enabled listener turns every other off.
    ASSERT_TRUE(device.ActivateListener(&second));
    EXPECT_FALSE(first.enabled);
    EXPECT_TRUE(second.enabled);
    EXPECT_FALSE(third.enabled);
    EXPECT_EQ(device.GetActiveListener(), &second);

    std::unique_ptr<SoundFile> sound = Loaded("mono.wav", true);
    EXPECT_EQ(device.GetOpenCount(), opened + 1);
    EXPECT_TRUE(device.RemoveListener(&first));
    EXPECT_TRUE(device.RemoveListener(&second));
    EXPECT_TRUE(device.RemoveListener(&third));
    // Already removed, so there is nothing to do. With no listener left, the sound alone holds the
    // device.
    EXPECT_FALSE(device.RemoveListener(&third));
    EXPECT_TRUE(SoundDeviceAL::IsOpen()) << "a registered sound keeps the device open";
    EXPECT_TRUE(sound->Play(false));
    // The sound's destructor unregisters it. It was the last user, so the device closes here.
    sound.reset();
    EXPECT_FALSE(SoundDeviceAL::IsOpen());
    EXPECT_FALSE(device.RemoveSound(nullptr));
}

TEST_F(SoundDeviceTest, WithoutADeviceEveryCallHasNoEffect) {
    // Set while the device is closed, because the name matters when the device is opened by the
    // first registration below.
    SoundDeviceAL::deviceNameForTests = "no such output";
    FakeListener listener;
    SoundDeviceAL& device = SoundDeviceAL::Instance();
    // Registration succeeds even though opening fails, so the listener has to be removed again at
    // the end.
    EXPECT_TRUE(device.AddListener(&listener));
    EXPECT_FALSE(SoundDeviceAL::IsOpen());
    EXPECT_FALSE(device.ActivateListener(&listener));
    FileIO::Path path;
    path.SetAbsolute(project.File("stereo.wav").c_str());
    std::unique_ptr<SoundFile> sound(Resource::CreateSoundFile(path));
    // Load answers true although nothing could be uploaded, and the buffer stays 0.
    EXPECT_TRUE(sound->Load(false));
    EXPECT_EQ(sound->GetBuffer(), 0u);
    EXPECT_FALSE(sound->Play(false));
    EXPECT_FALSE(sound->IsPlaying(SoundFile::kAllSlots));
    EXPECT_FALSE(sound->StopFinished(SoundFile::kAllSlots));
    // Stop answers true with nothing to stop, unlike Play and SetProgress, which report that they
    // did nothing.
    EXPECT_TRUE(sound->Stop(SoundFile::kAllSlots));
    EXPECT_FALSE(sound->SetProgress(0.5f));
    // There is no result to check: the call has to get through without a source.
    sound->ApplySourceParameters();
    sound.reset();
    EXPECT_TRUE(device.RemoveListener(&listener));
    // The name is static and would keep later tests from opening a device.
    SoundDeviceAL::deviceNameForTests = nullptr;
}

TEST_F(SoundDeviceTest, PoolPreparesSoundsInTheRequestedMode) {
    // A new context brings an empty sound pool, so the count checked below comes from this test
    // alone.
    Context::Context::DestroyAll();
    Context::Context::Create();
    {
        // The handles live in an inner block and are gone before the context and its pool are
        // destroyed.
        Resource::ResourceSound positional, again, flat, unknown;
        SoundFile* a = positional.Load(SoundTest::ProjectFolder::PathOf("stereo.wav"), true);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->IsPositional());
        EXPECT_EQ(a->GetRightBuffer(), 0u);
        EXPECT_EQ(again.Load(SoundTest::ProjectFolder::PathOf("stereo.wav"), true), a);
        // The mode is part of the key: the same file in the other mode is a separate sound with
        // its own buffers.
        SoundFile* b = flat.Load(SoundTest::ProjectFolder::PathOf("stereo.wav"), false);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->IsPositional());
        EXPECT_NE(b->GetRightBuffer(), 0u);
        EXPECT_EQ(unknown.Load(SoundTest::ProjectFolder::PathOf("a.flac"), true), nullptr);
        // Two sounds for four loads: one was shared and the failed one did not register.
        EXPECT_EQ(SoundDeviceAL::Instance().GetSoundCount(), 2);
    }
    // Comes before TearDown, which expects no registered sound and a closed device.
    Context::Context::DestroyAll();
}
