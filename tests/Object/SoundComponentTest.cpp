/*
 * Exercises sound components from their text commands down to the gain, pitch, looping and
 * position that OpenAL reports for their sources. In the fixture tests a component is given a WAV
 * path, Play or a command loads that file into the device's pool and starts a playback slot, and
 * the World's Update moves positional sources and notices playbacks that have ended. Property
 * edits come in two forms: writing the value alone, as before a load, or writing it and then
 * invoking its change signal, which runs the observers. The device pool and the render contexts
 * are shared by the whole process, so each fixture test ends by checking that the pool is empty
 * and the device closed. Command parsing and the saved record are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/Container.h"
#include "Component/EventArguments.h"
#include "Object/Sound/Sound.h"
#include "Object/Sound/SoundCommand.h"
#include "Resource/ResourceTestSupport.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundFile.h"
#include "Resource/SoundTestSupport.h"
#include "Scene/WorldTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "render/Context.h"
#include "support/StoredIds.h"

using namespace Tovra;
using Resource::SoundFile;
using Scene::Sound;

namespace {

// Stands in for the script component: answers to the class "ScriptComponent" and records the
// events it is sent.
class RecordingScript : public Component::ContainerComponent {
public:
    // An event handler is stored as an id, not a pointer, so the script needs an id of its own
    // before SetHandler can point a sound at it.
    RecordingScript() { AssignNewId(); }
    bool IsKindOf(BasicType::InternString className) const override {
        // The extra class name is what lets the sound accept this component as an event target;
        // falling back to the base keeps the answers for the base classes unchanged.
        return className == BasicType::InternString("ScriptComponent") ||
               ContainerComponent::IsKindOf(className);
    }
    // Keeps the name and length of each event in arrival order, at the same index in both vectors,
    // so a test can match them up.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        received.push_back(name);
        lengths.push_back(length);
        // A null block counts as not zero, and the flag never returns to true, so one bad event
        // among several still shows at the end. The loop below checks the pointer again before it
        // reads a byte.
        allZero = allZero && data != nullptr;
        for (int32_t i = 0; data && i < length; ++i)
            allZero = allZero && data[i] == 0;
        return 0;
    }
    std::vector<std::string> received;
    std::vector<int32_t> lengths;
    bool allZero = true;
};

// Changes a property as an editor would: store first, then signal, because the observers read the
// value that is already in place. The decltype parameter is not deduced, so V comes from the
// property alone and an argument such as 2 or true converts to the type of its value.
template <class V>
void ChangeSoundValue(V& value, decltype(V::value) to) {
    value.value = to;
    value.changed.Invoke(&value);
}

// The same two steps for a handler property: the target is looked up when the signal runs, so
// writing the id alone would not exercise the check that refuses components of another class.
void SetHandler(Component::TypeComponentBase& handler, uint64_t id) {
    handler.id = id;
    handler.changed.Invoke(&handler);
}

// A World scene, a render context for the sound pool, and a project with three short WAVs.
class SoundComponentTest : public ::testing::Test {
protected:
    // The scene member is built together with the fixture, before SetUp runs, so the World already
    // exists when the context is made. Destroying the contexts first makes each test start from
    // exactly one new context.
    void SetUp() override {
        Context::Context::DestroyAll();
        Context::Context::Create();
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            SoundTest::WriteFile(
                project.File(name),
                SoundTest::MakeWav(1, 8000, 16, SoundTest::Pcm16(SoundTest::Sine(440, 8000, 4000))));
    }
    // The scene goes first because its sounds hold entries of the device pool; only then can the
    // contexts be destroyed and the count be expected to read 0. A test that leaves a sound held
    // fails here, even if its own checks passed.
    void TearDown() override {
        scene.reset();
        Context::Context::DestroyAll();
        EXPECT_EQ(Resource::SoundDeviceAL::Instance().GetSoundCount(), 0);
        EXPECT_FALSE(Resource::SoundDeviceAL::IsOpen());
    }
    // The path is written before the component is attached and without a signal, so no observer
    // runs and nothing is loaded until Play. The container takes the new Sound over; the returned
    // pointer is borrowed and dies with its object or with the scene. With enabled false the
    // container is already off when the component arrives.
    Sound* AddSound(const char* file, bool enabled = true) {
        WorldTest::Container* c = scene->Child();
        if (!enabled)
            c->GetInstance().enabled.value = false;
        Sound* sound = new Sound;
        sound->soundProperty.soundFilePath.value = SoundTest::ProjectFolder::PathOf(file);
        c->AddComponent(sound);
        return sound;
    }
    // Membership is read from the World's own list, where IndexOf gives a negative number for a
    // component that is not there.
    bool InUpdateList(Sound* sound) { return scene->world->GetUpdateMembers()->members.IndexOf(sound) >= 0; }
    SoundTest::ProjectFolder project;
    std::unique_ptr<WorldTest::WorldScene> scene{new WorldTest::WorldScene};
};

}  // namespace

// The cases pin down how loose the parser is: a minus among the digits makes the number negative
// wherever it stands, so "2-5" gives the digits 25 and then -25. Without a bracket the value is 0,
// a missing closing bracket still gives the digits read so far, and text before the bracket may be
// empty.
TEST(SoundCommandTest, NumbersFollowTheCommandDigitRule) {
    const struct {
        const char* text;
        const char* name;
        int32_t value;
    } cases[] = {{"SetVolume(50)", "SetVolume", 50},   {"SetVolume(-20)", "SetVolume", -20},
                 {"SetVolume(150)", "SetVolume", 150}, {"SetVolume(2-5)", "SetVolume", -25},
                 {"SetVolume(7)tail", "SetVolume", 7}, {"SetVolume", "SetVolume", 0},
                 {"SetVolume(1", "SetVolume", 1},      {"(3)", "", 3}};
    // The source text is streamed into each check so a failure names the case, since the loop
    // would otherwise report the same line for all of them.
    for (const auto& c : cases) {
        const Scene::SoundCommand parsed = Scene::ParseSoundCommand(c.text);
        EXPECT_EQ(parsed.name, c.name) << c.text;
        EXPECT_EQ(parsed.value, c.value) << c.text;
    }
    // Forty digits wrap instead of overflowing.
    Scene::ParseSoundCommand(("SetVolume(" + std::string(40, '9') + ")").c_str());
}

// A command divides its number by 100 and stores the result without the clamp that the property
// observer applies: 150 gives 1.5 here, whereas an observed change to 3.0 ends at 1.0.
TEST_F(SoundComponentTest, CommandsSetVolumeDirectlyAndLogUnknownNames) {
    Sound* sound = AddSound("a.wav");
    const struct {
        const char* command;
        float volume;
    } cases[] = {{"SetVolume(50)", 0.5f}, {"SetVolume(-20)", -0.2f}, {"SetVolume(150)", 1.5f}};
    for (const auto& c : cases) {
        EXPECT_TRUE(sound->RunCommand(c.command));
        EXPECT_FLOAT_EQ(sound->soundProperty.volume.value, c.volume) << c.command;
    }
    // The capture starts after the valid commands, so the count of two lines below belongs to the
    // two unknown names alone.
    ResourceTest::LogCapture log;
    // A name of forty characters must reach the log uncut, which the search for all forty X's
    // checks.
    const std::string longName = std::string(40, 'X') + "(5)";
    EXPECT_TRUE(sound->RunCommand(longName.c_str()));
    EXPECT_TRUE(sound->RunCommand("SetVolumeX(5)"));
    // "SetVolumeX" must not match as a prefix of "SetVolume": the volume is still 1.5 from the
    // last case, not 0.05.
    EXPECT_FLOAT_EQ(sound->soundProperty.volume.value, 1.5f);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("ERROR: Undefined operation: " + std::string(40, 'X')), std::string::npos);
    // Without a loaded sound.
    EXPECT_TRUE(sound->RunCommand("Stop"));
    // With no sound loaded, Pause and Resume answer false because there is nothing to act on,
    // while Stop above answers true. Play is the command that loads the file, so the same Pause
    // succeeds after it.
    EXPECT_FALSE(sound->RunCommand("Pause"));
    EXPECT_FALSE(sound->RunCommand("Resume"));
    EXPECT_TRUE(sound->RunCommand("Play"));
    ASSERT_NE(sound->GetSoundFile(), nullptr);
    EXPECT_TRUE(sound->RunCommand("Pause"));
    // A second Pause finds no playback running and answers false; Resume then has the paused one
    // to continue.
    EXPECT_FALSE(sound->RunCommand("Pause"));
    EXPECT_TRUE(sound->RunCommand("Resume"));
}

// Each change goes through the signal, so the observer may rewrite the value it was given: volume
// 3.0 becomes 1.0, pan -5.0 becomes -1.0 and pitch -1.0 becomes 0.0.
TEST_F(SoundComponentTest, PropertyObserversClampTheirValues) {
    Sound* sound = AddSound("a.wav");
    // Playing first loads the file, so the later changes have live sources to reach and not just
    // property values to correct.
    ASSERT_TRUE(sound->Play());
    SoundFile* file = sound->GetSoundFile();
    ChangeSoundValue(sound->soundProperty.volume, 3.0f);
    EXPECT_EQ(sound->soundProperty.volume.value, 1.0f);
    ChangeSoundValue(sound->soundProperty.volume, 0.25f);
    EXPECT_EQ(file->volume, 0.25f);
    float gain = 0;
    // Asks OpenAL itself, because the file's volume field could be right while the source was
    // never told. A volume of 0.25 at pan 0 is split into 0.25 * 0.5 = 0.125 for each side.
    alGetSourcef(file->GetSource(1), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.125f) << "music: half the volume on each side at pan 0";
    ChangeSoundValue(sound->soundProperty.pan, -5.0f);
    EXPECT_EQ(sound->soundProperty.pan.value, -1.0f);
    ChangeSoundValue(sound->soundProperty.pitch, -1.0f);
    EXPECT_EQ(sound->soundProperty.pitch.value, 0.0f);
    // Repeat must reach a playback that is already running, not wait for the next Play.
    ChangeSoundValue(sound->soundProperty.repeat, true);
    ALint looping = 0;
    alGetSourcei(file->GetSource(1), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
}

// Follows one playback to its end and checks that the report comes from Update, comes once, and
// does not come for a Stop. It then checks what the handler does with a wrong or a destroyed
// target.
TEST_F(SoundComponentTest, FinishedPlaybackSendsOnSoundEndOnce) {
    Sound* sound = AddSound("a.wav");
    std::unique_ptr<RecordingScript> script(new RecordingScript);
    SetHandler(sound->soundProperty.eventHandler, script->GetId());
    ASSERT_EQ(sound->soundProperty.GetEventTarget(), script.get());
    scene->world->Update();  // finds the group
    ASSERT_TRUE(sound->RunCommand("Play"));
    scene->world->Update();
    EXPECT_TRUE(script->received.empty()) << "still playing";
    // The playback ends (stopped at the device, as at its end).
    alSourceStop(sound->GetSoundFile()->GetSource(1));
    // The end is found by polling: nothing is sent when the source stops, only when the next
    // Update sees it.
    scene->world->Update();
    ASSERT_EQ(script->received, (std::vector<std::string>{"OnSoundEnd"}));
    // The event carries a block of 36 bytes, which the script found to be entirely zero.
    EXPECT_EQ(script->lengths[0], 36);
    EXPECT_TRUE(script->allZero);
    // Another Update with the source still stopped must not report the same end again.
    scene->world->Update();
    EXPECT_EQ(script->received.size(), 1u);
    // "Stop" frees the slots without a report.
    ASSERT_TRUE(sound->RunCommand("Play"));
    // Stop clears the slots itself, so the next Update finds no ended playback and the count stays
    // at 1.
    sound->RunCommand("Stop");
    scene->world->Update();
    EXPECT_EQ(script->received.size(), 1u);

    // A component that is no script is refused; the target stays.
    Scene::Sound other;
    // The id is real and can be found, so the refusal below rests on the class of the component
    // and not on a failed lookup.
    other.AssignNewId();
    SetHandler(sound->soundProperty.eventHandler, other.GetId());
    EXPECT_EQ(sound->soundProperty.GetEventTarget(), script.get());
    // The destroyed target is forgotten.
    script.reset();
    EXPECT_EQ(sound->soundProperty.GetEventTarget(), nullptr);
    ASSERT_TRUE(sound->RunCommand("Play"));
    // Ends a playback while no target is left. There is no check after it: the test passes if
    // Update gets through without sending to the destroyed script. The current slot is asked for
    // because earlier plays may have moved it on from 1.
    alSourceStop(sound->GetSoundFile()->GetSource(sound->GetSoundFile()->GetCurrentSlot()));
    scene->world->Update();
}

// A path change lets the old sound go at once but does not load the new one; that waits for the
// next Play. Between the two, the component has no sound file and the pool holds nothing.
TEST_F(SoundComponentTest, NewPathReleasesTheSoundAndPlayLoadsTheNewFile) {
    Sound* sound = AddSound("a.wav");
    ASSERT_TRUE(sound->RunCommand("Play"));
    ASSERT_NE(sound->GetSoundFile(), nullptr);
    EXPECT_EQ(Resource::SoundDeviceAL::Instance().GetSoundCount(), 1);
    ChangeSoundValue(sound->soundProperty.soundFilePath, SoundTest::ProjectFolder::PathOf("b.wav"));
    EXPECT_EQ(sound->GetSoundFile(), nullptr);
    EXPECT_EQ(Resource::SoundDeviceAL::Instance().GetSoundCount(), 0) << "the pool let the sound go";
    ASSERT_TRUE(sound->RunCommand("Play"));
    ASSERT_NE(sound->GetSoundFile(), nullptr);
    // Just the file name is compared, as the folder part depends on where the project folder was
    // made.
    EXPECT_EQ(FileIO::Path(sound->GetSoundFile()->GetPath().GetText()).GetFileName(),
              BasicType::String("b.wav"));
    EXPECT_TRUE(sound->GetSoundFile()->IsPlaying(SoundFile::kAllSlots));
    // Effect chooses positional playback.
    ChangeSoundValue(sound->soundProperty.effect, true);
    // Playing again after the change is what makes the effect setting count, and the file then
    // reports itself as positional.
    ASSERT_TRUE(sound->Play());
    EXPECT_TRUE(sound->GetSoundFile()->IsPositional());
    // A missing file plays nothing.
    ChangeSoundValue(sound->soundProperty.soundFilePath, SoundTest::ProjectFolder::PathOf("missing.wav"));
    EXPECT_FALSE(sound->Play());
}

// With room for two, loading a, b and c pushes out the oldest and leaves b and c in load order.
TEST_F(SoundComponentTest, CacheKeepsTheLastFilesLoaded) {
    Sound* sound = AddSound("a.wav");
    ChangeSoundValue(sound->soundProperty.soundCacheSize, 2);
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(sound->LoadSoundFile(SoundTest::ProjectFolder::PathOf(name), true));
    std::vector<std::string> cached;
    for (const auto& handle : sound->soundProperty.cache)
        cached.push_back(FileIO::Path(handle->GetSound()->GetPath().GetText()).GetFileName().GetText());
    EXPECT_EQ(cached, (std::vector<std::string>{"b.wav", "c.wav"}));
    // The pool counts loaded files, not holders: c.wav is both in the cache and the component's
    // current sound, yet adds one.
    EXPECT_EQ(Resource::SoundDeviceAL::Instance().GetSoundCount(), 2) << "a.wav is no longer held";
    ChangeSoundValue(sound->soundProperty.soundCacheSize, 0);
    EXPECT_TRUE(sound->soundProperty.cache.empty());
    // Emptying the cache drops b.wav, while c.wav stays because the component itself still holds
    // it.
    EXPECT_EQ(Resource::SoundDeviceAL::Instance().GetSoundCount(), 1);
}

// On a container that is off a sound waits for it to be switched on, as one switched off later does.
TEST_F(SoundComponentTest, OnADisabledContainerTheSoundJoinsTheUpdateListWhenItIsSwitchedOn) {
    Sound* enabled = AddSound("a.wav");
    Sound* disabled = AddSound("a.wav", false);
    EXPECT_TRUE(InUpdateList(enabled));
    EXPECT_FALSE(InUpdateList(disabled));
    // SetEnabledValue tells the components of the container about the change, unlike the plain
    // write to the enabled value in AddSound.
    disabled->owner->SetEnabledValue(true);
    EXPECT_TRUE(InUpdateList(disabled));
    enabled->owner->SetEnabledValue(false);
    EXPECT_FALSE(InUpdateList(enabled));
}

// Switches `target` off the first time its own object is switched on (a menu closing itself as it
// is shown).
struct HideOnFirstShow : Component::ContainerComponent {
    explicit HideOnFirstShow(Component::Container* target) : target(target) {}
    // The target is cleared before the call, not after it, because switching the container off
    // calls back into its components while this call is still running. It also makes the hiding
    // happen once, so a later switch-on stays on.
    bool SetActive(bool on) override {
        if (on && target != nullptr)
            std::exchange(target, nullptr)->SetEnabledValue(false);
        return true;
    }
    // Null once the hiding has been done, or from the start if none was given.
    Component::Container* target;
};

// Top > Holder > the sound's object: as Top comes on again, a component on Top or on Holder
// switches Top or Holder off again, and the sound below stays out of the World's update list.
TEST_F(SoundComponentTest, BelowAnObjectSwitchedOffAgainAsItIsShownTheSoundStaysOutOfTheUpdateList) {
    // Both depths are tried because the object that hides itself may be the one being switched on
    // or one reached on the way down to the sound.
    for (const bool hideTop : {true, false}) {
        SCOPED_TRACE(hideTop ? "Top hides itself" : "Holder hides itself");
        Component::Container* top = scene->Child();
        Component::Container* holder = scene->Child(top);
        Sound* sound = new Sound;
        scene->Child(holder)->AddComponent(sound);
        // Top is switched off before the hider is added, so the hider's first switch-on is the one
        // under test and not the moment it is attached.
        top->SetEnabledValue(false);
        EXPECT_FALSE(InUpdateList(sound));
        Component::Container* hider = hideTop ? top : holder;
        hider->AddComponent(new HideOnFirstShow(hider));
        top->SetEnabledValue(true);
        EXPECT_FALSE(hider->IsEnabled());
        EXPECT_FALSE(InUpdateList(sound));
        // The hider has used up its target, so this switch-on lasts and shows that the sound was
        // merely kept out, not lost for good.
        hider->SetEnabledValue(true);
        EXPECT_TRUE(InUpdateList(sound));
    }
}

// A detached sound rests as one whose object is off once the frame comes, and takes part again when
// put back; taken out and put back before the frame, it never left.
TEST_F(SoundComponentTest, ADetachedSoundLeavesTheUpdateListAtTheFrameAndComesBackWhenPutBack) {
    Sound* sound = AddSound("a.wav");
    Component::Container* object = sound->owner;
    Component::Container* parent = object->GetParentContainer();
    // Detached and put back in one statement, before the RestDetached below plays the part of the
    // frame, so the sound must still be listed.
    parent->AppendChild(parent->DetachChildAt(parent->IndexOfChild(object)));
    Component::Container::RestDetached();
    EXPECT_TRUE(InUpdateList(sound));
    // From here to the AppendChild below no parent holds the object, so this pointer is the test's
    // one way back to it.
    Component::Container* out = parent->DetachChildAt(parent->IndexOfChild(object));
    EXPECT_TRUE(InUpdateList(sound)) << "until the frame";
    Component::Container::RestDetached();
    EXPECT_FALSE(InUpdateList(sound));
    parent->AppendChild(out);
    EXPECT_TRUE(InUpdateList(sound));
}

TEST_F(SoundComponentTest, SoundFollowsItsGroup) {
    Sound* sound = AddSound("a.wav");
    ChangeSoundValue(sound->soundProperty.effect, true);
    WorldTest::Place(sound->owner, 3.0f, 4.0f, 5.0f);
    // The first Update lets the sound find its group, and the one after Play carries the group's
    // place to the source. The group at (3, 4, 5) is then heard at (3, 4, -5).
    scene->world->Update();
    ASSERT_TRUE(sound->Play());
    scene->world->Update();
    float x = 0, y = 0, z = 0;
    alGetSource3f(sound->GetSoundFile()->GetSource(1), AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, -5.0f) << "OpenAL is right-handed: z flips";
}

// The values are written without signals, so what is saved is exactly what stands here, with no
// clamping in between.
TEST(SoundRecordTest, SavedSettingsComeBack) {
    Sound saved;
    saved.soundProperty.soundFilePath.value.SetText("$project/Assets/x.ogg");
    saved.soundProperty.volume.value = 0.3f;
    saved.soundProperty.repeat.value = true;
    saved.soundProperty.pan.value = -0.5f;
    saved.soundProperty.soundCacheSize.value = 3;
    FileIO::MemFile memory;
    {
        FileIO::Archive writer(&memory);
        ASSERT_TRUE(saved.Save(writer));
    }
    const int64_t length = memory.Tell();
    memory.Rewind();
    // The loaded component must come back under the id kept in the record, although the saved one
    // is still alive; the helper gives that id for the comparison below.
    const uint64_t storedId = TestSupport::FreeStoredId(saved);
    Sound loaded;
    FileIO::Archive reader(&memory);
    ASSERT_TRUE(loaded.Load(reader));
    // Loading must consume exactly the bytes that saving wrote. A field read too short or too long
    // would shift whatever follows it in a scene file.
    EXPECT_EQ(length, memory.Tell());
    EXPECT_STREQ(loaded.soundProperty.soundFilePath.value.ToAliasText().GetText(), "$project/Assets/x.ogg");
    EXPECT_EQ(loaded.soundProperty.volume.value, 0.3f);
    EXPECT_TRUE(loaded.soundProperty.repeat.value);
    EXPECT_EQ(loaded.soundProperty.pan.value, -0.5f);
    EXPECT_EQ(loaded.soundProperty.soundCacheSize.value, 3);
    EXPECT_EQ(loaded.GetId(), storedId);

    FileIO::MemFile newer;
    // Two bytes are enough for Load to refuse the record, and the error text must name the source
    // it came from, written with backslashes.
    const uint8_t record[] = {2, 0};
    newer.Write(record, 2);
    newer.Rewind();
    FileIO::Archive ar(&newer);
    Sound refused;
    EXPECT_FALSE(refused.Load(ar));
    EXPECT_NE(std::string(ar.GetErrorText().GetText()).find("Object\\Sound\\Sound"), std::string::npos);
}

// A file that cannot be loaded says so at every Play, in the resource-load-error category, and
// Play answers false; nothing is left in the pool.
TEST_F(SoundComponentTest, UnloadableFilesLogTheOpenErrorAtEachPlayAndPlayAnswersFalse) {
    // Nine bytes that begin like a WAV and stop inside the word after the size field, so the file
    // opens but cannot be decoded.
    SoundTest::WriteFile(project.File("damaged.wav"),
                         std::vector<uint8_t>{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W'});
    for (const char* name : {"missing.wav", "damaged.wav"}) {
        Sound* sound = AddSound(name);
        ResourceTest::LogCapture log(0x20000u);
        // Failure is not remembered: two rounds with a direct Play and a "Play" command each make
        // 2 * 2 = 4 attempts and so four lines.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            EXPECT_FALSE(sound->Play()) << name;
            EXPECT_FALSE(sound->RunCommand("Play")) << name;
            EXPECT_EQ(sound->GetSoundFile(), nullptr) << name;
        }
        int lines = 0;
        for (const std::string& line : log.lines) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a test for the prefix.
            const bool open = line.rfind("Sound File Open ", 0) == 0 &&
                              line.find(name) != std::string::npos &&
                              line.find(" Error") != std::string::npos;
            lines += open;
            EXPECT_TRUE(open) << line;
        }
        EXPECT_EQ(lines, 4) << name << ": one line per Play attempt";
    }
}

// Pan and pitch saved with the scene reach the sources of the first Play, which loads the file.
TEST_F(SoundComponentTest, SavedPanAndPitchReachTheFirstPlay) {
    Sound* sound = AddSound("a.wav");
    // Plain writes without signals leave the properties as a scene load would, and OnLoaded then
    // stands for the end of that load.
    sound->soundProperty.pan.value = -1.0f;
    sound->soundProperty.pitch.value = 2.0f;
    sound->soundProperty.volume.value = 0.8f;
    sound->OnLoaded();
    ASSERT_EQ(sound->GetSoundFile(), nullptr) << "nothing loaded before Play";
    ASSERT_TRUE(sound->Play());
    SoundFile* file = sound->GetSoundFile();
    ASSERT_NE(file, nullptr);
    const int slot = file->GetCurrentSlot();
    // The start values differ from the expected ones, so a query that wrote nothing could not pass
    // for a right answer.
    float left = -1, right = -1, pitch = 0;
    alGetSourcef(file->GetSource(slot), AL_GAIN, &left);
    alGetSourcef(file->GetRightSource(slot), AL_GAIN, &right);
    alGetSourcef(file->GetSource(slot), AL_PITCH, &pitch);
    // At pan -1 the left source takes the whole volume of 0.8 and the right one gets 0, against
    // half on each side at pan 0.
    EXPECT_FLOAT_EQ(left, 0.8f);
    EXPECT_FLOAT_EQ(right, 0.0f);
    EXPECT_FLOAT_EQ(pitch, 2.0f);
    alGetSourcef(file->GetRightSource(slot), AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 2.0f);
}

// Two components that name one file share its decoded data, not its playbacks: whatever happens
// to B's playback (stopped, paused, quieter, moved, ended, its object deleted) leaves A's playing
// at A's place and gain, and only B's handler hears of B's end.
TEST_F(SoundComponentTest, TwoComponentsOfOneFileKeepTheirPlaybacksApart) {
    // Each case does one thing to B and nothing to A; the checks after it are the same for all of
    // them, apart from the event count of B's handler.
    const struct {
        const char* name;
        std::function<void(Sound* b, WorldTest::WorldScene& scene)> act;
    } cases[] = {
        {"stopped", [](Sound* b, WorldTest::WorldScene&) { b->RunCommand("Stop"); }},
        {"paused", [](Sound* b, WorldTest::WorldScene&) { b->RunCommand("Pause"); }},
        {"quieter",
         [](Sound* b, WorldTest::WorldScene&) { ChangeSoundValue(b->soundProperty.volume, 0.25f); }},
        {"moved", [](Sound* b, WorldTest::WorldScene&) { WorldTest::Place(b->owner, -7.0f, 0.0f, 0.0f); }},
        {"ended",
         [](Sound* b, WorldTest::WorldScene&) {
             // Stopping the source at the device looks to the component like a playback that ran
             // out, unlike its own Stop command.
             alSourceStop(b->GetSoundFile()->GetSource(b->GetSoundFile()->GetCurrentSlot()));
         }},
        {"deleted",
         [](Sound* b, WorldTest::WorldScene& scene) {
             // Removing the object destroys B, so nothing after this case's action may use
             // sounds[1].
             scene.root->RemoveChildAt(scene.root->IndexOfChild(b->owner));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case destroys the sounds of the last one, which is why the pool
        // count below can be 1 again.
        scene.reset(new WorldTest::WorldScene);
        Sound* sounds[2] = {AddSound("a.wav"), AddSound("a.wav")};
        std::unique_ptr<RecordingScript> handlers[2];
        for (int i = 0; i < 2; ++i) {
            handlers[i].reset(new RecordingScript);
            SetHandler(sounds[i]->soundProperty.eventHandler, handlers[i]->GetId());
            // Repeat keeps both playbacks from running out on their own during the updates, so an
            // end can come only from the case itself.
            sounds[i]->soundProperty.effect.value = true;
            sounds[i]->soundProperty.repeat.value = true;
            WorldTest::Place(sounds[i]->owner, i == 0 ? 3.0f : -3.0f, 0.0f, 0.0f);
            ASSERT_TRUE(sounds[i]->Play());
        }
        Sound* a = sounds[0];
        EXPECT_EQ(Resource::SoundDeviceAL::Instance().GetSoundCount(), 1) << "one decoded file";
        c.act(sounds[1], *scene);
        // The second Update gives a wrongly repeated report, or a late effect on A, a chance to
        // show.
        scene->world->Update();
        scene->world->Update();
        const uint32_t source = a->GetSoundFile()->GetSource(a->GetSoundFile()->GetCurrentSlot());
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);
        float gain = 0, x = 0, y = 0, z = 0;
        alGetSourcef(source, AL_GAIN, &gain);
        // A positional sound plays its one source at the full volume, without the halving used for
        // music at pan 0.
        EXPECT_EQ(gain, 1.0f);
        alGetSource3f(source, AL_POSITION, &x, &y, &z);
        EXPECT_EQ(x, 3.0f);
        EXPECT_TRUE(handlers[0]->received.empty());
        // The name is made a std::string so that the text is compared and not two pointers. B's
        // handler hears one event in the "ended" case and none in the others.
        EXPECT_EQ(handlers[1]->received.size(), std::string(c.name) == "ended" ? 1u : 0u);
    }
}
