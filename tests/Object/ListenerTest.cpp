/*
 * Changes listener properties and reads the outcome back from OpenAL's own listener state, so the
 * property events, the world update and the sound device are checked together. Enabling a listener
 * places it at once, and later moves of its group reach the device through the world's Update. The
 * device is shared by the whole process, so each scene test has to leave it closed and without
 * listeners. The last tests need no scene: they cover the distance model's values and the saved
 * record.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <memory>
#include <string>

#include "Component/TypeEnumerator.h"
#include "Object/Sound/Listener.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Scene/WorldTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Resource::SoundDeviceAL;
using Scene::Listener;

namespace {

// Writing a value raises nothing by itself, so the event is invoked by hand. The second parameter
// takes its type from the property, which lets a plain literal convert to it.
template <class V>
void ChangeListenerValue(V& value, decltype(V::value) to) {
    value.value = to;
    value.changed.Invoke(&value);
}

struct Facing {
    float f[3];
    float u[3];
};

Facing ReadFacing() {
    // OpenAL gives the orientation as six floats, the facing direction first and then the up
    // direction.
    float o[6] = {0, 0, 0, 0, 0, 0};
    alGetListenerfv(AL_ORIENTATION, o);
    return {{o[0], o[1], o[2]}, {o[3], o[4], o[5]}};
}

// A World scene whose listeners stand in containers of their own.
class ListenerTest : public ::testing::Test {
protected:
    // The scene must go before the checks, since its listeners stay registered with the device for
    // as long as they live.
    void TearDown() override {
        scene.reset();
        EXPECT_EQ(SoundDeviceAL::Instance().GetListenerCount(), 0);
        EXPECT_FALSE(SoundDeviceAL::IsOpen());
    }
    Listener* AddListener() {
        Listener* listener = new Listener;
        scene->Child()->AddComponent(listener);
        return listener;
    }
    // A marker pose at the device, to see whether anything set another.
    static void MarkPose() {
        // No test places a listener at -7 or sets gain 0.75, so reading these values back proves
        // that nothing wrote to the device in between.
        alListener3f(AL_POSITION, -7.0f, -7.0f, -7.0f);
        const float o[6] = {0, 0, 1, 0, 1, 0};
        alListenerfv(AL_ORIENTATION, o);
        alListenerf(AL_GAIN, 0.75f);
    }
    std::unique_ptr<WorldTest::WorldScene> scene{new WorldTest::WorldScene};
};

}  // namespace

TEST_F(ListenerTest, DisabledListenerSetsNothing) {
    Listener* listener = AddListener();
    // The device is open already, though no listener is enabled yet.
    ASSERT_TRUE(SoundDeviceAL::IsOpen());
    WorldTest::Place(listener->owner, 1, 2, 3);
    MarkPose();
    scene->world->Update();
    scene->world->Update();
    float x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, -7.0f);
    ChangeListenerValue(listener->listenerProperty.gain, 0.25f);
    float gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.75f) << "a disabled listener's gain has no effect at the device";
    EXPECT_EQ(SoundDeviceAL::Instance().GetActiveListener(), nullptr);

    // Enabled, it is placed at once, before any update: a sound started next hears it there.
    ChangeListenerValue(listener->listenerProperty.enable, true);
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, -3.0f) << "OpenAL is right-handed: z flips";
}

// An ear that arrives under an object that is off follows nothing until that object is on.
TEST_F(ListenerTest, AnEarUnderAnObjectThatIsOffFollowsItsGroupOnlyOnceTheObjectIsOn) {
    WorldTest::Container* parent = scene->Child();
    // Switching off the parent has to hold back the ear below it, even though the ear's own enable
    // value is set to true afterwards.
    parent->SetEnabledValue(false);
    Listener* listener = new Listener;
    scene->Child(parent)->AddComponent(listener);
    ChangeListenerValue(listener->listenerProperty.enable, true);
    WorldTest::Place(listener->owner, 1, 2, 3);
    // The marker comes after enabling and placing, so it overwrites whatever those did at the
    // device, and only the update that follows could move the position.
    MarkPose();
    scene->world->Update();
    float x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, -7.0f);
    parent->SetEnabledValue(true);
    scene->world->Update();
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(ListenerTest, FacingTurnsWithTheGroupWhereverItStands) {
    Listener* listener = AddListener();
    ChangeListenerValue(listener->listenerProperty.enable, true);
    // A turn by an angle about y has the quaternion (0, sin(angle / 2), 0, cos(angle / 2)). For 90
    // degrees both parts are the square root of 0.5.
    const float s = std::sqrt(0.5f);
    // A facing taken from a transformed point instead of a direction would change with the
    // position, so the same turn is tried at the origin and far away, as at (-300, -600, 300).
    for (const float at : {0.0f, 25.0f, -300.0f}) {
        WorldTest::Place(listener->owner, at, 2.0f * at, -at);
        // The round before left the group turned, so it starts again from no rotation.
        WorldTest::GroupOf(listener->owner)->SetLocalRotation(0, 0, 0, 1);
        scene->world->Update();
        const Facing before = ReadFacing();
        WorldTest::GroupOf(listener->owner)->SetLocalRotation(0, s, 0, s);  // 90 degrees about y
        scene->world->Update();
        const Facing after = ReadFacing();
        const float dot = before.f[0] * after.f[0] + before.f[1] * after.f[1] + before.f[2] * after.f[2];
        EXPECT_NEAR(dot, 0.0f, 1e-5) << at;
        // For a level unit vector this sum is 1 only along the x or z axis, so an unturned group
        // has to face straight along an axis.
        EXPECT_NEAR(std::abs(before.f[0]) + std::abs(before.f[2]), 1.0f, 1e-5) << "level facing";
        EXPECT_NEAR(after.f[1], 0.0f, 1e-5);
        EXPECT_NEAR(after.u[1], 1.0f, 1e-5) << "the up axis stays vertical";
        // A quarter turn about the vertical: the two facings span the horizontal plane.
        const float crossY = before.f[2] * after.f[0] - before.f[0] * after.f[2];
        // A zero vector would pass the dot product check, but not this one. The absolute value
        // leaves open to which side the facing turned.
        EXPECT_NEAR(std::abs(crossY), 1.0f, 1e-5) << at;
    }
}

TEST_F(ListenerTest, SettingsOfAnEnabledListenerApplyAtTheDevice) {
    Listener* first = AddListener();
    Listener* second = AddListener();
    ChangeListenerValue(first->listenerProperty.enable, true);
    EXPECT_EQ(SoundDeviceAL::Instance().GetActiveListener(), first);
    ChangeListenerValue(first->listenerProperty.gain, 0.4f);
    float gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.4f);
    ChangeListenerValue(first->listenerProperty.distanceModel, 4);  // "Linear (Clamped)"
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
    // Enabling the second turns the first off.
    ChangeListenerValue(second->listenerProperty.enable, true);
    EXPECT_FALSE(first->listenerProperty.enable.value);
    // The second listener brings its own settings along: its default model 2, the clamped inverse
    // one, replaces the linear model the first had set.
    EXPECT_EQ(SoundDeviceAL::Instance().GetActiveListener(), second);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
}

TEST(ListenerValueTest, DistanceModelNamesAndDefaults) {
    Scene::TypeDistanceModel model;
    EXPECT_EQ(model.GetTypeId(), 1038);
    EXPECT_EQ(model.value, 2);
    EXPECT_TRUE(model.IsKindOf(1));
    // The position of a name is the stored value, so reordering the names would change what saved
    // numbers mean. The default 2 reads "Inverse (Clamped)".
    const char* names[] = {"None",     "Inverse",           "Inverse (Clamped)", "Linear", "Linear (Clamped)",
                           "Exponent", "Exponent (Clamped)"};
    for (int i = 0; i < 7; ++i) {
        BasicType::String text;
        model.EnumeratorText(i, text);
        EXPECT_STREQ(text.GetText(), names[i]);
    }
    // The factory's object belongs to the caller, and it must start with the same default as one
    // made directly.
    std::unique_ptr<Component::TypeBase> made(Component::TypeBase::CreateByTypeId(1038));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Scene::TypeDistanceModel*>(made.get())->value, 2);
}

TEST(ListenerRecordTest, SavedSettingsComeBack) {
    FileIO::MemFile memory;
    {
        Listener saved;
        saved.listenerProperty.enable.value = true;
        saved.listenerProperty.gain.value = 0.5f;
        saved.listenerProperty.distanceModel.value = 5;
        FileIO::Archive writer(&memory);
        ASSERT_TRUE(saved.Save(writer));
    }
    // The position after saving is the record's length. Loading must stop at exactly the same
    // place, or whatever follows in a larger file would be read from the wrong offset.
    const int64_t length = memory.Tell();
    memory.Rewind();
    {
        Listener loaded;
        FileIO::Archive reader(&memory);
        ASSERT_TRUE(loaded.Load(reader));
        EXPECT_EQ(length, memory.Tell());
        EXPECT_TRUE(loaded.listenerProperty.enable.value);
        EXPECT_EQ(loaded.listenerProperty.gain.value, 0.5f);
        EXPECT_EQ(loaded.listenerProperty.distanceModel.value, 5);
    }
    FileIO::MemFile newer;
    // Low byte first, these two bytes are version 2. Load has to refuse it, and the error text has
    // to name the class.
    const uint8_t record[] = {2, 0};
    newer.Write(record, 2);
    newer.Rewind();
    FileIO::Archive ar(&newer);
    Listener refused;
    EXPECT_FALSE(refused.Load(ar));
    EXPECT_NE(std::string(ar.GetErrorText().GetText()).find("Object\\Sound\\Listener"), std::string::npos);
}
