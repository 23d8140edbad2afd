// The World: its clock, script steps, scene-light count and default light, main directional
// light and its record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "WorldTestSupport.h"
#include "Component/ArchiveFields.h"
#include "Component/ContainerArrays.h"
#include "Scene/ScriptStepMember.h"
#include "foundation/Archive.h"
#include "foundation/CreationOrder.h"
#include "foundation/InstanceArray.h"
#include "foundation/MemFile.h"
#include "foundation/SystemTime.h"

using namespace Tovra;
using namespace Tovra::Scene;
using namespace WorldTest;

namespace {

// Milliseconds that move only when the test says so.
class StepCounter : public Time::SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        // A frequency of 1000 counts a second makes one count one millisecond, so adding 250 to
        // counter is a quarter of a second for the frame timer.
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    int64_t counter = 10000;
};

// Puts the hand-moved counter in place before the test body builds its WorldScene, so the world's
// timer starts from it. The counter is a member of the fixture, so it outlives the scene, and
// TearDown takes the pointer out of SystemTime before the counter is destroyed.
class WorldClockTest : public ::testing::Test {
protected:
    void SetUp() override { Time::SystemTime::SetCounter(&counter); }
    void TearDown() override { Time::SystemTime::SetCounter(nullptr); }
    StepCounter counter;
};

TEST_F(WorldClockTest, UpdateWithoutAnimatablesStillAdvancesTheClock) {
    WorldScene scene;
    ASSERT_NE(nullptr, scene.world);
    // With no update members the only visible effect of Update is the clock, which must not depend
    // on there being something to animate.
    EXPECT_EQ(0, scene.world->updateMembers.members.GetCount());
    counter.counter += 250;
    EXPECT_TRUE(scene.world->Update());
    EXPECT_DOUBLE_EQ(0.25, scene.world->frameTimer.GetFrameTime());
    // After a single step the frame time and the total time are the same 0.25. The next step of
    // 100 ms then gives a frame time of 0.1, not the sum.
    EXPECT_DOUBLE_EQ(0.25, scene.world->frameTimer.GetTime());
    counter.counter += 100;
    scene.world->Update();
    EXPECT_NEAR(0.1, scene.world->frameTimer.GetFrameTime(), 1e-9);
}

TEST_F(WorldClockTest, SpeedTwoDoublesTheNextElapsedTime) {
    WorldScene scene;
    // This step closes the time before the speed change, so only the 100 ms that follow are
    // doubled: 0.1 s times 2 is 0.2 s.
    scene.world->Update();
    scene.world->frameTimer.SetSpeed(2.0);
    counter.counter += 100;
    scene.world->Update();
    EXPECT_NEAR(0.2, scene.world->frameTimer.GetFrameTime(), 1e-9);
}

// Counts the updates of one animatable component.
class CountingAnimatable : public AnimatableComponent {
public:
    bool Update() override {
        ++updates;
        return true;
    }
    int updates = 0;
};

TEST_F(WorldClockTest, UpdateRunsEveryActiveAnimatable) {
    WorldScene scene;
    Container* child = scene.Child();
    CountingAnimatable* a = new CountingAnimatable;
    // The component goes to the container, and the test does not delete it. The scene's destructor
    // removes the children while the World still exists.
    child->AddComponent(a);
    a->SetActive(true);
    scene.world->Update();
    EXPECT_EQ(1, a->updates);
    // An inactive animatable is left out of the next step, so its count stays at 1 although the
    // World updates twice.
    a->SetActive(false);
    scene.world->Update();
    EXPECT_EQ(1, a->updates);
}

// A script actor that removes a container from its owning array during its calls and records
// whether the container was still alive when the call ended.
class RemovingActor : public ScriptStepActor {
public:
    bool IsActive() override { return true; }
    void OnCreate(uint32_t low, uint32_t high) override {
        // The id comes as two 32-bit halves. The high one is widened before the shift, because
        // shifting a 32-bit value by 32 is undefined: 0x1234 and 0x56789ABC join to
        // 0x123456789ABC.
        createdId = (uint64_t(high) << 32) | low;
        ++creates;
    }
    void Update() override {
        ++updates;
        // Without a parent, or once its children are gone, the call only counts. That lets the
        // same actor run a second step, and serve in a test that removes nothing.
        if (parent != nullptr && parent->GetChildCount() > 0) {
            Container* victim = parent->GetChild(0);
            // The callback is added before the removal, so a container deleted inside
            // RemoveChildAt would already have set destroyed when the next line reads it.
            victim->destroyedCallbacks.Add(this, &OnDestroyed);
            parent->RemoveChildAt(0);
            aliveAfterRemoval = !destroyed;
        }
    }
    static bool OnDestroyed(void* actor, Container*) {
        static_cast<RemovingActor*>(actor)->destroyed = true;
        return true;
    }
    Container* parent = nullptr;
    uint64_t createdId = 0;
    int creates = 0;
    int updates = 0;
    bool destroyed = false;
    bool aliveAfterRemoval = false;
};

// A script with just what ScriptMember asks for. The actor may be null or change between steps,
// since GetActor returns whatever the test has put there, while the creation number is taken once
// at construction and stays fixed.
class TestScript : public ScriptStepMember {
public:
    ScriptStepActor* GetActor() override { return actor; }
    uint64_t GetOwnerContainerId() override { return ownerId; }
    uint64_t CreationNumber() const override { return made; }
    const uint64_t made = DataCollection::NextCreationNumber();
    ScriptStepActor* actor = nullptr;
    uint64_t ownerId = 0;
};

TEST(WorldScriptTest, ObjectRemovedDuringAScriptCallLivesUntilTheCallReturns) {
    WorldScene scene;
    Container* parent = scene.Child();
    scene.Child(parent);
    RemovingActor actor;
    actor.parent = parent;
    TestScript script;
    script.actor = &actor;
    // The id needs more than 32 bits, so a lost or swapped half would show in createdId.
    script.ownerId = 0x123456789ABCull;
    // Locals are destroyed in reverse order: the member goes first, then the script and the actor
    // it points to, and the scene with its World last. Declaring them in another order could leave
    // the World's list with a dead entry.
    ScriptMember member(&script);
    member.Join(&scene.world->scriptMembers);

    EXPECT_TRUE(scene.world->StepScripts());
    EXPECT_EQ(1, actor.creates);
    EXPECT_EQ(0x123456789ABCull, actor.createdId);
    EXPECT_EQ(1, actor.updates);
    EXPECT_TRUE(actor.aliveAfterRemoval);
    EXPECT_TRUE(DataCollection::ImmediateDelete) << "switched back on after the call";
    // The removed container waits on the deferred list until the frame ends.
    EXPECT_FALSE(actor.destroyed);
    Container::FlushDeferredDeletes();
    EXPECT_TRUE(actor.destroyed);
    // The parent has no child left, so this step only counts: updates goes to 2 while creates
    // stays at 1.
    scene.world->StepScripts();
    EXPECT_EQ(1, actor.creates) << "OnCreate only on the first step";
    EXPECT_EQ(2, actor.updates);
}

// Sends a message first (the receiving script's OnMessage runs in a scope of its own, nested in
// this Update), then removes its own container and keeps using a component of it.
class SelfRemovingActor : public ScriptStepActor {
public:
    bool IsActive() override { return true; }
    void OnCreate(uint32_t, uint32_t) override {}
    void Update() override {
        {
            // This scope opens and closes inside the one StepScripts holds around Update. If its
            // end switched immediate deletion back on, the RemoveChildAt below would delete the
            // container at once.
            ScriptCallScope receiver;
            ++messagesDelivered;
        }
        self->destroyedCallbacks.Add(this, &OnDestroyed);
        // RemoveChildAt needs an index, so the container is searched for by address. The loop must
        // stop after the removal, because the children behind it have moved down by one.
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            if (parent->GetChild(i) == self) {
                parent->RemoveChildAt(i);
                break;
            }
        }
        // A use after free under ASan if the removal deleted the container.
        ++ownState->updates;
        // Reached only after ownState, a component of the removed container, has been written to,
        // so the flag covers the whole time the actor still uses its own container.
        aliveAfterRemoval = !destroyed;
    }
    static bool OnDestroyed(void* actor, Container*) {
        static_cast<SelfRemovingActor*>(actor)->destroyed = true;
        return true;
    }
    Container* parent = nullptr;
    Container* self = nullptr;
    CountingAnimatable* ownState = nullptr;
    int messagesDelivered = 0;
    bool destroyed = false;
    bool aliveAfterRemoval = false;
};

TEST(WorldScriptTest, ScriptRemovingItsOwnContainerAfterANestedCallLivesUntilItsUpdateReturns) {
    WorldScene scene;
    SelfRemovingActor actor;
    actor.parent = scene.Child();
    actor.self = scene.Child(actor.parent);
    actor.ownState = new CountingAnimatable;
    // ownState belongs to self, so it lives just as long as the container the actor removes. That
    // makes the write to it a real test of the container's lifetime.
    actor.self->AddComponent(actor.ownState);
    TestScript script;
    script.actor = &actor;
    ScriptMember member(&script);
    member.Join(&scene.world->scriptMembers);

    scene.world->StepScripts();
    EXPECT_EQ(1, actor.messagesDelivered);
    EXPECT_TRUE(actor.aliveAfterRemoval) << "destroyed inside its own Update";
    EXPECT_TRUE(DataCollection::ImmediateDelete) << "the outermost scope switches it back on";
    Container::FlushDeferredDeletes();
    EXPECT_TRUE(actor.destroyed);
}

// Checks the nesting without a World: after the inner scope ends the flag must still be off, and
// only the end of the outer one turns it on.
TEST(WorldScriptTest, OnlyTheOutermostScopeSwitchesImmediateDeletionBackOn) {
    {
        ScriptCallScope outer;
        {
            ScriptCallScope inner;
            EXPECT_FALSE(DataCollection::ImmediateDelete);
        }
        EXPECT_FALSE(DataCollection::ImmediateDelete);
    }
    EXPECT_TRUE(DataCollection::ImmediateDelete);
}

// The first step finds a null actor and still uses up the script's one chance for OnCreate. The
// actor set afterwards gets Update only, hence 0 creates and 1 update.
TEST(WorldScriptTest, ActorMissingOnTheFirstStepNeverGetsOnCreate) {
    WorldScene scene;
    RemovingActor actor;
    TestScript script;
    ScriptMember member(&script);
    member.Join(&scene.world->scriptMembers);
    scene.world->StepScripts();
    script.actor = &actor;
    scene.world->StepScripts();
    EXPECT_EQ(0, actor.creates);
    EXPECT_EQ(1, actor.updates);
}

// Records the request it is rendered with.
class RecordingCamera : public Camera {
public:
    bool Render(CameraRenderParameter parameter) override {
        // The parameter is kept as a copy, so the test can read it after RenderCamera has
        // returned.
        last = parameter;
        ++renders;
        return true;
    }
    CameraRenderParameter last;
    int renders = 0;
};

TEST(WorldRenderTest, FirstCameraOfAWindowClearsEverythingLaterOnesFollowTheirSettings) {
    WorldScene scene;
    Container* c = scene.Child();
    RecordingCamera* camera = new RecordingCamera;
    c->AddComponent(camera);
    // Both clear settings are off, so the 1s seen after the first render can only come from the
    // camera being the first of its window.
    camera->property.clearDepth.value = false;
    camera->property.clearColor.value = false;
    // A value other than 0 is put here so that the reset to 0 made by RenderCamera shows.
    camera->drawPhase = 4;
    EXPECT_TRUE(scene.world->RenderCamera(nullptr, 0, camera));
    EXPECT_EQ(1, camera->last.clearDepth);
    EXPECT_EQ(1, camera->last.clearColor);
    EXPECT_EQ(1, camera->last.useWindowBuffer);
    EXPECT_EQ(scene.world, camera->last.world);
    EXPECT_EQ(camera, camera->last.camera);
    EXPECT_EQ(0, camera->drawPhase);
    camera->property.clearDepth.value = true;
    // Index 1 makes it a later camera, which follows its own settings: depth was just switched on
    // and gives 1, colour is still off and gives 0.
    scene.world->RenderCamera(nullptr, 1, camera);
    EXPECT_EQ(1, camera->last.clearDepth);
    EXPECT_EQ(0, camera->last.clearColor);
    EXPECT_EQ(2, camera->renders);
}

TEST(WorldLightTest, FirstSceneLightSwitchesTheDefaultLightOffAndTheLastBringsItBack) {
    WorldScene scene;
    Light* fallback = scene.world->GetDefaultLight();
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(TypeLightType::Directional, fallback->GetLightType());
    // The intensity must be set before the first scene light arrives, since that is the moment it
    // is put aside and replaced by 0. The last check expects this same 0.8 back.
    fallback->light.lightIntensity.value = 0.8f;

    Container* a = scene.Child();
    scene.AddLight(a, TypeLightType::Point);
    EXPECT_EQ(1, scene.world->sceneLightCount);
    EXPECT_EQ(0.0f, fallback->light.lightIntensity.value);
    Container* b = scene.Child();
    scene.AddLight(b, TypeLightType::Spot);
    EXPECT_EQ(2, scene.world->sceneLightCount);
    EXPECT_EQ(0.0f, fallback->light.lightIntensity.value);

    // With the point light gone the spot light still counts, so the default light must stay dark.
    // The flush carries out any deletion that was put off before the result is read.
    scene.root->RemoveChildAt(scene.root->FindChildIndex(a));
    Container::FlushDeferredDeletes();
    EXPECT_EQ(0.0f, fallback->light.lightIntensity.value);
    scene.root->RemoveChildAt(scene.root->FindChildIndex(b));
    Container::FlushDeferredDeletes();
    EXPECT_EQ(0, scene.world->sceneLightCount);
    EXPECT_EQ(0.8f, fallback->light.lightIntensity.value);
}

TEST(WorldLightTest, MainDirectionalLightPrefersTheShadowCasterInAnyOrder) {
    // The two rounds make the caster the second light made and then the first, so a search that
    // just took the first or the last light would fail one of them.
    for (int shadowFirst = 0; shadowFirst < 2; ++shadowFirst) {
        WorldScene scene;
        Light* lights[2];
        for (int i = 0; i < 2; ++i)
            lights[i] = scene.AddLight(scene.Child(), TypeLightType::Directional, TypeLightRange::Global);
        Light* caster = lights[shadowFirst ? 0 : 1];
        caster->light.castShadowMap.value = true;
        EXPECT_EQ(caster, scene.world->FindMainDirectionalLight()) << shadowFirst;
    }
}

// Of two directional lights of one kind the main one is the one made first (the first in the scene
// file), whichever lies at the lower address; the same with both casting the shadow map. A light
// switched off and on keeps its place.
TEST(WorldLightTest, TheMainDirectionalLightIsTheFirstMadeWhereverEachLies) {
    for (const bool firstInArena : {true, false}) {
        for (const bool casters : {false, true}) {
            SCOPED_TRACE(std::string(firstInArena ? "the first made above the second" : "the first below") +
                         (casters ? ", both casting the shadow" : ""));
            WorldScene scene;
            Light* lights[2];
            for (int i = 0; i < 2; ++i) {
                // Exactly one of the two lights is made while an arena lives: the first when
                // firstInArena is true, otherwise the second. The pointer is local to the loop
                // body, so the arena covers both the container and its light and ends before the
                // next one is made.
                std::unique_ptr<MadeInArena> arena((i == 0) == firstInArena ? new MadeInArena : nullptr);
                lights[i] = scene.AddLight(scene.Child(), TypeLightType::Directional, TypeLightRange::Global);
                lights[i]->light.castShadowMap.value = casters;
            }
            // std::less gives a total order for pointers into different blocks, where a plain <
            // promises none. If the memory layout is not the one wanted, the row stops here, as it
            // would prove nothing.
            ASSERT_EQ(std::less<Light*>()(lights[1], lights[0]), firstInArena)
                << "the layout this row is for";
            EXPECT_EQ(lights[0], scene.world->FindMainDirectionalLight());
            // Disabling the owner takes its light out of the choice and the second one steps in.
            // After enabling, the first must win again, so the order cannot come from when a light
            // last joined.
            lights[0]->owner->SetEnabledValue(false);
            EXPECT_EQ(lights[1], scene.world->FindMainDirectionalLight());
            lights[0]->owner->SetEnabledValue(true);
            EXPECT_EQ(lights[0], scene.world->FindMainDirectionalLight());
        }
    }
}

TEST(WorldLightTest, MainDirectionalLightFallsBackToGlobalThenDefault) {
    WorldScene scene;
    EXPECT_EQ(scene.world->GetDefaultLight(), scene.world->FindMainDirectionalLight());
    // Neither light qualifies: this one is directional but local, the next is global but a point
    // light. The default light therefore remains the answer.
    Light* local = scene.AddLight(scene.Child(), TypeLightType::Directional, TypeLightRange::Local);
    scene.AddLight(scene.Child(), TypeLightType::Point, TypeLightRange::Global);
    EXPECT_EQ(scene.world->GetDefaultLight(), scene.world->FindMainDirectionalLight());
    // The range is changed on the live light without loading it again, so the search has to look
    // at the current values.
    local->light.lightRange.value = TypeLightRange::Global;
    EXPECT_EQ(local, scene.world->FindMainDirectionalLight());
    // The default light is accepted only while it is directional. With it a point light and the
    // other one local again, nothing is left and the result is null, which callers must expect.
    scene.world->GetDefaultLight()->light.lightType.value = TypeLightType::Point;
    local->light.lightRange.value = TypeLightRange::Local;
    EXPECT_EQ(nullptr, scene.world->FindMainDirectionalLight());
}

TEST(WorldRecordTest, NewerRecordFailsNamingItsSourceAndLine) {
    WorldScene scene;
    FileIO::MemFile memory;
    // The leading 2 is taken as the record's version, one above the current 1, so Load must stop
    // there and put both numbers in the error text.
    const uint8_t record[] = {2, 0};
    memory.Write(record, 2);
    memory.Rewind();
    FileIO::Archive ar(&memory);
    EXPECT_FALSE(scene.world->Load(ar));
    const std::string error = ar.GetErrorText().GetText();
    EXPECT_NE(std::string::npos, error.find("Version 2(current 1)")) << error;
    EXPECT_NE(std::string::npos, error.find("Program Scene\\World Line 350")) << error;
}

TEST(WorldRecordTest, SavedWorldLoadsBackWithItsFog) {
    WorldScene scene;
    scene.world->fog.fogMode.value = TypeFogType::Exp;
    scene.world->fog.fogFarPlane.value = 321.0f;
    FileIO::MemFile memory;
    {
        // The writing archive is closed in by its own block, so it is gone before the file is
        // rewound and read.
        FileIO::Archive out(&memory);
        ASSERT_TRUE(scene.world->Save(out));
    }
    memory.Rewind();
    // Loading into a second World makes sure the fog values come from the record and not from what
    // the first one still holds.
    WorldScene other;
    FileIO::Archive in(&memory);
    ASSERT_TRUE(other.world->Load(in)) << in.GetErrorText().GetText();
    EXPECT_EQ(TypeFogType::Exp, other.world->fog.fogMode.value);
    EXPECT_EQ(321.0f, other.world->fog.fogFarPlane.value);
}

TEST(WorldTest, KindAndGroupsAndSlot) {
    WorldScene scene;
    EXPECT_TRUE(scene.world->IsKindOf(EngineNames::World));
    EXPECT_TRUE(scene.world->IsKindOf(BasicType::InternString("ContainerComponent")));
    EXPECT_EQ(1, scene.world->GetOwnPropertyGroupCount());
    EXPECT_EQ(&scene.world->fog, scene.world->GetOwnPropertyGroup(0));
    // WorldScene creates the transform group first and the World second, which puts the World in
    // slot 1.
    EXPECT_EQ(scene.world, scene.root->GetComponentBySlot(1));
    EXPECT_EQ(scene.world->GetValueAnimator(), scene.root->FindValueAnimator());
}

TEST(WorldTest, ClearSceneDropsChildrenDefaultLightAndLighting) {
    WorldScene scene;
    scene.Child();
    scene.Child();
    EXPECT_TRUE(scene.world->ClearScene());
    Container::FlushDeferredDeletes();
    EXPECT_EQ(0, scene.root->GetChildCount());
    // After ClearScene both pointers are null, so code that asks for the default light has to
    // allow for a World without one.
    EXPECT_EQ(nullptr, scene.world->GetDefaultLight());
    EXPECT_EQ(nullptr, scene.world->GetDynamicLighting());
    // Scene lights no longer touch a default light.
    EXPECT_EQ(1, scene.world->AddSceneLight());
    // The calls return the new count, which still goes up to 1 and back to 0 with no default light
    // to dim or restore.
    EXPECT_EQ(0, scene.world->RemoveSceneLight());
}

}  // namespace
