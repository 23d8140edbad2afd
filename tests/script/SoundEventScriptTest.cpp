// A Sound's "OnSoundEnd" reaching a real Python script component, and a handler that releases the
// sound's file and cache while the sound's own update is still on the stack.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>

#include "Object/Sound/Sound.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundFile.h"
#include "Resource/SoundTestSupport.h"
#include "ScriptTestSupport.h"
#include "foundation/InstanceArray.h"
#include "foundation/RuntimeContext.h"
#include "render/Context.h"

namespace {

// Records each event with the delete switch as the script saw it; when sound_release_id names a
// Sound, empties its cache and points it at another file from inside the handler.
const char kSoundEndScript[] =
    "import EngineComponentBase\n"
    "sound_events = []\n"
    "sound_release_id = 0\n"
    "class SoundEnd:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        pass\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        sound_events.append('%s %d %s %s' % (name, value, a, b))\n"
    "        if sound_release_id != 0:\n"
    "            EngineComponentBase.SetProperty(sound_release_id, 'Sound', -1, 'SoundCacheSize', 0, 0)\n"
    "            EngineComponentBase.SetProperty(sound_release_id, 'Sound', -1, 'SoundFilePath', 0,\n"
    "                                            '$project/b.wav')\n";

class SoundEventScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptTest::EnsurePython();
        Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            Tovra::Script::ScriptComponent::ClassName(), &Tovra::Script::ScriptComponent::Create,
            &Tovra::Script::ScriptComponent::IsKindOfClass, Tovra::BasicType::InternString("Script"));
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        for (const char* name : {"a.wav", "b.wav"})
            SoundTest::WriteFile(
                project.Folder() + "/" + name,
                SoundTest::MakeWav(1, 8000, 16, SoundTest::Pcm16(SoundTest::Sine(440, 8000, 4000))));
        project.Write("SoundEnd.py", kSoundEndScript);
        scene.reset(new ScriptTest::ScriptScene);
        ASSERT_NE(scene->component, nullptr);
        ScriptTest::ScriptScene::SetScript(scene->component, "SoundEnd.py");
        scene->component->OnLoaded();
        sound = new Tovra::Scene::Sound;
        Tovra::FileIO::Path path;
        path.SetText("$project/a.wav");
        sound->soundProperty.soundFilePath.value = path;
        scene->Child()->AddComponent(sound);
        sound->soundProperty.eventHandler.id = scene->component->GetId();
        sound->soundProperty.eventHandler.changed.Invoke(&sound->soundProperty.eventHandler);
    }
    void TearDown() override {
        scene.reset();
        Tovra::Context::Context::DestroyAll();
        EXPECT_FALSE(Tovra::Resource::SoundDeviceAL::IsOpen());
    }
    // Plays, then ends the playback at the device as its end would, and runs the frame's update.
    void PlayToTheEnd() {
        ASSERT_TRUE(sound->RunCommand("Play"));
        Tovra::Resource::SoundFile* file = sound->GetSoundFile();
        ASSERT_NE(file, nullptr);
        alSourceStop(file->GetSource(file->GetCurrentSlot()));
        scene->world->Update();
    }
    ScriptTest::ScratchProject project;
    std::unique_ptr<ScriptTest::ScriptScene> scene;
    Tovra::Scene::Sound* sound = nullptr;
};

}  // namespace

TEST_F(SoundEventScriptTest, TheScriptComponentIsTheTargetAndItsPythonHandlerGetsOnSoundEnd) {
    ASSERT_EQ(sound->soundProperty.GetEventTarget(), scene->component);
    Tovra::Script::PythonGlue::RunCode("sound_events = []\n");
    scene->world->Update();  // finds the group
    PlayToTheEnd();
    EXPECT_EQ(ScriptTest::PyText("sound_events"), "['OnSoundEnd 0 0.0,0.0,0.0,0.0 0.0,0.0,0.0,0.0']");
    scene->world->Update();
    EXPECT_EQ(ScriptTest::PyText("len(sound_events)"), "1") << "one report per end";
    EXPECT_TRUE(Tovra::DataCollection::ImmediateDelete);
}

// Components and resources are deleted at once even during a script call; the sound's update
// touches nothing of its file after the event, so the release inside the handler is safe (ASan).
TEST_F(SoundEventScriptTest, AHandlerThatReleasesTheFileAndTheCacheLeavesTheUpdateSound) {
    sound->soundProperty.soundCacheSize.value = 2;
    Tovra::Script::PythonGlue::RunCode("sound_events = []\n");
    Tovra::Script::PythonGlue::RunCode(
        ("sound_release_id = " + std::to_string(sound->GetId()) + "\n").c_str());
    scene->world->Update();
    PlayToTheEnd();
    Tovra::Script::PythonGlue::RunCode("sound_release_id = 0\n");
    EXPECT_EQ(ScriptTest::PyText("len(sound_events)"), "1");
    EXPECT_TRUE(sound->soundProperty.cache.empty());
    EXPECT_EQ(sound->GetSoundFile(), nullptr) << "the file was released by the handler";
    EXPECT_STREQ(sound->soundProperty.soundFilePath.value.GetRelative().GetText(), "b.wav");
    scene->world->Update();
    ASSERT_TRUE(sound->RunCommand("Play"));
    ASSERT_NE(sound->GetSoundFile(), nullptr) << "the next Play loads the new file";
}
