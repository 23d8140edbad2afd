// The imported model's functions on a converted model with two animations ("walk" of 2 s and
// "idle" of 1 s): the map's order, the play modes, Stop's end event, the time written directly,
// the stack lengths, selection by name and index, and a model that is not instantiated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "LibraryVariables.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "script/QXInterfaceApi.h"

namespace fbx_api_test {

using FbxSceneTest::RecordingScript;
using Tovra::Fbx::Fbx;

// Narrows UTF-16 text one code unit at a time, so the result is exact for ASCII only, which is
// what the tests compare. Null and empty text both give an empty string, so a test cannot tell
// them apart through this helper.
std::string ModelApiText(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Keeps the model's id as the two 32-bit halves that the ENG_CAPI functions take. Both halves stay
// 0 until AddTwoAnimationModel has run, so a test calls it before AddListener and before any call
// that passes lo and hi.
class FbxApiTest : public FbxSceneTest::ModelSceneTest {
protected:
    Fbx* AddTwoAnimationModel() {
        Fbx* fbx = AddModel(WriteWalker());
        lo = static_cast<uint32_t>(fbx->GetId());
        // The shift brings the upper half of the 64-bit id down. An id of 0x0000000700000009 gives
        // lo 9 and hi 7.
        hi = static_cast<uint32_t>(fbx->GetId() >> 32);
        return fbx;
    }
    // A script component in its own container, made the event handler through the accessor.
    RecordingScript* AddListener() {
        auto* container = new Tovra::Component::Container;
        root->AppendChild(container);
        auto* script = new RecordingScript;
        container->AddComponent(script);
        // The id has to be assigned before it is read: the event handler is named by the script's
        // id written as decimal text.
        script->AssignNewId();
        const std::string id = std::to_string(script->GetId());
        // Widens each digit from char to char16_t, which keeps the value because decimal digits
        // are ASCII.
        const std::u16string text(id.begin(), id.end());
        ENG_CAPI_FbxPropertyFbxAnimation_SetEventHandler(lo, hi, text.c_str());
        return script;
    }

    uint32_t lo = 0;
    uint32_t hi = 0;
};

TEST_F(FbxApiTest, TheMapBindsTheTwelveAccessorsThenTheSeventeenMethods) {
    const auto names = ScriptLibraryTest::FbxNames();
    std::vector<std::string> expected;
    // Each name adds a getter and then its setter, so the five names give ten entries. With the
    // two file accessors that makes twelve, and the seventeen methods bring the list to 29.
    for (const char* property :
         {"ActiveAnimation", "AnimationLoopTime", "AnimationSpeed", "EventHandler", "IdleAnimation"}) {
        expected.push_back(std::string("ENG_CAPI_FbxPropertyFbxAnimation_Get") + property);
        expected.push_back(std::string("ENG_CAPI_FbxPropertyFbxAnimation_Set") + property);
    }
    expected.push_back("ENG_CAPI_FbxPropertyFbxFile_GetFbxFile");
    expected.push_back("ENG_CAPI_FbxPropertyFbxFile_SetFbxFile");
    for (const char* method :
         {"Play", "Pause", "Stop", "GetAnimationLength", "ClearActiveAnimation", "SetActiveAnimationByName",
          "SetActiveAnimationByIndex", "UpdateAnimationEnumerator", "IsFbxVisible", "IsFbxTransparent",
          "CheckFbxFlip", "GetAnimationMode", "SetAnimationMode", "GetActiveAnimationIndex",
          "SetActiveAnimationIndex", "GetAnimationCurrentTime", "SetAnimationCurrentTime"})
        expected.push_back(std::string("ENG_CAPI_Fbx_") + method);
    // A wrong count ends the test here, so the loop cannot index past the 29 expected names.
    ASSERT_EQ(names.size(), 29u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].name, expected[i]);
}

// The model is a local object that is never added to the scene, yet its id reaches it: mode 1 is
// its own state, while a component of another class would answer 0.
TEST_F(FbxApiTest, ANewModelPlaysNothingAndIsNotInstantiated) {
    Fbx fresh;
    const auto flo = static_cast<uint32_t>(fresh.GetId());
    const auto fhi = static_cast<uint32_t>(fresh.GetId() >> 32);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(flo, fhi), 1);
    EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(flo, fhi), -1);
    // Without an instantiated model the answer is transparent but not visible. An instantiated
    // model without a mesh answers 0 to both.
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxTransparent(flo, fhi), 1);
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxVisible(flo, fhi), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationLength(flo, fhi, 0), 0.0f);
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByName(flo, fhi, u"walk.fani"), 0);
    // The index is -1 before and after, so this checks only that clearing leaves a model that is
    // not instantiated as it was.
    ENG_CAPI_Fbx_ClearActiveAnimation(flo, fhi);
    EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(flo, fhi), -1);
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(flo, fhi, 0), 0);
}

TEST_F(FbxApiTest, PauseAndPlaySwitchTheModeAndKeepTheTime) {
    Fbx* fbx = AddTwoAnimationModel();
    ASSERT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 0), 1);
    // The value lies within the 2 s of "walk" and has an exact float form, so it can be compared
    // for equality after Pause and Play.
    ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 0.75f);
    ENG_CAPI_Fbx_Pause(lo, hi);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(lo, hi), 2);
    ENG_CAPI_Fbx_Play(lo, hi);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(lo, hi), 1);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi), 0.75f);
    // The modes seen in these tests are 0 after Stop, 1 after Play and 2 after Pause. A 7 is none
    // of them and still reaches playState.
    ENG_CAPI_Fbx_SetAnimationMode(lo, hi, 7);
    EXPECT_EQ(fbx->playState, 7) << "stored unchecked";
}

// No frame is run between Stop and the checks, so the event must be sent inside the call itself.
// The whole vectors are compared, which also shows that selecting the animation and writing the
// time sent the listener nothing.
TEST_F(FbxApiTest, StopSendsTheEndWithTheActiveIndexAtOnce) {
    AddTwoAnimationModel();
    RecordingScript* listener = AddListener();
    // Index 1 is chosen because an event that carried a default 0 would then be noticed.
    ASSERT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 1), 1);
    ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 0.5f);
    ENG_CAPI_Fbx_Stop(lo, hi);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi), 0.0f);
    EXPECT_EQ(listener->names, std::vector<std::string>{"OnAnimationEnd"});
    EXPECT_EQ(listener->values, std::vector<int32_t>{1});
}

TEST_F(FbxApiTest, TheTimeIsWrittenDirectlyWhateverTheLength) {
    Fbx* fbx = AddTwoAnimationModel();
    ASSERT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 1), 1);
    int timeRuns = 0;
    // The address of timeRuns serves twice: the callback gets it as its counter, and Remove finds
    // the entry by it.
    fbx->animationProperty.animationTime.changed.Add(&timeRuns, [](void* runs, Tovra::Component::TypeBase*) {
        ++*static_cast<int*>(runs);
        return true;
    });
    // "idle" lasts 1 s, so 2.5 lies past its end. It is neither clamped nor wrapped, and the
    // change list does not run.
    ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 2.5f);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi), 2.5f);
    EXPECT_EQ(timeRuns, 0);
    // The entry points at a local variable and has to go before the test body ends, because the
    // model can outlive that variable.
    fbx->animationProperty.animationTime.changed.Remove(&timeRuns);
}

TEST_F(FbxApiTest, StackLengthsOnlyForTheLoadedStacks) {
    AddTwoAnimationModel();
    // With two stacks loaded, 2 is the first index past the end. The negative indices answer 0 as
    // well, even -2, which SetActiveAnimationByIndex accepts.
    const struct {
        int32_t index;
        float length;
    } cases[] = {{-1, 0.0f}, {-2, 0.0f}, {2, 0.0f}, {0, 2.0f}, {1, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ENG_CAPI_Fbx_GetAnimationLength(lo, hi, c.index), c.length) << c.index;
}

// A result of 0 does not mean that the selection stayed. "IDLE.fani" differs from the stack's name
// in case only, matches nothing, and moves the selection from index 1 to index 0.
TEST_F(FbxApiTest, SelectionByNameAnswersZeroWhenItFallsBack) {
    Fbx* fbx = AddTwoAnimationModel();
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByName(lo, hi, u"idle.fani"), 1);
    EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi), 1);
    // Pausing first sets mode 2, so the mode 1 read afterwards shows that the fallback selection
    // starts playing again.
    ENG_CAPI_Fbx_Pause(lo, hi);
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByName(lo, hi, u"IDLE.fani"), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(lo, hi), 1);
    // Clearing needs the instantiated model, which this one is.
    ENG_CAPI_Fbx_ClearActiveAnimation(lo, hi);
    EXPECT_EQ(fbx->activeIndex, -1);
}

// Contrasts two calls with similar names: SetActiveAnimationIndex only stores the number, while
// SetActiveAnimationByIndex resets the time, checks the index and reports the outcome.
TEST_F(FbxApiTest, AnIndexIsStoredUncheckedAndSelectedOnlyWhenItExists) {
    Fbx* fbx = AddTwoAnimationModel();
    ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 0.5f);
    ENG_CAPI_Fbx_SetActiveAnimationIndex(lo, hi, 5);
    EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi), 5);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi), 0.5f) << "the time stays";
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 2), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi), 0.0f) << "reset before the check";
    // No stack has the index -2, but it is accepted as the request for the default animation.
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, -2), 1);
    EXPECT_EQ(fbx->activeIndex, Tovra::Fbx::SceneRoot::kDefaultAnimation);
}

TEST_F(FbxApiTest, TheAccessorsReachBothGroups) {
    Fbx* fbx = AddTwoAnimationModel();
    ENG_CAPI_FbxPropertyFbxAnimation_SetAnimationLoopTime(lo, hi, 3);
    EXPECT_EQ(ENG_CAPI_FbxPropertyFbxAnimation_GetAnimationLoopTime(lo, hi), 3);
    // Writing the loop time through the accessor runs its change list, which copies the value to
    // loopCounter. Writing the current time does not run its list.
    EXPECT_EQ(fbx->animationProperty.loopCounter, 3) << "the change list ran";
    EXPECT_EQ(ENG_CAPI_FbxPropertyFbxAnimation_GetAnimationSpeed(lo, hi), 1.0f);
    ENG_CAPI_FbxPropertyFbxAnimation_SetIdleAnimation(lo, hi, u"idle.fani");
    EXPECT_EQ(ModelApiText(ENG_CAPI_FbxPropertyFbxAnimation_GetIdleAnimation(lo, hi)), "idle.fani");
    EXPECT_EQ(ModelApiText(ENG_CAPI_FbxPropertyFbxFile_GetFbxFile(lo, hi)), "$project/models/walker.ffbx");
    // These two calls have no result to compare; the test only requires that they return.
    ENG_CAPI_Fbx_UpdateAnimationEnumerator(lo, hi);
    ENG_CAPI_Fbx_CheckFbxFlip(lo, hi);
    // Instantiated, one node without a mesh: not visible, and not transparent either.
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxVisible(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxTransparent(lo, hi), 0);
}

TEST_F(FbxApiTest, AnotherClassGetsTheFailureResults) {
    Fbx* fbx = AddTwoAnimationModel();
    // Slot 0 of the model's own container holds a live component with a valid id that is not an
    // Fbx, so the lookup finds an object but of the wrong class.
    auto* group = fbx->owner->GetComponentBySlot(0);
    const auto glo = static_cast<uint32_t>(group->GetId());
    const auto ghi = static_cast<uint32_t>(group->GetId() >> 32);
    ScriptLibraryTest::LibraryLog log;
    // The failure value 0 is also the mode after Stop, so a caller cannot tell the two apart by
    // the mode alone.
    EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(glo, ghi), 0);
    // An index answers -1, as for a model that plays nothing: 0 would name its first animation.
    EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(glo, ghi), -1);
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxTransparent(glo, ghi), 0);
    EXPECT_EQ(ENG_CAPI_Fbx_SetActiveAnimationByIndex(glo, ghi, 0), 0);
    // Stop on the wrong class has no result to return. The checks below show that it prints
    // nothing and does not stop the model in the same container.
    ENG_CAPI_Fbx_Stop(glo, ghi);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(fbx->playState, Fbx::kPlaying);
}

}  // namespace fbx_api_test
