// Playback of a model's animations on the World's clock: loops, the idle
// animation, the end event, backwards play and the commands on the model file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Scene/TransformGroup.h"

namespace FbxPlaybackTest {

using FbxSceneTest::RecordingScript;
using Tovra::Fbx::Fbx;
using Tovra::Fbx::ModelBuilder;
using Tovra::Math3D::Vector3;

// Fixture for a model that is built in memory, written to a file and loaded from there, so
// playback runs on loaded data. AddPlaybackModel comes first in a test; modelPath and moverGroup
// then refer to the model added last, and MoverX reads that one.
class FbxPlaybackTest : public FbxSceneTest::ModelSceneTest {
protected:
    // Node "Mover" under the root; "walk" moves it along x from 0 to 2 over 2 s,
    // "idle" along y over 1 s.
    Fbx* AddPlaybackModel(const char* name = "player") {
        // The order of the AddAnimation calls fixes the indices the tests use: walk is 0 and idle
        // is 1.
        ModelBuilder model;
        Tovra::Fbx::Node* mover = model.AddNode(nullptr, "Mover");
        Tovra::Fbx::FbxAnimation* walk = model.AddAnimation("walk.fani");
        auto* walkStack = model.AddStack(walk, mover);
        ModelBuilder::AddTranslationKey(walkStack, 0.0f, Vector3(0, 0, 0));
        ModelBuilder::AddTranslationKey(walkStack, 2.0f, Vector3(2, 0, 0));
        Tovra::Fbx::FbxAnimation* idle = model.AddAnimation("idle.fani");
        auto* idleStack = model.AddStack(idle, mover);
        ModelBuilder::AddTranslationKey(idleStack, 0.0f, Vector3(0, 0, 0));
        ModelBuilder::AddTranslationKey(idleStack, 1.0f, Vector3(0, 1, 0));
        modelPath = Write(model, name);
        Fbx* fbx = AddModel(modelPath);
        // Goes two levels down from the model's container to Mover. The cast is unchecked, so it
        // relies on Mover being the first child and on its transform group sitting in slot 0.
        moverGroup = static_cast<Tovra::Scene::TransformGroup*>(
            fbx->owner->GetChild(0)->GetChild(0)->GetComponentBySlot(0));
        return fbx;
    }
    // A script component in its own container, set as the model's event handler.
    RecordingScript* AddListener(Fbx* fbx) {
        auto* container = new Tovra::Component::Container;
        root->AppendChild(container);
        container->Rename("Brain");
        auto* script = new RecordingScript;
        container->AddComponent(script);
        // The id has to exist before it is copied into the event handler, and the handler has to
        // hold it before ResolveEventTarget looks the target up.
        script->AssignNewId();
        fbx->animationProperty.eventHandler.id = script->GetId();
        fbx->animationProperty.ResolveEventTarget();
        return script;
    }
    // Assigns the value and then invokes the changed event by hand, so that listeners run with the
    // new loop count already in place. Tests call it before they select an animation.
    static void SetLoops(Fbx* fbx, int loops) {
        fbx->animationProperty.animationLoopTime.value = loops;
        fbx->animationProperty.animationLoopTime.changed.Invoke(&fbx->animationProperty.animationLoopTime);
    }
    // Moves the clock first, then updates the model, and returns Update's result. That result is
    // still true on the step that ends the animation and false once there is nothing left to play.
    bool Step(Fbx* fbx, double seconds) {
        Advance(seconds);
        return fbx->Update();
    }
    float MoverX() const { return moverGroup->transform.position.value.x; }

    Tovra::FileIO::Path modelPath;
    Tovra::Scene::TransformGroup* moverGroup = nullptr;
};

// Eleven steps of 0.5 s make 5.5 s; two full lengths of 2 s drop out and 1.5 s remains. Mover
// travels one unit per second, so x is 1.5 as well. The counter stands at -1 for endless play, and
// passing the end sends no event.
TEST_F(FbxPlaybackTest, LoopTimeZeroPlaysEndlessly) {
    Fbx* fbx = AddPlaybackModel();
    RecordingScript* listener = AddListener(fbx);
    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
    EXPECT_EQ(fbx->animationProperty.loopCounter, -1);
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(Step(fbx, 0.5));
    EXPECT_EQ(fbx->playState, Fbx::kPlaying);
    EXPECT_FLOAT_EQ(fbx->GetAnimationCurrentTime(), 1.5f);
    EXPECT_NEAR(MoverX(), 1.5f, 1e-4f);
    EXPECT_TRUE(listener->names.empty());
}

// With one loop, the steps reach 0.75 and 1.5, and the third passes 2 s and ends. With three
// loops, the time wraps at steps 3 and 6 to 0.25 and 0.5, step 8 lands exactly on 2.0 and still
// plays, and step 9 ends.
TEST_F(FbxPlaybackTest, TheLastLoopStopsOnTheLastFrameAndSendsTheEndOnce) {
    const struct {
        int loops;
        int stepsBeforeEnd;  // steps of 0.75 s that still play
    } cases[] = {{1, 2}, {3, 8}};
    for (const auto& c : cases) {
        // A name for each case, so the second model doesn't overwrite the first one's file.
        Fbx* fbx = AddPlaybackModel(c.loops == 1 ? "once" : "thrice");
        RecordingScript* listener = AddListener(fbx);
        SetLoops(fbx, c.loops);
        ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
        for (int i = 0; i < c.stepsBeforeEnd; ++i) {
            ASSERT_TRUE(Step(fbx, 0.75)) << c.loops;
            EXPECT_EQ(fbx->playState, Fbx::kPlaying) << c.loops << " step " << i;
        }
        EXPECT_TRUE(listener->names.empty()) << c.loops;
        ASSERT_TRUE(Step(fbx, 0.75));
        EXPECT_EQ(fbx->playState, Fbx::kStopped) << c.loops;
        // The clock has run to 2.75 in the last loop or to 2.25 in the single one, yet the pose is
        // held at the last key, x = 2.
        EXPECT_NEAR(MoverX(), 2.0f, 1e-5f) << "stays on the last frame";
        ASSERT_EQ(listener->names, std::vector<std::string>{"OnAnimationEnd"}) << c.loops;
        EXPECT_EQ(listener->values[0], 0);
        // A stopped model reports no update, and a further step must not send the event again.
        EXPECT_FALSE(Step(fbx, 0.75));
        EXPECT_EQ(listener->names.size(), 1u);
    }
}

// The second step would bring walk to 2.5 s, past its only loop. The switch to idle starts at
// exactly 0; the extra 0.5 s is not carried over. Since playback goes on, no end event is sent.
TEST_F(FbxPlaybackTest, TheIdleAnimationTakesOverAtTimeZeroWithoutAnEvent) {
    Fbx* fbx = AddPlaybackModel();
    RecordingScript* listener = AddListener(fbx);
    SetLoops(fbx, 1);
    fbx->animationProperty.idleAnimation.value.AssignText("idle.fani");
    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
    ASSERT_TRUE(Step(fbx, 1.5));
    ASSERT_TRUE(Step(fbx, 1.0));
    EXPECT_EQ(fbx->GetActiveAnimationIndex(), 1);
    EXPECT_EQ(fbx->GetAnimationCurrentTime(), 0.0f);
    EXPECT_EQ(fbx->playState, Fbx::kPlaying);
    EXPECT_TRUE(listener->names.empty());
}

// 1.5 + 0.5 lands exactly on the length of 2 s. Only a time beyond the length wraps and uses up a
// loop, so the counter keeps its 2. These values are exact in binary, which allows the strict
// comparison.
TEST_F(FbxPlaybackTest, ATimeAtTheLengthNeitherWrapsNorCounts) {
    Fbx* fbx = AddPlaybackModel();
    SetLoops(fbx, 2);
    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
    fbx->SetAnimationCurrentTime(1.5f);
    ASSERT_TRUE(Step(fbx, 0.5));
    EXPECT_EQ(fbx->GetAnimationCurrentTime(), 2.0f);
    EXPECT_EQ(fbx->animationProperty.loopCounter, 2);
}

// From 0.5, one second backwards gives -0.5, which wraps to 1.5 by adding the length of 2 s. Eight
// more steps cover 6 s, three full lengths, and although the loop count is 1 nothing stops or
// sends an event.
TEST_F(FbxPlaybackTest, ANegativeSpeedRunsBackwardsWrapsAtZeroAndNeverEnds) {
    Fbx* fbx = AddPlaybackModel();
    RecordingScript* listener = AddListener(fbx);
    SetLoops(fbx, 1);
    fbx->animationProperty.animationSpeed.value = -1.0f;
    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
    fbx->SetAnimationCurrentTime(0.5f);
    ASSERT_TRUE(Step(fbx, 1.0));
    EXPECT_NEAR(fbx->GetAnimationCurrentTime(), 1.5f, 1e-5f);
    EXPECT_NEAR(MoverX(), 1.5f, 1e-4f);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Step(fbx, 0.75));
    EXPECT_EQ(fbx->playState, Fbx::kPlaying);
    EXPECT_TRUE(listener->names.empty());
}

// An unknown name returns false but still has an effect: it selects animation 0 and resumes
// playing, even after Pause. Callers can't read false as "nothing changed". Only a model without
// animations ends up with kNoAnimation.
TEST_F(FbxPlaybackTest, SelectionByNameFallsBackToTheFirstAnimationOrNothing) {
    Fbx* fbx = AddPlaybackModel();
    EXPECT_TRUE(fbx->SetActiveAnimationByName("idle.fani"));
    EXPECT_EQ(fbx->GetActiveAnimationIndex(), 1);
    fbx->Pause();
    EXPECT_FALSE(fbx->SetActiveAnimationByName("run.fani"));
    EXPECT_EQ(fbx->GetActiveAnimationIndex(), 0);
    EXPECT_EQ(fbx->playState, Fbx::kPlaying);

    ModelBuilder still;
    still.AddNode(nullptr, "Still");
    Fbx* empty = AddModel(Write(still, "still"));
    EXPECT_FALSE(empty->SetActiveAnimationByName("walk.fani"));
    EXPECT_EQ(empty->GetActiveAnimationIndex(), Fbx::kNoAnimation);
    EXPECT_FALSE(Step(empty, 0.5));
}

// Selecting the default slot succeeds, but Update then has nothing to apply and returns false.
// Mover keeps the x it reached with walk instead of returning to its start.
TEST_F(FbxPlaybackTest, TheDefaultSlotHoldsNoAnimationSoThePoseStays) {
    Fbx* fbx = AddPlaybackModel();
    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(0));
    ASSERT_TRUE(Step(fbx, 0.5));
    const float before = MoverX();
    ASSERT_TRUE(fbx->SetActiveAnimationByIndex(Tovra::Fbx::SceneRoot::kDefaultAnimation));
    EXPECT_FALSE(Step(fbx, 0.5));
    EXPECT_EQ(MoverX(), before);
}

// Outside edit mode isStartPlay decides, in edit mode animationPlay does; the other switch is
// ignored, as the second row shows. A switch that is off gives kPaused, not kStopped.
TEST_F(FbxPlaybackTest, AfterLoadingThePlayStateComesFromTheStartSwitches) {
    Fbx* fbx = AddPlaybackModel();
    const struct {
        bool editMode, startPlay, play;
        int expected;
    } cases[] = {
        {false, true, false, Fbx::kPlaying},
        {true, true, false, Fbx::kPaused},
        {true, false, true, Fbx::kPlaying},
        {false, false, false, Fbx::kPaused},
    };
    for (const auto& c : cases) {
        world->editMode = c.editMode;
        fbx->animationProperty.isStartPlay.value = c.startPlay;
        fbx->animationProperty.animationPlay.value = c.play;
        // No row expects kStopped, so a state left over from the previous row can't pass for a
        // result.
        fbx->playState = Fbx::kStopped;
        fbx->OnMessage("", nullptr, 0);
        EXPECT_EQ(fbx->playState, c.expected) << c.editMode << c.startPlay << c.play;
    }
}

TEST_F(FbxPlaybackTest, AnimationCommandsRewriteTheModelFile) {
    Fbx* fbx = AddPlaybackModel();
    const std::string file = scratch / "docs/models/player.ffbx";
    // Loads the file afresh on each call, so the counts show what was written to disk and not the
    // model's list in memory.
    auto countListed = [&]() {
        Tovra::Fbx::SceneRoot reread;
        EXPECT_TRUE(reread.LoadFromPath(Tovra::FileIO::Path(file.c_str())));
        return reread.animationPaths.GetCount();
    };
    ASSERT_EQ(countListed(), 2);
    fbx->RunCommand("Add Animation");
    EXPECT_EQ(countListed(), 3);
    // Three deletions take the list from 3 to 0, one animation per command.
    fbx->RunCommand("Delete Animation");
    fbx->RunCommand("Delete Animation");
    fbx->RunCommand("Delete Animation");
    EXPECT_EQ(countListed(), 0);
    std::ifstream before(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // With the file gone, a write by the fourth deletion would create it again, so its absence
    // proves that nothing was saved. The bytes read beforehand show that the file did exist with
    // content.
    std::filesystem::remove(file);
    fbx->RunCommand("Delete Animation");
    EXPECT_FALSE(std::filesystem::exists(file)) << "an empty list is not written again";
    EXPECT_FALSE(bytes.empty());
}

}  // namespace FbxPlaybackTest
