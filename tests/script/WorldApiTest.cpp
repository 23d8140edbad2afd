// The World's engine functions: its clock under a process clock that moves only when told, the
// default camera, and the scene requests a script makes in one step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Scene/WorldTestSupport.h"
#include "LibraryTestSupport.h"
#include "SceneApiTestSupport.h"
#include "foundation/SystemTime.h"
#include "script/QXInterfaceApi.h"
#include "support/TestFolders.h"

namespace {

using ScriptLibraryTest::LibraryLog;
using Tovra::Component::Container;

using SceneApiTest::High;
using SceneApiTest::Low;

using SceneApiTest::Wide;

// Milliseconds that move only when the test says so.
class StepCounter : public Tovra::Time::SystemCounter {
public:
    // 1000 ticks per second make one tick a millisecond, so both readings below come from the same
    // number and cannot drift apart.
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    // Adding 0.5 before the cast rounds to the nearest tick for forward steps: 0.5 seconds gives
    // 500.5, cut to 500. Without it a product just under a whole number would lose a tick.
    void Advance(double seconds) { counter += static_cast<int64_t>(seconds * 1000.0 + 0.5); }
    // Starts at 20 seconds instead of 0, so a World that reported the raw counter would not pass
    // for one that counts from its own start.
    int64_t counter = 20000;
};

// Puts the World on a process clock that the test moves by hand. Time stands still between Advance
// calls, which is what allows exact expected values.
class WorldApiClockTest : public ::testing::Test {
protected:
    // The World's clock starts from the counter, so the counter comes first.
    void SetUp() override {
        Tovra::Time::SystemTime::SetCounter(&counter);
        made.reset(new WorldTest::WorldScene);
    }
    void TearDown() override {
        // The World goes while its counter is still installed. The counter is a member of the
        // fixture, so SystemTime must let go of the pointer before the fixture dies.
        made.reset();
        Tovra::Time::SystemTime::SetCounter(nullptr);
    }
    // Looks the World up through made on each call, so it stays right after a test has replaced
    // the scene.
    float Time() { return ENG_CAPI_World_GetTime(Low(made->world), High(made->world)); }
    StepCounter counter;
    std::unique_ptr<WorldTest::WorldScene> made;
};

// The scene root's child containers by name, in order.
std::vector<std::string> ChildNames(Container* root) {
    std::vector<std::string> names;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        names.push_back(root->GetChild(i)->GetName().GetText());
    }
    return names;
}

// A scene file holding a World and containers of these names, in order.
std::string WriteScene(const TestSupport::ScratchFolder& folder, const char* file,
                       std::initializer_list<const char*> names) {
    // A throwaway scene that lives only until the function returns. Each Child() call adds a new
    // container under the root, so the names are saved in the order given.
    WorldTest::WorldScene source;
    for (const char* name : names) {
        source.Child()->Rename(name);
    }
    const std::string path = folder.Get() + "/" + file;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(source.root->SaveToPath(Tovra::FileIO::Path(path.c_str())));
    return path;
}

}  // namespace

TEST_F(WorldApiClockTest, StopHoldsTheTimeAndStartResumesAtTheRememberedSpeed) {
    const uint32_t lo = Low(made->world);
    const uint32_t hi = High(made->world);
    // The reference belongs to this World and would dangle if made were reset.
    Tovra::Time::FrameTimer& clock = made->world->GetFrameTimer();
    counter.Advance(2.0);
    // Read without an Update in between: the time follows the counter, not the frames.
    EXPECT_FLOAT_EQ(Time(), 2.0f);

    // The new speed applies from here on and leaves the past alone: 2 + 1 * 3 = 5 at the stop, the
    // value checked below.
    ENG_CAPI_World_TimerSetSpeed(lo, hi, 3.0f);
    counter.Advance(1.0);
    ENG_CAPI_World_TimerStop(lo, hi);
    EXPECT_EQ(clock.GetSpeed(), 0.0);
    EXPECT_EQ(clock.GetPausedSpeed(), 3.0);
    ENG_CAPI_World_TimerStop(lo, hi);  // a second stop keeps the first remembered speed
    EXPECT_EQ(clock.GetPausedSpeed(), 3.0);
    // Five seconds pass on the stopped clock. The time must stay at 5, and the frame updated
    // meanwhile has zero length.
    counter.Advance(5.0);
    made->world->Update();
    EXPECT_FLOAT_EQ(Time(), 5.0f);
    EXPECT_EQ(ENG_CAPI_World_GetFrameElapseTime(lo, hi), 0.0f);

    ENG_CAPI_World_TimerStart(lo, hi);
    EXPECT_EQ(clock.GetSpeed(), 3.0);
    EXPECT_EQ(clock.GetPausedSpeed(), 3.0);
    // One counter second at speed 3 takes the time from 5 to 8, and the frame since the last
    // Update is 3 long.
    counter.Advance(1.0);
    made->world->Update();
    EXPECT_FLOAT_EQ(Time(), 8.0f);
    EXPECT_FLOAT_EQ(ENG_CAPI_World_GetFrameElapseTime(lo, hi), 3.0f);
    ENG_CAPI_World_TimerStart(lo, hi);  // a running clock is left alone
    EXPECT_EQ(clock.GetSpeed(), 3.0);

    // Stopped by speed 0 after that start: a start resumes at the speed the stop remembered.
    ENG_CAPI_World_TimerSetSpeed(lo, hi, 0.0f);
    // Speed 0 set directly does not overwrite the remembered speed, so the start finds 3 again.
    ENG_CAPI_World_TimerStart(lo, hi);
    EXPECT_EQ(clock.GetSpeed(), 3.0);
}

// Stop, start, a speed of 0 or below, start: the clock runs again, one parent second giving a
// frame time of the speed it ran at before the stop.
TEST_F(WorldApiClockTest, StartAfterStopStartAndAStoppingSpeedRestartsTheClock) {
    // The speed before the stop, then the speed that halts the clock, which is 0 or a negative
    // one.
    const struct {
        float before;
        float stopping;
    } cases[] = {{1.0f, 0.0f}, {1.0f, -2.0f}, {2.0f, 0.0f}, {2.0f, -2.0f}};
    for (const auto& c : cases) {
        // A new World per case, so no remembered speed carries over. The new scene is built before
        // reset deletes the old one, so both exist for a moment, and the ids have to be read again
        // afterwards.
        made.reset(new WorldTest::WorldScene);
        const uint32_t lo = Low(made->world);
        const uint32_t hi = High(made->world);
        ENG_CAPI_World_TimerSetSpeed(lo, hi, c.before);
        ENG_CAPI_World_TimerStop(lo, hi);
        ENG_CAPI_World_TimerStart(lo, hi);
        ENG_CAPI_World_TimerSetSpeed(lo, hi, c.stopping);
        // A full second passes under the stopping speed and must leave a frame of zero length.
        counter.Advance(1.0);
        made->world->Update();
        EXPECT_EQ(ENG_CAPI_World_GetFrameElapseTime(lo, hi), 0.0f) << c.before << " " << c.stopping;
        ENG_CAPI_World_TimerStart(lo, hi);
        counter.Advance(1.0);
        made->world->Update();
        // One second at the restored speed: a frame of 1 for the first two cases and of 2 for the
        // others.
        EXPECT_FLOAT_EQ(ENG_CAPI_World_GetFrameElapseTime(lo, hi), c.before) << c.before << " " << c.stopping;
    }
}

TEST_F(WorldApiClockTest, ANegativeSpeedStopsAndAFreshWorldStartsAgainAtOne) {
    const uint32_t lo = Low(made->world);
    const uint32_t hi = High(made->world);
    counter.Advance(1.0);
    // A negative speed is taken as 0 instead of running the clock backwards; at -2 the four
    // seconds below would bring the time from 1 to -7.
    ENG_CAPI_World_TimerSetSpeed(lo, hi, -2.0f);
    EXPECT_EQ(made->world->GetFrameTimer().GetSpeed(), 0.0);
    counter.Advance(4.0);
    EXPECT_FLOAT_EQ(Time(), 1.0f);
    // TimerStop was not called on this World, and the start goes to speed 1, not to the -2 that
    // was asked for: 1 + 0.5 gives the 1.5 below.
    ENG_CAPI_World_TimerStart(lo, hi);
    EXPECT_EQ(made->world->GetFrameTimer().GetSpeed(), 1.0);
    counter.Advance(0.5);
    EXPECT_FLOAT_EQ(Time(), 1.5f);
}

TEST_F(WorldApiClockTest, AnIdOfNoWorldAnswersZeroAndLogsNothing) {
    LibraryLog log;
    // A container has a valid id but is no World; the TimerSetSpeed call below uses an id that no
    // component here has.
    Container* holder = made->Child();
    const uint32_t lo = Low(holder);
    const uint32_t hi = High(holder);
    counter.Advance(3.0);
    // 0 although three seconds have passed on the real World's clock.
    EXPECT_EQ(ENG_CAPI_World_GetTime(lo, hi), 0.0f);
    EXPECT_EQ(ENG_CAPI_World_GetDefaultCamera(lo, hi), 0);
    ENG_CAPI_World_TimerStop(lo, hi);
    ENG_CAPI_World_TimerSetSpeed(0xFFFFFFF0u, 0x7FFFFFF0u, 4.0f);
    EXPECT_EQ(ENG_CAPI_World_LoadScene(lo, hi, u"elsewhere.fsf"), 0);
    EXPECT_EQ(ENG_CAPI_World_AppendScene(lo, hi, u"elsewhere.fsf"), 0);
    ENG_CAPI_World_NewScene(lo, hi);
    EXPECT_TRUE(log.lines.empty());
    // The stop did not fall through to the scene's World, and neither the two load requests nor
    // NewScene left anything pending on its root.
    EXPECT_EQ(made->world->GetFrameTimer().GetSpeed(), 1.0);
    EXPECT_TRUE(made->root->GetPendingLoad().IsEmpty());
}

TEST_F(WorldApiClockTest, TheDefaultCameraHasTheLowestRenderOrder) {
    const uint32_t lo = Low(made->world);
    const uint32_t hi = High(made->world);
    // Without any camera the answer is 0, not an error.
    EXPECT_EQ(ENG_CAPI_World_GetDefaultCamera(lo, hi), 0);
    Tovra::Scene::Camera* first = made->AddCamera(made->Child());
    Tovra::Scene::Camera* second = made->AddCamera(made->Child());
    // The camera made first gets the higher order, so the answer cannot come from the order of
    // creation.
    ENG_CAPI_CameraPropertyCamera_SetRenderOrder(Low(first), High(first), 5.0f);
    ENG_CAPI_CameraPropertyCamera_SetRenderOrder(Low(second), High(second), 2.0f);
    EXPECT_EQ(ENG_CAPI_World_GetDefaultCamera(lo, hi), static_cast<int64_t>(second->GetId()));
}

TEST(WorldApiSceneTest, TheLastLoadRequestOfAStepIsTheOneLoaded) {
    TestSupport::ScratchFolder folder;
    const std::string first = WriteScene(folder, "first.fsf", {"first"});
    const std::string second = WriteScene(folder, "second.fsf", {"second", "other"});
    WorldTest::WorldScene scene;
    scene.Child()->Rename("old");
    const uint32_t lo = Low(scene.world);
    const uint32_t hi = High(scene.world);
    // 1 means the request was accepted. The root holds one pending path, so the second request
    // replaces the first.
    EXPECT_EQ(ENG_CAPI_World_LoadScene(lo, hi, Wide(first).c_str()), 1);
    EXPECT_EQ(ENG_CAPI_World_LoadScene(lo, hi, Wide(second).c_str()), 1);
    EXPECT_EQ(ChildNames(scene.root.get()), std::vector<std::string>{"old"})
        << "nothing loads during the step";
    EXPECT_TRUE(scene.root->ProcessPendingLoad());
    // The loaded containers replace the old one instead of joining it.
    EXPECT_EQ(ChildNames(scene.root.get()), (std::vector<std::string>{"second", "other"}));
    EXPECT_FALSE(scene.root->ProcessPendingLoad()) << "the request was carried out once";

    // Any text is accepted at request time; an aliased one keeps its alias.
    EXPECT_EQ(ENG_CAPI_World_LoadScene(Low(scene.root->GetComponentBySlot(1)),
                                       High(scene.root->GetComponentBySlot(1)), u"$project/absent.fsf"),
              1);
    // The file does not exist, yet the request was accepted, as nothing is opened until the
    // pending load is processed. The World was looked up again in slot 1 for that call, since a
    // load may have changed it.
    EXPECT_STREQ(scene.root->GetPendingLoad().GetAlias().GetText(), "project");
    EXPECT_STREQ(scene.root->GetPendingLoad().GetRelative().GetText(), "absent.fsf");
}

TEST(WorldApiSceneTest, NewSceneAfterALoadEmptiesTheRootAndLoadsNothing) {
    TestSupport::ScratchFolder folder;
    const std::string file = WriteScene(folder, "scene.fsf", {"loaded"});
    WorldTest::WorldScene scene;
    scene.Child()->Rename("a");
    scene.Child()->Rename("b");
    const uint32_t lo = Low(scene.world);
    const uint32_t hi = High(scene.world);
    // Noted before the request so the World can be recognised by its id afterwards.
    const uint64_t worldId = scene.world->GetId();
    EXPECT_EQ(ENG_CAPI_World_LoadScene(lo, hi, Wide(file).c_str()), 1);
    ENG_CAPI_World_NewScene(lo, hi);
    // NewScene overwrites the pending file with a marker in the same place, so the load asked for
    // just before is dropped.
    EXPECT_STREQ(scene.root->GetPendingLoad().GetRelative().GetText(), "<new>");
    // Emptying the root counts as a request carried out, so the answer is true although no file
    // was read.
    EXPECT_TRUE(scene.root->ProcessPendingLoad());
    EXPECT_TRUE(ChildNames(scene.root.get()).empty());
    // ASSERT, because the next line dereferences the component.
    ASSERT_NE(scene.root->GetComponentBySlot(1), nullptr);
    EXPECT_EQ(scene.root->GetComponentBySlot(1)->GetId(), worldId) << "the root keeps its World";
}

TEST(WorldApiSceneTest, AppendAddsTheFilesContainersInTheFilesOrderAtOnce) {
    TestSupport::ScratchFolder folder;
    const std::string file = WriteScene(folder, "part.fsf", {"A", "B"});
    WorldTest::WorldScene scene;
    scene.Child()->Rename("existing");
    const uint32_t lo = Low(scene.world);
    const uint32_t hi = High(scene.world);
    EXPECT_EQ(ENG_CAPI_World_AppendScene(lo, hi, Wide(file).c_str()), 1);
    // Already there without ProcessPendingLoad: an append runs inside the call and keeps the
    // existing containers in front.
    EXPECT_EQ(ChildNames(scene.root.get()), (std::vector<std::string>{"existing", "A", "B"}));
    // The file holds a World of its own, but slot 1 still has the scene's.
    EXPECT_EQ(scene.root->GetComponentBySlot(1), scene.world);
    EXPECT_TRUE(scene.root->GetPendingLoad().IsEmpty());

    // An append opens its file at once, so an absent one is answered with 0, unlike a load
    // request, and the children stay as they were.
    EXPECT_EQ(ENG_CAPI_World_AppendScene(lo, hi, Wide(folder.Get() + "/absent.fsf").c_str()), 0);
    EXPECT_EQ(ChildNames(scene.root.get()), (std::vector<std::string>{"existing", "A", "B"}));
}
