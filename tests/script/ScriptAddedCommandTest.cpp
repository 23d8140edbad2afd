// A class's own row that acts on the playback or live state of a component a script added in the
// same call acts as it does on the same component loaded from a scene: the component's set-up runs
// before the row, not after it, so that the set-up cannot undo it; a Get right after answers what
// was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Component/LinkableManager.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/Sound/Sound.h"
#include "Resource/SoundTestSupport.h"
#include "RampAnimation.h"
#include "Scene/ScriptStepMember.h"
#include "foundation/RuntimeContext.h"
#include "script/QXInterfaceApi.h"

namespace ScriptAddedCommandTestParts {

using Tovra::Fbx::Fbx;
using Tovra::Scene::AnimatableComponent;

enum class Kind { Fbx, Animation, Sound };

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The files the rows name, in the project: a second animation for the Animation rows.
const char16_t kRamp2[] = u"$project/ramp2.fani";

// What a frame shows of the component: the playback state its class's getters answer. A sound's
// progress moves with the wall clock, so only whether it stands past the half is kept.
std::string State(Kind kind, uint32_t lo, uint32_t hi) {
    switch (kind) {
        case Kind::Fbx:
            return "mode " + std::to_string(ENG_CAPI_Fbx_GetAnimationMode(lo, hi)) + " index " +
                   std::to_string(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi)) + " time " +
                   Format("%.3f", ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi));
        case Kind::Animation:
            return "playing " + std::to_string(ENG_CAPI_Animation_IsPlaying(lo, hi)) + " time " +
                   Format("%.3f", ENG_CAPI_Animation_GetTime(lo, hi)) + " speed " +
                   Format("%.2f", ENG_CAPI_Animation_GetPlaySpeed(lo, hi)) + " active " +
                   Narrow(ENG_CAPI_Animation_GetActiveAnimation(lo, hi)) + " idle " +
                   Narrow(ENG_CAPI_Animation_GetIdleAnimation(lo, hi));
        case Kind::Sound:
            return "playing " + std::to_string(ENG_CAPI_Sound_IsPlaying(lo, hi)) + " past half " +
                   std::to_string(ENG_CAPI_Sound_GetProgress(lo, hi) >= 0.45f ? 1 : 0);
    }
    return "";
}

class ScriptAddedCommandTest : public FbxSceneTest::ModelSceneTest {
protected:
    void SetUp() override {
        ModelSceneTest::SetUp();
        // The classes the rows add; the whole engine's registration would also fill the
        // compiled-script map set that other tests count.
        using Tovra::BasicType::InternString;
        auto* classes = Tovra::RuntimeClass::RuntimeContext::Instance();
        classes->RegisterConstructor(InternString("Fbx"), &Fbx::Create, &Fbx::IsKindOfClass,
                                     InternString("Fbx"));
        classes->RegisterConstructor(InternString("Animation"), &Tovra::Animation::Animation::Create,
                                     &Tovra::Animation::Animation::IsKindOfClass, InternString("Animation"));
        classes->RegisterConstructor(InternString("Sound"), &Tovra::Scene::Sound::Create,
                                     &Tovra::Scene::Sound::IsKindOfClass, InternString("SoundDevice"));
        Tovra::Animation::AnimationResourceLoader::Install();
        model = WriteWalker();
        WriteRamp("ramp.fani");
        WriteRamp("ramp2.fani");
        // Twenty seconds of tone: still playing past its half after the frames on a busy machine.
        SoundTest::WriteFile(
            scratch / "docs/tone.wav",
            SoundTest::MakeWav(1, 8000, 16, SoundTest::Pcm16(SoundTest::Sine(440, 8000, 160000))));
    }

    // Position x from 0 to 10 over 2 s, endless.
    void WriteRamp(const char* name) { ScriptTest::WriteRampAnimation(name, 0, 2.0f); }

    // The value the component is given before the rows, as its scene record would hold it.
    void GiveValue(Kind kind, uint32_t lo, uint32_t hi) {
        switch (kind) {
            case Kind::Fbx:
                ENG_CAPI_FbxPropertyFbxFile_SetFbxFile(lo, hi, Wide(model.ToAliasText().GetText()).c_str());
                break;
            case Kind::Animation:
                ENG_CAPI_AnimationPropertyAnimation_SetActiveAnimation(lo, hi, u"$project/ramp.fani");
                break;
            case Kind::Sound:
                ENG_CAPI_SoundPropertySound_SetSoundFilePath(lo, hi, u"$project/tone.wav");
                break;
        }
    }

    // In one script call: a container with a group and the component below the root, given its
    // value through its accessor, then the rows and the Get; the Get's answer in answer.
    AnimatableComponent* AddAndRun(Kind kind, void (*rows)(uint32_t, uint32_t),
                                   std::string (*get)(uint32_t, uint32_t), std::string& answer) {
        static const char16_t* const kClasses[] = {u"Fbx", u"Animation", u"Sound"};
        Tovra::Scene::ScriptCallScope call;
        const uint64_t rootId = root->GetId();
        const uint64_t holder = static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(
            static_cast<uint32_t>(rootId), static_cast<uint32_t>(rootId >> 32)));
        const uint32_t lo = static_cast<uint32_t>(holder), hi = static_cast<uint32_t>(holder >> 32);
        ENG_CAPI_Container_AddNewComponent(lo, hi, u"TransformGroup");
        const uint64_t id = static_cast<uint64_t>(
            ENG_CAPI_Container_AddNewComponent(lo, hi, kClasses[static_cast<int>(kind)]));
        GiveValue(kind, static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
        rows(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
        answer = get(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
        return dynamic_cast<AnimatableComponent*>(Tovra::Component::FindComponentById(id));
    }
    // The same component loaded from a scene (its post-load step run at the load), then the rows and
    // the Get in a script call of their own.
    AnimatableComponent* LoadAndRun(Kind kind, void (*rows)(uint32_t, uint32_t),
                                    std::string (*get)(uint32_t, uint32_t), std::string& answer) {
        auto* holder = new Tovra::Component::Container;
        root->AppendChild(holder);
        holder->AddComponent(new Tovra::Scene::TransformGroup);
        AnimatableComponent* component = nullptr;
        switch (kind) {
            case Kind::Fbx: {
                auto* fbx = new Fbx;
                fbx->fileProperty.fbxFile.value.Assign(model);
                component = fbx;
                break;
            }
            case Kind::Animation: {
                auto* animation = new Tovra::Animation::Animation;
                animation->property.activeAnimation.value.Assign(ProjectPath("ramp.fani"));
                component = animation;
                break;
            }
            case Kind::Sound: {
                auto* sound = new Tovra::Scene::Sound;
                sound->soundProperty.soundFilePath.value.Assign(ProjectPath("tone.wav"));
                component = sound;
                break;
            }
        }
        holder->AddComponent(component);
        component->OnLoaded();
        Tovra::Scene::ScriptCallScope call;
        const uint32_t lo = static_cast<uint32_t>(component->GetId());
        const uint32_t hi = static_cast<uint32_t>(component->GetId() >> 32);
        rows(lo, hi);
        answer = get(lo, hi);
        return component;
    }

    Tovra::FileIO::Path model;
};

// What the last SetProgress row answered.
int progressAnswer = -1;

#define ROWS(...) [](uint32_t lo, uint32_t hi) { __VA_ARGS__; }
#define GET(...) [](uint32_t lo, uint32_t hi) -> std::string { return __VA_ARGS__; }

TEST_F(ScriptAddedCommandTest, PlaybackRowsInTheCallThatAddedTheComponentActAsOnTheLoadedOne) {
    const struct {
        const char* name;
        Kind kind;
        void (*rows)(uint32_t, uint32_t);
        std::string (*get)(uint32_t, uint32_t);
        const char* answer;  // what the Get right after answers: the value given
        const char* third;   // the state at the third frame of 0.25 s
    } cases[] = {
        // The model plays its first animation ("walk", 2 s) from its set-up on; mode 1 playing, 2
        // paused, 0 stopped.
        {"Fbx SetAnimationCurrentTime", Kind::Fbx, ROWS(ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 0.5f)),
         GET(Format("%.3f", ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi))), "0.500",
         "mode 1 index 0 time 1.250"},
        {"Fbx SetAnimationMode", Kind::Fbx, ROWS(ENG_CAPI_Fbx_SetAnimationMode(lo, hi, 2)),
         GET(std::to_string(ENG_CAPI_Fbx_GetAnimationMode(lo, hi))), "2", "mode 2 index 0 time 0.000"},
        {"Fbx SetAnimationCurrentTime then Pause", Kind::Fbx,
         ROWS(ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 0.5f); ENG_CAPI_Fbx_Pause(lo, hi)),
         GET(Format("%.3f", ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi))), "0.500",
         "mode 2 index 0 time 0.500"},
        {"Fbx SetActiveAnimationIndex", Kind::Fbx, ROWS(ENG_CAPI_Fbx_SetActiveAnimationIndex(lo, hi, 1)),
         GET(std::to_string(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi))), "1", "mode 1 index 1 time 0.750"},
        {"Fbx SetActiveAnimationByName", Kind::Fbx,
         ROWS(ENG_CAPI_Fbx_SetActiveAnimationByName(lo, hi, u"idle.fani")),
         GET(std::to_string(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi))), "1", "mode 1 index 1 time 0.750"},
        {"Fbx SetActiveAnimationByIndex", Kind::Fbx, ROWS(ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 1)),
         GET(std::to_string(ENG_CAPI_Fbx_GetActiveAnimationIndex(lo, hi))), "1", "mode 1 index 1 time 0.750"},
        {"Fbx Pause", Kind::Fbx, ROWS(ENG_CAPI_Fbx_Pause(lo, hi)),
         GET(std::to_string(ENG_CAPI_Fbx_GetAnimationMode(lo, hi))), "2", "mode 2 index 0 time 0.000"},
        {"Fbx Stop", Kind::Fbx, ROWS(ENG_CAPI_Fbx_Stop(lo, hi)),
         GET(std::to_string(ENG_CAPI_Fbx_GetAnimationMode(lo, hi))), "0", "mode 0 index 0 time 0.000"},
        // The animation component stands at time 0 of "ramp.fani" (2 s), not playing.
        {"Animation SetTime", Kind::Animation, ROWS(ENG_CAPI_Animation_SetTime(lo, hi, 0.5f)),
         GET(Format("%.3f", ENG_CAPI_Animation_GetTime(lo, hi))), "0.500",
         "playing 0 time 0.500 speed 1.00 active $project/ramp.fani idle $project/"},
        {"Animation SetActiveAnimation then SetTime", Kind::Animation,
         ROWS(ENG_CAPI_Animation_SetActiveAnimation(lo, hi, kRamp2);
              ENG_CAPI_Animation_SetTime(lo, hi, 0.5f)),
         GET(Narrow(ENG_CAPI_Animation_GetActiveAnimation(lo, hi)) + " " +
             Format("%.3f", ENG_CAPI_Animation_GetTime(lo, hi))),
         "$project/ramp2.fani 0.500",
         "playing 0 time 0.500 speed 1.00 active $project/ramp2.fani idle $project/"},
        {"Animation SetActiveAnimation then Play", Kind::Animation,
         ROWS(ENG_CAPI_Animation_SetActiveAnimation(lo, hi, kRamp2); ENG_CAPI_Animation_Play(lo, hi)),
         GET(Narrow(ENG_CAPI_Animation_GetActiveAnimation(lo, hi))), "$project/ramp2.fani",
         "playing 1 time 0.750 speed 1.00 active $project/ramp2.fani idle $project/"},
        {"Animation SetIdleAnimation", Kind::Animation,
         ROWS(ENG_CAPI_Animation_SetIdleAnimation(lo, hi, kRamp2)),
         GET(Narrow(ENG_CAPI_Animation_GetIdleAnimation(lo, hi))), "$project/ramp2.fani",
         "playing 0 time 0.000 speed 1.00 active $project/ramp.fani idle $project/ramp2.fani"},
        {"Animation SetPlaySpeed then Play", Kind::Animation,
         ROWS(ENG_CAPI_Animation_SetPlaySpeed(lo, hi, 2.0f); ENG_CAPI_Animation_Play(lo, hi)),
         GET(Format("%.2f", ENG_CAPI_Animation_GetPlaySpeed(lo, hi))), "2.00",
         "playing 1 time 1.500 speed 2.00 active $project/ramp.fani idle $project/"},
        {"Animation Play", Kind::Animation, ROWS(ENG_CAPI_Animation_Play(lo, hi)),
         GET(std::to_string(ENG_CAPI_Animation_IsPlaying(lo, hi))), "1",
         "playing 1 time 0.750 speed 1.00 active $project/ramp.fani idle $project/"},
        // The sound plays its file from the start; SetProgress moves the latest start.
        {"Sound Play", Kind::Sound, ROWS(ENG_CAPI_Sound_Play(lo, hi)),
         GET(std::to_string(ENG_CAPI_Sound_IsPlaying(lo, hi))), "1", "playing 1 past half 0"},
        // Alone, SetProgress meets a sound that has not started: it answers 0 and moves nothing.
        {"Sound SetProgress", Kind::Sound, ROWS(progressAnswer = ENG_CAPI_Sound_SetProgress(lo, hi, 0.5f)),
         GET(std::to_string(progressAnswer) + " " + Format("%.1f", ENG_CAPI_Sound_GetProgress(lo, hi))),
         "0 0.0", "playing 0 past half 0"},
        {"Sound Play then SetProgress", Kind::Sound,
         ROWS(ENG_CAPI_Sound_Play(lo, hi); ENG_CAPI_Sound_SetProgress(lo, hi, 0.5f)),
         GET(Format("%.1f", ENG_CAPI_Sound_GetProgress(lo, hi))), "0.5", "playing 1 past half 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string addedAnswer, loadedAnswer;
        AnimatableComponent* added = AddAndRun(c.kind, c.rows, c.get, addedAnswer);
        AnimatableComponent* loaded = LoadAndRun(c.kind, c.rows, c.get, loadedAnswer);
        ASSERT_NE(added, nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(addedAnswer, c.answer) << "added";
        EXPECT_EQ(loadedAnswer, c.answer) << "loaded";
        const uint32_t alo = static_cast<uint32_t>(added->GetId()),
                       ahi = static_cast<uint32_t>(added->GetId() >> 32);
        const uint32_t llo = static_cast<uint32_t>(loaded->GetId()),
                       lhi = static_cast<uint32_t>(loaded->GetId() >> 32);
        EXPECT_EQ(State(c.kind, alo, ahi), State(c.kind, llo, lhi)) << "after the call";
        for (int frame = 1; frame <= 3; ++frame) {
            Advance(0.25);
            added->Update();
            loaded->Update();
            EXPECT_EQ(State(c.kind, alo, ahi), State(c.kind, llo, lhi)) << "frame " << frame;
        }
        EXPECT_EQ(State(c.kind, alo, ahi), c.third);
        root->RemoveAllChildren();
        Tovra::Component::Container::FlushDeferredDeletes();
    }
}

#undef ROWS
#undef GET

}  // namespace ScriptAddedCommandTestParts
