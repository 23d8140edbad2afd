// The Animation component on a World with a clock that moves only when the test says so: loops,
// the end event, the idle animation, playing backwards, Play/Stop/SetTime, target look-up, and
// what a scene saved with the component does after loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/MessageDelivery.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Scene/WorldTestSupport.h"
#include "app/RegisterEngine.h"
#include "foundation/SystemTime.h"
#include "render/Context.h"
#include "support/RecordBytes.h"

namespace animation_component_test {

using Tovra::Animation::Animation;
using Tovra::Animation::AnimationLayer;
using Tovra::Animation::AnimationLayerKind;
using Tovra::Animation::AnimationRoot;
using Tovra::Animation::CurveKey;
using Tovra::FileIO::Path;
using Tovra::Math3D::Color;
using Tovra::Math3D::Vector3;

// Milliseconds that move only when the test says so.
class AnimationStepCounter : public Tovra::Time::SystemCounter {
public:
    // A frequency of 1000 ticks per second makes one tick a millisecond, so ReadCounter and
    // ReadMilliseconds can hand out the same number and the two readings agree.
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    // The tests work with differences, not with this start value: Frame(250) moves it from 50000
    // to 50250, a step of 0.25 seconds.
    int64_t counter = 50000;
};

// Stands in for the script component: answers to "ScriptComponent", records its events and may
// play the animation again from its end handler.
class AnimationEndRecorder : public Tovra::Component::ContainerComponent {
public:
    // The recorder is not added to a container. The tests copy this id into an animation's event
    // handler, and the look-up by id is what reaches the recorder.
    AnimationEndRecorder() { AssignNewId(); }
    bool IsKindOf(Tovra::BasicType::InternString className) const override {
        return className == Tovra::BasicType::InternString("ScriptComponent") ||
               ContainerComponent::IsKindOf(className);
    }
    // Name and length are noted before the handler acts, so the record is complete even when
    // replay or clear calls back into the animation that is sending the event.
    int32_t OnMessage(const char* name, const uint8_t*, int32_t length) override {
        received.push_back(name);
        lengths.push_back(length);
        // One shot: the pointer is taken and cleared before Play, so the next end event is
        // recorded but starts nothing. Otherwise each later end would start a new play.
        if (replay) {
            Animation* again = replay;
            replay = nullptr;
            again->Play();
        }
        if (clear) {
            // Without a file the animation leaves the World's update list, in the middle of it.
            Animation* cleared = clear;
            clear = nullptr;
            cleared->SetActiveAnimation(Path());
        }
        return 0;
    }
    std::vector<std::string> received;
    std::vector<int32_t> lengths;
    Animation* replay = nullptr;
    Animation* clear = nullptr;
};

// Position x goes from 0 to 10 * length over the length.
void AddRamp(AnimationRoot& root, int32_t kind, float length, float scale = 10.0f) {
    AnimationLayer<Vector3>* layer = new AnimationLayer<Vector3>(kind);
    // A default key stands at time 0 with a zero value, which is the start of the ramp. The same
    // variable then becomes the end key.
    CurveKey<Vector3> key;
    layer->curve.keys.Add(key);
    key.time = length;
    // The end value grows with the length, so x changes by scale each second whatever the length:
    // length 2 and scale -1 end at -2, and half a second in x is -0.5.
    key.value = Vector3(scale * length, 0, 0);
    layer->curve.keys.Add(key);
    root.layers.Add(layer);
}

// Saves the root under the project alias and returns the path for SetActiveAnimation. A failed
// save is reported with EXPECT, since a gtest ASSERT cannot be used in a function that returns a
// value, so the path comes back either way.
Path WriteAnimation(const char* name, AnimationRoot& root) {
    Path path;
    path.SetText((std::string("$project/") + name).c_str());
    EXPECT_TRUE(root.SaveToPath(path)) << name;
    return path;
}

// With the default length of 1, x is ten times the animation time. A loop count of 0 means
// endless; 1 or more is the number of plays before the end.
Path WriteRamp(const char* name, int32_t loops, float length = 1.0f) {
    AnimationRoot root;
    root.loopCount = loops;
    AddRamp(root, AnimationLayerKind::Position, length);
    return WriteAnimation(name, root);
}

class AnimationComponentTest : public ::testing::Test {
protected:
    // The step counter goes in first, so that what is built afterwards reads it. The context is
    // created before the engine types and the animation loader are registered, and the scene comes
    // last because it builds on them.
    void SetUp() override {
        Tovra::Time::SystemTime::SetCounter(&counter);
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        Tovra::Tool::RegisterEngine();
        Tovra::Animation::AnimationResourceLoader::Install();
        MakeScene();
    }
    // The scene is destroyed while the context still exists. The counter is a member of the
    // fixture and dies with it, so the clock has to let go of it here or it would keep a dangling
    // pointer.
    void TearDown() override {
        scene.reset();
        Tovra::Context::Context::DestroyAll();
        Tovra::Time::SystemTime::SetCounter(nullptr);
    }
    void MakeScene() {
        scene.reset(new WorldTest::WorldScene);
        object = scene->Child();
        group = WorldTest::GroupOf(object);
    }
    // The component joins the object before it gets its file. A null file leaves it without one,
    // for tests that set the file later or not at all. The object holds the component, so callers
    // must not delete the returned pointer.
    Animation* AddAnimation(const Path* file) {
        Animation* animation = new Animation;
        object->AddComponent(animation);
        if (file) {
            EXPECT_TRUE(animation->SetActiveAnimation(*file));
        }
        return animation;
    }
    // One call is one World update. The clock moves before Update, otherwise the step would show
    // up a frame late.
    void Frame(int milliseconds) {
        counter.counter += milliseconds;
        scene->world->Update();
    }
    float X() const { return group->transform.position.value.x; }

    AnimationStepCounter counter;
    std::unique_ptr<WorldTest::WorldScene> scene;
    // Both pointers lead into the current scene and dangle once it is gone, so MakeScene and
    // LoadScene set them again after replacing it.
    WorldTest::Container* object = nullptr;
    WorldTest::TransformGroup* group = nullptr;
};

// Six steps of 250 ms add up to 1.5 seconds. On a length of 1 that wraps to 0.5, where the ramp
// gives x = 5.
TEST_F(AnimationComponentTest, EndlessLoopWrapsAndNeverEnds) {
    const Path file = WriteRamp("endless.cani", 0);
    Animation* animation = AddAnimation(&file);
    AnimationEndRecorder script;
    // Assigning the id is a plain field write. Invoking the change list is what makes the property
    // look up its target, so the two lines belong together.
    animation->property.eventHandler.id = script.GetId();
    animation->property.eventHandler.changed.Invoke(&animation->property.eventHandler);
    ASSERT_EQ(animation->property.GetEventTarget(), &script);
    EXPECT_TRUE(animation->IsLoop());
    animation->Play();
    for (int i = 0; i < 6; ++i)
        Frame(250);
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_TRUE(script.received.empty());
}

// Under an object that is off the animation stands still, whether it arrived there or the object
// went off later; it plays once the object is on again.
TEST_F(AnimationComponentTest, UnderAnObjectThatIsOffTheAnimationStandsStill) {
    const Path file = WriteRamp("hidden.cani", 0);
    WorldTest::Container* parent = scene->Child();
    // The parent is off before the child and its animation exist, which covers arriving under a
    // hidden object. Switching it off again at the end covers the other case.
    parent->SetEnabledValue(false);
    object = scene->Child(parent);
    group = WorldTest::GroupOf(object);
    Animation* animation = AddAnimation(&file);
    animation->Play();
    Frame(250);
    Frame(250);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    parent->SetEnabledValue(true);
    Frame(250);
    // The exact time after the first visible frame is left open. The test asks that x has moved,
    // then uses this value to show that it stays put.
    const float shown = X();
    EXPECT_GT(shown, 0.0f);
    parent->SetEnabledValue(false);
    Frame(250);
    EXPECT_FLOAT_EQ(X(), shown);
}

// The end handler clears the animation's file: it leaves the update list while the World walks it,
// and every other member still gets one update in that frame, the ones after it in the list too.
// The list keeps the order the animations were made in: the one that ends is the first of five, so
// the other four come after it.
TEST_F(AnimationComponentTest, AnEndHandlerClearingTheFileSkipsNoOtherUpdate) {
    const Path once = WriteRamp("cleared.cani", 1);
    // Ten seconds long, so the other four reach 1.2 and 1.8 without wrapping and their times equal
    // the time passed.
    const Path endless = WriteRamp("long.cani", 0, 10.0f);
    std::vector<Animation*> animations;
    for (int i = 0; i < 5; ++i) {
        // AddAnimation works on the object member, so moving it on gives each of the five
        // animations an object of its own.
        object = scene->Child();
        animations.push_back(AddAnimation(nullptr));
    }
    Animation* ending = animations[0];
    AnimationEndRecorder script;
    script.clear = ending;
    ASSERT_TRUE(ending->SetActiveAnimation(once));
    ending->property.eventHandler.id = script.GetId();
    ending->property.eventHandler.changed.Invoke(&ending->property.eventHandler);
    for (Animation* animation : animations) {
        if (animation != ending) {
            ASSERT_TRUE(animation->SetActiveAnimation(endless));
        }
        animation->Play();
    }
    Frame(600);
    Frame(600);  // 1.2: the first play ends, the handler clears the file
    EXPECT_EQ(script.received, std::vector<std::string>{"OnAnimationEnd"});
    EXPECT_EQ(ending->updateMember.membership, nullptr);
    // An animation whose update was dropped when the list shrank would still stand at 0.6 here.
    for (size_t i = 1; i < animations.size(); ++i)
        EXPECT_NEAR(animations[i]->GetTime(), 1.2f, 1e-4f) << i;
    // One more frame shows that the list still reaches the other four after the removal: 1.2 plus
    // 0.6 is 1.8.
    Frame(600);
    for (size_t i = 1; i < animations.size(); ++i)
        EXPECT_NEAR(animations[i]->GetTime(), 1.8f, 1e-4f) << i;
}

// Steps of 0.6 on a length of 1 give 0.6, then 1.2, which wraps to 0.2 and uses up one play, then
// 0.8, then 1.4, which uses up the second. At that end the time is set to the length instead of
// wrapping to 0.4, so the last pose is held.
TEST_F(AnimationComponentTest, TwoPlaysThenTheEndEventOnceAndTheLastPose) {
    const Path file = WriteRamp("twice.cani", 2);
    Animation* animation = AddAnimation(&file);
    AnimationEndRecorder script;
    animation->property.eventHandler.id = script.GetId();
    animation->property.eventHandler.changed.Invoke(&animation->property.eventHandler);
    EXPECT_FALSE(animation->IsLoop());
    animation->Play();
    EXPECT_EQ(animation->GetLoopsLeft(), 2);
    Frame(600);
    Frame(600);  // 1.2: the first play ends
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_NEAR(animation->GetTime(), 0.2f, 1e-5f);
    Frame(600);
    EXPECT_TRUE(script.received.empty());
    Frame(600);  // 1.4: the second play ends
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(script.received, std::vector<std::string>{"OnAnimationEnd"});
    EXPECT_EQ(script.lengths[0], 36);
    EXPECT_EQ(animation->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    // A frame after the end must neither send the event again nor move the time.
    Frame(600);
    EXPECT_EQ(script.received.size(), 1u);
    EXPECT_EQ(animation->GetTime(), 1.0f);
}

TEST_F(AnimationComponentTest, IdleAnimationTakesOverWithoutAnEvent) {
    const Path file = WriteRamp("first.cani", 2);
    AnimationRoot idleRoot;
    idleRoot.loopCount = 5;
    // This ramp runs down by 1 per second over 2 seconds, so direction and length tell it apart
    // from the first file, which climbs by 10.
    AddRamp(idleRoot, AnimationLayerKind::Position, 2.0f, -1.0f);
    const Path idle = WriteAnimation("idle.cani", idleRoot);
    Animation* animation = AddAnimation(&file);
    EXPECT_TRUE(animation->SetIdleAnimation(idle));
    AnimationEndRecorder script;
    animation->property.eventHandler.id = script.GetId();
    animation->property.eventHandler.changed.Invoke(&animation->property.eventHandler);
    animation->Play();
    // Four steps make 2.4 seconds, so the second play of the first file ends in the last of them.
    // The 0.4 left over is dropped: the idle animation starts at 0, with its own length and its
    // own loop count.
    for (int i = 0; i < 4; ++i)
        Frame(600);
    EXPECT_TRUE(script.received.empty());
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_STREQ(animation->GetActiveAnimation().ToAliasText().GetText(), "$project/idle.cani");
    EXPECT_EQ(animation->GetTime(), 0.0f);
    EXPECT_EQ(animation->GetAnimationLength(), 2.0f);
    EXPECT_EQ(animation->GetLoopsLeft(), 5);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "the idle animation's pose at 0";
    Frame(500);
    EXPECT_FLOAT_EQ(X(), -0.5f);
}

TEST_F(AnimationComponentTest, NegativeSpeedPlaysBackwardsForEver) {
    const Path file = WriteRamp("back.cani", 1);
    Animation* animation = AddAnimation(&file);
    animation->SetPlaySpeed(-1.0f);
    EXPECT_EQ(animation->GetPlaySpeed(), -1.0f);
    animation->Play();
    // Going back 0.25 from 0 gives -0.25, which wraps to 0.75, so x is 7.5.
    Frame(250);
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.75f);
    EXPECT_FLOAT_EQ(X(), 7.5f);
    // Six more seconds pass the start of the file several times. Its loop count is 1, yet playing
    // backwards does not use it up, so the animation keeps playing. The time is checked against
    // its range because rounding adds up over the steps.
    for (int i = 0; i < 20; ++i)
        Frame(300);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_GE(animation->GetTime(), 0.0f);
    EXPECT_LE(animation->GetTime(), 1.0f);
}

TEST_F(AnimationComponentTest, PlayStopAndSetTime) {
    const Path file = WriteRamp("ramp.cani", 1);
    Animation* animation = AddAnimation(&file);
    // Play continues from where the time stands...
    animation->SetTime(0.5f);
    // SetTime shows the pose at once, without a frame: 10 times 0.5 is 5.
    EXPECT_FLOAT_EQ(X(), 5.0f);
    animation->Play();
    EXPECT_EQ(animation->GetTime(), 0.5f);
    Frame(700);  // ends at 1.2
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(animation->GetTime(), 1.0f);
    // ...and restarts at the length.
    animation->Play();
    // Play itself resets the time and shows the first pose; no frame has passed since the end.
    EXPECT_EQ(animation->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Frame(500);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    // Stop keeps the pose; the next Play shows the pose at 0 at once.
    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying());
    // Time and pose part here: the time is back at 0 while x still shows the pose of 0.5.
    EXPECT_EQ(animation->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    Frame(500);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    animation->Play();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // AnimationTime through its change list: beyond the length wraps, negative stays.
    Tovra::Component::TypeFloat& time = animation->property.animationTime;
    // Two whole lengths come off 2.5, which leaves 0.5. A time of -0.5 is kept as it is, and
    // before the first key the curve gives that key's value, so x becomes 0.
    time.value = 2.5f;
    time.changed.Invoke(&time);
    EXPECT_FLOAT_EQ(time.value, 0.5f);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    time.value = -0.5f;
    time.changed.Invoke(&time);
    EXPECT_FLOAT_EQ(time.value, -0.5f);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "the first key's value";
    // Pause keeps time and pose.
    animation->SetTime(0.25f);
    animation->Pause();
    // Were it still playing, this frame would move the time to 0.55.
    Frame(300);
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.25f);
}

TEST_F(AnimationComponentTest, MissingTargetsAreSkippedAndSameKindLayersApplyInOrder) {
    AnimationRoot root;
    // The layer without a target comes first, so passing over it must not keep the later layers
    // from being applied.
    AnimationLayer<Color>* tint = new AnimationLayer<Color>(AnimationLayerKind::Tint);
    CurveKey<Color> red;
    red.value = Color(1, 0, 0, 1);
    tint->curve.keys.Add(red);
    root.layers.Add(tint);  // no light or mesh in the container
    AddRamp(root, AnimationLayerKind::Position, 1.0f, 10.0f);
    // At 0.5 the first Position ramp gives 5 and this one 10. Both write the same x, and the later
    // write stays.
    AddRamp(root, AnimationLayerKind::Position, 1.0f, 20.0f);
    AddRamp(root, AnimationLayerKind::Scale, 1.0f, 2.0f);
    const Path file = WriteAnimation("layers.cani", root);
    Animation* animation = AddAnimation(&file);
    animation->SetTime(0.5f);
    EXPECT_FLOAT_EQ(X(), 10.0f) << "the second Position layer wins";
    EXPECT_FLOAT_EQ(group->transform.scale.value.x, 1.0f);
}

TEST_F(AnimationComponentTest, WithoutAFileNothingPlays) {
    Animation* animation = AddAnimation(nullptr);
    Path missing;
    missing.SetText("$project/missing.cani");
    // A file that cannot be loaded makes both setters return false. Play then has nothing to run:
    // it leaves the component stopped, with a length of 0.
    EXPECT_FALSE(animation->SetActiveAnimation(missing));
    EXPECT_FALSE(animation->SetIdleAnimation(missing));
    animation->Play();
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FALSE(animation->IsLoop());
    EXPECT_EQ(animation->GetAnimationLength(), 0.0f);
    Frame(100);
    EXPECT_FALSE(animation->Update());
}

// The play ends at 1.2 and the handler calls Play from inside that update. When the frame is over
// the time still stands at the length, so the next 100 ms step runs past it and ends the play
// again. By then replay is null, so the animation stays stopped.
TEST_F(AnimationComponentTest, ScriptPlayingFromTheEndHandlerEndsAgainNextFrame) {
    const Path file = WriteRamp("once.cani", 1);
    Animation* animation = AddAnimation(&file);
    AnimationEndRecorder script;
    script.replay = animation;
    animation->property.eventHandler.id = script.GetId();
    animation->property.eventHandler.changed.Invoke(&animation->property.eventHandler);
    animation->Play();
    Frame(600);
    Frame(600);
    EXPECT_EQ(script.received.size(), 1u);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(animation->GetTime(), 1.0f) << "the ending frame still shows the last pose";
    EXPECT_FLOAT_EQ(X(), 10.0f);
    Frame(100);
    EXPECT_EQ(script.received.size(), 2u);
    EXPECT_FALSE(animation->IsPlaying());
}

// The first argument is the pointer given to Add, here the address of the test's own counter.
bool CountAnimationNotice(void* count, Animation*) {
    ++*static_cast<int*>(count);
    return true;
}

TEST_F(AnimationComponentTest, ObserversHearEachTimeStepUnlessTheListIsOff) {
    const Path file = WriteRamp("observed.cani", 0);
    Animation* animation = AddAnimation(&file);
    int notices = 0;
    // The list does not belong to this test's animation, and it holds the address of a local
    // variable. It therefore has to be switched on again and the entry removed before the test
    // returns.
    Tovra::Animation::AnimationCallbacks().Add(&notices, &CountAnimationNotice);
    animation->Play();
    // Play notifies once by itself. The two frames that follow bring the count to 3, and the frame
    // with the list off goes to missedCount instead.
    EXPECT_EQ(notices, 1);
    Frame(100);
    Frame(100);
    EXPECT_EQ(notices, 3);
    Tovra::Animation::AnimationCallbacks().enabled = false;
    Frame(100);
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(Tovra::Animation::AnimationCallbacks().missedCount, 1);
    Tovra::Animation::AnimationCallbacks().enabled = true;
    Tovra::Animation::AnimationCallbacks().Remove(&notices);
    // Deleting the component tells its removal list first.
    int removals = 0;
    animation->destroyedCallbacks.Add(&removals, [](void* count, Tovra::Component::ContainerComponent*) {
        ++*static_cast<int*>(count);
        return true;
    });
    // Removal goes by index, so the component's place is looked up first. After this loop the
    // animation pointer must not be used.
    for (int i = 0; i < object->GetComponentCount(); ++i) {
        if (object->GetComponent(i) == animation)
            object->RemoveComponentAt(i);
    }
    EXPECT_EQ(removals, 1);
}

// A saved scene: start flags, the stored time and the event target after loading.
class AnimationSceneLoadTest : public AnimationComponentTest {
protected:
    FbxTest::Bytes SaveScene() { return FbxTest::Save(*scene->root); }
    Animation* LoadScene(const FbxTest::Bytes& bytes, bool editor) {
        // The flag is global. It has to hold the wanted value while the scene loads, and it is put
        // back afterwards so that later cases do not inherit it.
        const bool saved = Tovra::Scene::EditorMode;
        Tovra::Scene::EditorMode = editor;
        // The old scene goes before the new one is built; reset with a new object alone would
        // construct the second while the first still exists.
        scene.reset();
        scene.reset(new WorldTest::WorldScene);
        // The child list is emptied so that child 0 after loading is the saved object.
        scene->root->RemoveAllChildren();
        // The loaded World replaces the scene's own and copies the editor flag.
        EXPECT_TRUE(FbxTest::Load(*scene->root, bytes));
        Tovra::Scene::EditorMode = saved;
        scene->rootGroup = WorldTest::GroupOf(scene->root.get());
        // The World made with the scene has been replaced, so Frame needs the loaded one. If the
        // slot holds something else the cast gives null, and the caller's ASSERT_NE stops the
        // test.
        scene->world = dynamic_cast<WorldTest::World*>(scene->root->GetComponentBySlot(1));
        if (!scene->world)
            return nullptr;
        EXPECT_EQ(scene->world->editMode, editor);
        if (scene->root->GetChildCount() < 1)
            return nullptr;
        object = scene->root->GetChild(0);
        group = WorldTest::GroupOf(object);
        return static_cast<Animation*>(object->FindComponent(Tovra::BasicType::InternString("Animation"), 0));
    }
};

TEST_F(AnimationSceneLoadTest, RecordSavesAndReloads) {
    const Path file = WriteRamp("saved.cani", 0);
    Animation* animation = AddAnimation(&file);
    animation->SetTime(0.75f);
    animation->SetPlaySpeed(2.0f);
    const FbxTest::Bytes bytes = SaveScene();
    Animation* loaded = LoadScene(bytes, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetActiveAnimation().ToAliasText().GetText(), "$project/saved.cani");
    EXPECT_EQ(loaded->GetPlaySpeed(), 2.0f);
    EXPECT_FALSE(loaded->IsPlaying());
    // Delivering the messages runs the post-load step, after which the stored time and its pose
    // are checked: 0.75 gives x = 7.5.
    Tovra::Component::MessageDelivery::Instance().Deliver();
    EXPECT_FLOAT_EQ(loaded->GetTime(), 0.75f);
    EXPECT_FLOAT_EQ(X(), 7.5f);
    // A newer record is refused.
    Animation fresh;
    FbxTest::Bytes record = FbxTest::Save(fresh);
    // These are the last fields of the record, starting with its version. The size alone is used:
    // counted back from the end it gives the offset of the version, which is then changed from 2
    // to 3.
    const FbxTest::Bytes tail =
        FbxTest::Record().I32(2).Text("$project/").Text("$project/").F32(1).U8(0).F32(0).data;
    // Without this check a shorter record would make the unsigned subtraction below wrap round to
    // a huge offset.
    ASSERT_GE(record.size(), tail.size());
    FbxTest::SetI32(record, record.size() - tail.size(), 3);
    Animation newer;
    std::string error;
    EXPECT_FALSE(FbxTest::Load(newer, record, &error));
    EXPECT_NE(error.find("Version 3(current 2)"), std::string::npos) << error;
}

TEST_F(AnimationSceneLoadTest, StartFlagsAfterLoading) {
    // The two flags act at different moments. A saved play state counts as soon as the scene is
    // loaded, in the editor too. The start flag waits for message delivery and has no effect in
    // the editor.
    const struct {
        bool startPlay;
        bool playSaved;
        bool editor;
        bool playsAfterLoad;
        bool playsNextFrame;
    } cases[] = {
        {true, false, false, false, true},   {true, false, true, false, false},
        {false, true, false, true, true},    {false, true, true, true, true},
        {false, false, false, false, false},
    };
    const Path file = WriteRamp("start.cani", 0);
    for (const auto& c : cases) {
        // LoadScene has replaced the previous scene, so each case builds and saves a fresh one.
        MakeScene();
        Animation* animation = AddAnimation(&file);
        animation->property.isStartPlay.value = c.startPlay;
        animation->property.animationPlay.value = c.playSaved;
        const FbxTest::Bytes bytes = SaveScene();
        Animation* loaded = LoadScene(bytes, c.editor);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->IsPlaying(), c.playsAfterLoad) << c.startPlay << c.playSaved << c.editor;
        Tovra::Component::MessageDelivery::Instance().Deliver();
        EXPECT_EQ(loaded->IsPlaying(), c.playsNextFrame) << c.startPlay << c.playSaved << c.editor;
    }
}

TEST_F(AnimationSceneLoadTest, SavedEventHandlerHearsTheEndAfterLoading) {
    const Path file = WriteRamp("event.cani", 1);
    AnimationEndRecorder script;
    Animation* animation = AddAnimation(&file);
    // The id alone is set and the change list is not invoked, so the target found after loading
    // must come from the saved id. The recorder lives outside the scene and is still there when
    // the scene is replaced.
    animation->property.eventHandler.id = script.GetId();
    animation->property.isStartPlay.value = true;
    const FbxTest::Bytes bytes = SaveScene();
    Animation* loaded = LoadScene(bytes, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->property.GetEventTarget(), nullptr) << "resolved by the post-load step";
    Tovra::Component::MessageDelivery::Instance().Deliver();
    EXPECT_EQ(loaded->property.GetEventTarget(), &script);
    // Delivery has started the play through the start flag. Two steps reach 1.2, past the length
    // of 1, and the single play ends.
    Frame(600);
    Frame(600);
    EXPECT_EQ(script.received, std::vector<std::string>{"OnAnimationEnd"});
}

}  // namespace animation_component_test
