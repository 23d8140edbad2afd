// The animation component's functions called through the test library's bound variables, on a
// World whose clock moves only when told: the map's order, Stop and Pause that bypass the change
// lists, the time and speed without a loaded file, the two ways to set ActiveAnimation, a file
// that does not load, another class's id, and the result widths the library reads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CallbackList.h"
#include "LibraryTestSupport.h"
#include "LibraryVariables.h"
#include "RampAnimation.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Sound/Sound.h"
#include "Scene/WorldTestSupport.h"
#include "app/RegisterEngine.h"
#include "foundation/SystemTime.h"
#include "render/Context.h"
#include "script/QXInterface.h"

namespace animation_api_test {

using ScriptLibraryTest::LibraryLog;
using ScriptLibraryTest::LibraryProject;
using ScriptLibraryTest::LibraryView;
using Tovra::Animation::Animation;
using Tovra::Animation::AnimationRoot;
using Tovra::FileIO::Path;

// At a frequency of 1000 one tick is one millisecond. Both reads return the same field, so time
// stands still between two Frame calls and each update sees exactly the step a test asked for.
class ApiStepCounter : public Tovra::Time::SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    // Only differences matter to the tests: going from 50000 to 50400 is a frame of 0.4 seconds.
    int64_t counter = 50000;
};

// Counts the runs of a value's change list.
struct ChangeCount {
    // Static because a change list takes a plain function with a context pointer. The context
    // comes back untyped, so Add must be given the address of a ChangeCount and nothing else.
    static bool Count(void* context, Tovra::Component::TypeBase*) {
        ++static_cast<ChangeCount*>(context)->runs;
        return true;
    }
    int runs = 0;
};

// Cuts each UTF-16 unit down to one char, so the result is right for ASCII text only. Null and
// empty both give the empty string, so a test cannot tell them apart through this helper.
std::string ApiText(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Widens byte by byte, so it is meant for ASCII paths too. Tests keep the result in a named
// variable because the library functions get its c_str() pointer, which must stay valid during the
// call.
std::u16string ApiWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class AnimationApiTest : public ::testing::Test {
protected:
    // Runs in a fixed order: clock and contexts first, then the engine's registrations, then the
    // project and its library. The two map calls follow Load because they fill variables that live
    // inside the loaded library, and the view comes last so that calls through it find those
    // variables bound.
    void SetUp() override {
        Tovra::Time::SystemTime::SetCounter(&counter);
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        Tovra::Tool::RegisterEngine();
        Tovra::Animation::AnimationResourceLoader::Install();
        project.reset(new LibraryProject("full"));
        Tovra::Script::QXInterface::RegisterCoreEntries();
        // Kept instead of asserted here; the map test checks it before it looks into the library.
        loaded = Tovra::Script::ScriptInterfaceLibrary::Instance().Load(true);
        Tovra::Script::QXInterface::MapAnimation();
        Tovra::Script::QXInterface::MapFbx();
        view.reset(new LibraryView(project->LibraryFile()));
        scene.reset(new WorldTest::WorldScene);
        object = scene->Child();
    }
    // The scene goes first, so its components are destroyed while the library and the contexts
    // still exist. The counter is a member of the fixture, so SystemTime has to drop its address
    // before the fixture is gone.
    void TearDown() override {
        scene.reset();
        view.reset();
        project.reset();
        Tovra::Context::Context::DestroyAll();
        Tovra::Time::SystemTime::SetCounter(nullptr);
    }
    // Position x from 0 to 10 over length seconds, played loops times (0: endless).
    std::string WriteRamp(const char* name, int32_t loops, float length = 1.0f) {
        // The returned text is what the tests hand to SetActiveAnimation and later compare with
        // the getters. At time t within a pass the ramp gives x = 10 * t / length.
        return ScriptTest::WriteRampAnimation(name, loops, length);
    }
    // The component is handed to the object and no test deletes it. A test may call this more than
    // once; every component then has its own id on the same object.
    Animation* AddAnimation() {
        auto* animation = new Animation;
        object->AddComponent(animation);
        return animation;
    }
    // Moves the clock before the update, so the update sees the whole step: Frame(400) plays 0.4
    // seconds at speed 1.
    void Frame(int milliseconds) {
        counter.counter += milliseconds;
        scene->world->Update();
    }
    // Ids are 64 bits wide but cross the C interface as two 32-bit arguments, the low half first.
    // The cast simply drops the upper bits.
    static uint32_t Low(const Tovra::Component::ComponentBase* c) {
        return static_cast<uint32_t>(c->GetId());
    }
    static uint32_t High(const Tovra::Component::ComponentBase* c) {
        return static_cast<uint32_t>(c->GetId() >> 32);
    }

    ApiStepCounter counter;
    std::unique_ptr<LibraryProject> project;
    std::unique_ptr<LibraryView> view;
    bool loaded = false;
    std::unique_ptr<WorldTest::WorldScene> scene;
    // Comes from the scene, so it must not be used once TearDown has reset the scene.
    WorldTest::Container* object = nullptr;
};

TEST_F(AnimationApiTest, TheMapBindsTheFourteenAccessorsThenTheFifteenMethods) {
    ASSERT_TRUE(loaded);
    const auto names = ScriptLibraryTest::AnimationNames();
    std::vector<std::string> expected;
    // Seven properties in alphabetical order, each giving its getter and then its setter, make the
    // fourteen accessors.
    for (const char* property : {"ActiveAnimation", "AnimationPlay", "AnimationSpeed", "AnimationTime",
                                 "EventHandler", "IdleAnimation", "IsStartPlay"}) {
        expected.push_back(std::string("ENG_CAPI_AnimationPropertyAnimation_Get") + property);
        expected.push_back(std::string("ENG_CAPI_AnimationPropertyAnimation_Set") + property);
    }
    // The methods follow in the order of the map, which is not alphabetical, so this list has to
    // be kept in step with it by hand.
    for (const char* method :
         {"Play", "PlayResource", "Stop", "Pause", "IsPlaying", "IsLoop", "SetActiveAnimation",
          "SetIdleAnimation", "SetTime", "SetPlaySpeed", "GetActiveAnimation", "GetIdleAnimation",
          "GetAnimationLength", "GetTime", "GetPlaySpeed"})
        expected.push_back(std::string("ENG_CAPI_Animation_") + method);
    // 7 * 2 + 15 = 29. Asserted before the loop, because the loop indexes expected with the size
    // of names.
    ASSERT_EQ(names.size(), 29u);
    // RTLD_NOLOAD yields a handle only when the library is already in the process. The variables
    // read below are therefore the ones the map filled, not those of a fresh copy. The handle
    // still counts as a reference, which dlclose gives back.
    void* handle = dlopen(project->LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].name, expected[i]);
        // The symbol is a variable holding a function pointer, so dlsym returns the variable's
        // address and one more read is needed to get the function bound to it.
        void* variable = dlsym(handle, names[i].name);
        ASSERT_NE(variable, nullptr) << names[i].name;
        EXPECT_EQ(*static_cast<void (**)()>(variable), names[i].engine) << names[i].name;
    }
    dlclose(handle);
}

TEST_F(AnimationApiTest, StopOnAPlayingAnimationRunsNeitherChangeList) {
    const std::u16string file = ApiWide(WriteRamp("ramp.cani", 1));
    Animation* animation = AddAnimation();
    auto& v = *view;
    const uint32_t lo = Low(animation), hi = High(animation);
    ASSERT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(lo, hi, file.c_str()), 1);
    (*v.ENG_CAPI_Animation_Play)(lo, hi);
    // 400 ms on a one-second file bring the time to 0.4 and position x to 4, the value the last
    // check of this test relies on.
    Frame(400);
    EXPECT_EQ((*v.ENG_CAPI_Animation_IsPlaying)(lo, hi), 1);
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.4f);
    // Pause keeps the time; Play goes on from it.
    (*v.ENG_CAPI_Animation_Pause)(lo, hi);
    EXPECT_EQ((*v.ENG_CAPI_Animation_IsPlaying)(lo, hi), 0);
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.4f);
    (*v.ENG_CAPI_Animation_Play)(lo, hi);
    EXPECT_EQ((*v.ENG_CAPI_Animation_IsPlaying)(lo, hi), 1);
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.4f);

    // Attached only after playing, pausing and resuming, so the counts of zero below speak about
    // Stop alone.
    ChangeCount timeRuns, playRuns;
    animation->property.animationTime.changed.Add(&timeRuns, &ChangeCount::Count);
    animation->property.animationPlay.changed.Add(&playRuns, &ChangeCount::Count);
    (*v.ENG_CAPI_Animation_Stop)(lo, hi);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.0f);
    EXPECT_EQ((*v.ENG_CAPI_Animation_IsPlaying)(lo, hi), 0);
    EXPECT_EQ(timeRuns.runs, 0);
    EXPECT_EQ(playRuns.runs, 0);
    // Still 10 * 0.4 from the last frame. Had Stop run the time's change list, the pose at time 0
    // would have been applied and x would be 0.
    EXPECT_FLOAT_EQ(WorldTest::GroupOf(object)->transform.position.value.x, 4.0f) << "nothing applied";
    // The counters are locals while the animation lives until TearDown. Without the removal its
    // lists would keep pointers to variables that no longer exist.
    animation->property.animationTime.changed.Remove(&timeRuns);
    animation->property.animationPlay.changed.Remove(&playRuns);
}

TEST_F(AnimationApiTest, TimeNeedsALoadedFileAndSpeedDoesNot) {
    Animation* animation = AddAnimation();
    auto& v = *view;
    const uint32_t lo = Low(animation), hi = High(animation);
    (*v.ENG_CAPI_Animation_SetTime)(lo, hi, 0.7f);
    // The stored value is read directly as well, since a getter that answers 0 without a file
    // would hide a stored 0.7.
    EXPECT_EQ(animation->property.animationTime.value, 0.0f);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.0f);
    (*v.ENG_CAPI_Animation_SetPlaySpeed)(lo, hi, 2.5f);
    // Here the property holds the new speed although no file is loaded, and the getter passes it
    // on.
    EXPECT_EQ(animation->property.animationSpeed.value, 2.5f);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetPlaySpeed)(lo, hi), 2.5f);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetAnimationLength)(lo, hi), 0.0f);
}

// The time's change list wraps a time beyond the length, as for every change of the time; a
// negative time is stored as it is, and the next update plays on from the stored time.
TEST_F(AnimationApiTest, SetTimeStoresThroughTheTimeChangeList) {
    const std::u16string file = ApiWide(WriteRamp("long.cani", 0, 2.0f));
    Animation* animation = AddAnimation();
    auto& v = *view;
    const uint32_t lo = Low(animation), hi = High(animation);
    ASSERT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(lo, hi, file.c_str()), 1);
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetAnimationLength)(lo, hi), 2.0f);
    (*v.ENG_CAPI_Animation_SetTime)(lo, hi, 1.5f);
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 1.5f);
    // 10 * 1.5 / 2 = 7.5, reached without a Frame call in between.
    EXPECT_FLOAT_EQ(WorldTest::GroupOf(object)->transform.position.value.x, 7.5f) << "applied at once";
    (*v.ENG_CAPI_Animation_SetTime)(lo, hi, 5.0f);
    // 5 = 2 * 2 + 1, so the time wraps to 1 instead of being clamped to the length of 2.
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 1.0f);
    (*v.ENG_CAPI_Animation_SetTime)(lo, hi, -0.5f);
    // Wrapping would have given 1.5; the negative value stays as given.
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), -0.5f);
}

TEST_F(AnimationApiTest, IsLoopOnlyForAnEndlessFile) {
    // Three loops repeat but come to an end, so they do not count as looping; only a loop count of
    // 0 does.
    const struct {
        const char* file;
        int32_t loops;
        uint8_t loop;
    } cases[] = {{"three.cani", 3, 0}, {"endless.cani", 0, 1}};
    auto& v = *view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::u16string file = ApiWide(WriteRamp(c.file, c.loops));
        // A new component per case, so the check for an animation without a file also holds in the
        // second round.
        Animation* animation = AddAnimation();
        EXPECT_EQ((*v.ENG_CAPI_Animation_IsLoop)(Low(animation), High(animation)), 0) << "no file yet";
        ASSERT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(Low(animation), High(animation), file.c_str()),
                  1);
        EXPECT_EQ((*v.ENG_CAPI_Animation_IsLoop)(Low(animation), High(animation)), c.loop);
    }
}

TEST_F(AnimationApiTest, TheSetterKeepsTheTimeAndTheMethodResetsIt) {
    const std::string text = WriteRamp("ramp.cani", 1);
    const std::u16string file = ApiWide(text);
    Animation* animation = AddAnimation();
    auto& v = *view;
    const uint32_t lo = Low(animation), hi = High(animation);
    ASSERT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(lo, hi, file.c_str()), 1);
    (*v.ENG_CAPI_Animation_SetTime)(lo, hi, 0.5f);
    (*v.ENG_CAPI_AnimationPropertyAnimation_SetActiveAnimation)(lo, hi, file.c_str());
    EXPECT_EQ(ApiText((*v.ENG_CAPI_AnimationPropertyAnimation_GetActiveAnimation)(lo, hi)), text);
    // Setting the same file again through the property accessor leaves the time at 0.5.
    EXPECT_FLOAT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.5f);
    // The method is given the very same file and still puts the time back to 0, so the reset does
    // not depend on the file being a different one.
    EXPECT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(lo, hi, file.c_str()), 1);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.0f);
    EXPECT_EQ(ApiText((*v.ENG_CAPI_Animation_GetActiveAnimation)(lo, hi)), text);
    // The idle animation was not set in this test. The expected text is taken from the property
    // itself, so the check does not depend on what its default is.
    EXPECT_EQ(ApiText((*v.ENG_CAPI_Animation_GetIdleAnimation)(lo, hi)),
              animation->property.idleAnimation.value.ToAliasText().GetText());
}

TEST_F(AnimationApiTest, AFileThatDoesNotLoadLeavesNoRoot) {
    Animation* animation = AddAnimation();
    auto& v = *view;
    const uint32_t lo = Low(animation), hi = High(animation);
    EXPECT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(lo, hi, u"$project/missing.cani"), 0);
    EXPECT_EQ((*v.ENG_CAPI_Animation_SetIdleAnimation)(lo, hi, u"$project/missing.cani"), 0);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetAnimationLength)(lo, hi), 0.0f);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetTime)(lo, hi), 0.0f);
    (*v.ENG_CAPI_Animation_PlayResource)(lo, hi, u"$project/missing.cani");
    EXPECT_FALSE(animation->property.animationPlay.value);
    // The path stays stored although nothing was loaded from it, so the getter tells what was
    // asked for, not what is playing.
    EXPECT_EQ(ApiText((*v.ENG_CAPI_Animation_GetActiveAnimation)(lo, hi)), "$project/missing.cani");

    // PlayResource with a file that loads plays it.
    const std::u16string file = ApiWide(WriteRamp("ramp.cani", 1));
    (*v.ENG_CAPI_Animation_PlayResource)(lo, hi, file.c_str());
    // The earlier failures leave no trace: the same component loads and plays as soon as it gets a
    // usable file.
    EXPECT_EQ((*v.ENG_CAPI_Animation_IsPlaying)(lo, hi), 1);
    EXPECT_EQ((*v.ENG_CAPI_Animation_SetIdleAnimation)(lo, hi, file.c_str()), 1);
}

// The id belongs to a living component, so the search succeeds and it is the class test that turns
// the call down.
TEST_F(AnimationApiTest, AnotherClassGetsTheFailureResultsAndNoLine) {
    auto* sound = new Tovra::Scene::Sound;
    object->AddComponent(sound);
    auto& v = *view;
    const uint32_t lo = Low(sound), hi = High(sound);
    LibraryLog log;
    EXPECT_EQ(ApiText((*v.ENG_CAPI_Animation_GetActiveAnimation)(lo, hi)), "");
    EXPECT_EQ(ApiText((*v.ENG_CAPI_Animation_GetIdleAnimation)(lo, hi)), "");
    EXPECT_EQ((*v.ENG_CAPI_Animation_SetActiveAnimation)(lo, hi, u"$project/x.cani"), 0);
    EXPECT_EQ((*v.ENG_CAPI_Animation_IsPlaying)(lo, hi), 0);
    EXPECT_EQ((*v.ENG_CAPI_Animation_GetPlaySpeed)(lo, hi), 0.0f);
    (*v.ENG_CAPI_Animation_SetPlaySpeed)(lo, hi, 3.0f);
    (*v.ENG_CAPI_Animation_Stop)(lo, hi);
    // Checked after the two void calls as well, which have no result of their own to show that
    // they were turned down.
    EXPECT_TRUE(log.lines.empty());
    // The accessors log their lookup line.
    EXPECT_EQ((*v.ENG_CAPI_AnimationPropertyAnimation_GetAnimationSpeed)(lo, hi), 0.0f);
    // Exactly one line, with the id printed as a single 64-bit decimal number although it crossed
    // in two halves.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string(sound->GetId()) +
                                                  ") in Engine_PropertyAnimation_GetAnimationSpeed"});
}

// The library reads the animation's bools as one byte and the model's results as 32 bits.
TEST_F(AnimationApiTest, TheLibraryReadsOneByteBoolsAndThirtyTwoBitResults) {
    const std::u16string file = ApiWide(WriteRamp("endless.cani", 0));
    Animation* animation = AddAnimation();
    auto* model = new Tovra::Fbx::Fbx;
    scene->Child()->AddComponent(model);
    void* handle = dlopen(project->LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    using Reader = void(uint32_t, uint32_t, uint32_t, uint32_t, const char16_t*, const char16_t*, int32_t*);
    // This symbol is a function of the library itself, so the address from dlsym is cast and
    // called directly, without the extra read the bound variables need.
    auto* read = reinterpret_cast<Reader*>(dlsym(handle, "QxTest_ReadModelResults"));
    ASSERT_NE(read, nullptr);
    // Prefilled with 9, which no check expects, so an entry the library leaves unwritten shows up.
    int32_t results[6] = {9, 9, 9, 9, 9, 9};
    read(Low(animation), High(animation), Low(model), High(model), file.c_str(), u"walk", results);
    // Before the file: not playing, no loop; the file loads; no model instantiated: not visible,
    // transparent, no selection.
    EXPECT_EQ(std::vector<int32_t>(results, results + 6), (std::vector<int32_t>{0, 0, 1, 0, 1, 0}));
    (*view->ENG_CAPI_Animation_Play)(Low(animation), High(animation));
    // The first call already loaded the endless file, so after Play both bools are true. They must
    // arrive as exactly 1; a read wider than one byte could mix in whatever lies next to the
    // result.
    read(Low(animation), High(animation), Low(model), High(model), file.c_str(), u"walk", results);
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    dlclose(handle);
}

}  // namespace animation_api_test
