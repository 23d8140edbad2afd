// A script component that joins the World's script list while another script runs, given its script
// or enabled from that script's Update: whether it sits below or above the running one in the
// list's address order, every script runs once a frame and the new one starts in the next frame.
// One switched off and on again from that Update keeps its step of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ScriptTestSupport.h"
#include "support/ProgramScene.h"
#include "foundation/RuntimeContext.h"
#include "script/CoreModules.h"

using namespace Tovra;
using namespace ScriptTest;
using Script::ScriptComponent;

namespace {

// Each Update and OnCreate is noted with the frame the test set.
const std::string kTick = std::string(
    "class Tick:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        steps.append((frame, 'Tick OnCreate'))\n"
    "    def Update(self):\n"
    "        steps.append((frame, 'Tick'))\n") +
    ProgramScene::kIdleReactions;

// In its first Update it runs the line the test put into `join` (the other component's id in `other`).
const std::string kRunner = std::string(
    "class Runner:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        steps.append((frame, 'Runner OnCreate'))\n"
    "    def Update(self):\n"
    "        steps.append((frame, 'Runner'))\n"
    "        if frame == 1:\n"
    "            exec(join)\n") +
    ProgramScene::kIdleReactions;

class ScriptStepOrderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsurePython();
        testing::internal::CaptureStdout();
        Script::CoreModules::DefineComponentBaseClass();
        testing::internal::GetCapturedStdout();
    }
    void SetUp() override {
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            ScriptComponent::ClassName(), &ScriptComponent::Create, &ScriptComponent::IsKindOfClass,
            BasicType::InternString("Script"));
        project.Write("Tick.py", kTick);
        project.Write("Runner.py", kRunner);
        Script::PythonGlue::RunCode("steps = []\nframe = 0\n");
    }
    static void Load(ScriptComponent* component, const char* file) {
        ScriptScene::SetScript(component, file);
        component->OnLoaded();
    }
    // Three frames; what each ran, sorted (the order inside a frame follows the addresses).
    static std::string Frames(ScriptScene& scene) {
        for (int frame = 1; frame <= 3; ++frame) {
            Script::PythonGlue::RunCode(("frame = " + std::to_string(frame) + "\n").c_str());
            scene.world->StepScripts();
        }
        return PyText("[sorted(name for f, name in steps if f == n) for n in (1, 2, 3)]");
    }
    ScratchProject project;
};

TEST_F(ScriptStepOrderTest, AScriptJoiningBelowOrAboveTheRunningOneStartsNextFrameAndNoneRunsTwice) {
    const std::string expected =
        "[['Runner', 'Runner OnCreate'], ['Runner', 'Tick', 'Tick OnCreate'], ['Runner', 'Tick']]";
    for (const bool joinerBelow : {true, false}) {
        for (const bool byEnabling : {false, true}) {
            SCOPED_TRACE(std::string(joinerBelow ? "below" : "above") +
                         (byEnabling ? ", enabled" : ", given its script"));
            Script::PythonGlue::RunCode("steps = []\n");
            ScriptScene scene;
            Component::Container* otherHolder = scene.Child();
            ScriptComponent* other = scene.AddScript(otherHolder);
            ASSERT_NE(other, nullptr);
            const bool firstIsLower = std::less<ScriptComponent*>()(scene.component, other);
            ScriptComponent* joiner = firstIsLower == joinerBelow ? scene.component : other;
            ScriptComponent* runner = joiner == other ? scene.component : other;
            Load(runner, "Runner.py");
            std::string join;
            if (byEnabling) {
                Load(joiner, "Tick.py");
                joiner->owner->SetEnabledValue(false);
                joiner->owner->AssignNewId();
                join = "ComponentBase(" + std::to_string(joiner->owner->GetId()) +
                       ").SetProperty('Instance', -1, 'Enabled', 0, True)";
            } else {
                joiner->AssignNewId();
                join = "ComponentBase(" + std::to_string(joiner->GetId()) +
                       ").SetProperty('Script', -1, 'Script', 0, '$project/Tick.py')";
            }
            Script::PythonGlue::RunCode(("join = \"" + join + "\"\n").c_str());
            ASSERT_TRUE(scene.InScriptList(runner));
            ASSERT_FALSE(scene.InScriptList(joiner)) << "joins during the runner's Update";
            ASSERT_EQ(std::less<ScriptComponent*>()(joiner, runner), joinerBelow);

            EXPECT_EQ(Frames(scene), expected);
            EXPECT_TRUE(scene.InScriptList(joiner));
        }
    }
}

// The runner switches the other object off and on again in its first Update: whether the other
// script was stepped before the runner or waits for its turn, it runs once in every frame.
TEST_F(ScriptStepOrderTest, AScriptSwitchedOffAndOnBelowOrAboveTheRunningOneRunsOnceEveryFrame) {
    const std::string expected =
        "[['Runner', 'Runner OnCreate', 'Tick', 'Tick OnCreate'], ['Runner', 'Tick'], ['Runner', 'Tick']]";
    for (const bool switchedBelow : {true, false}) {
        SCOPED_TRACE(switchedBelow ? "below" : "above");
        Script::PythonGlue::RunCode("steps = []\n");
        ScriptScene scene;
        ScriptComponent* other = scene.AddScript(scene.Child());
        ASSERT_NE(other, nullptr);
        const bool firstIsLower = std::less<ScriptComponent*>()(scene.component, other);
        ScriptComponent* switched = firstIsLower == switchedBelow ? scene.component : other;
        ScriptComponent* runner = switched == other ? scene.component : other;
        Load(runner, "Runner.py");
        Load(switched, "Tick.py");
        switched->owner->AssignNewId();
        const std::string object = "ComponentBase(" + std::to_string(switched->owner->GetId()) + ")";
        const std::string join = object + ".SetProperty('Instance', -1, 'Enabled', 0, False); " + object +
                                 ".SetProperty('Instance', -1, 'Enabled', 0, True)";
        Script::PythonGlue::RunCode(("join = \"" + join + "\"\n").c_str());
        ASSERT_TRUE(scene.InScriptList(switched));
        ASSERT_EQ(std::less<ScriptComponent*>()(switched, runner), switchedBelow);

        EXPECT_EQ(Frames(scene), expected);
        EXPECT_TRUE(scene.InScriptList(switched));
    }
}

}  // namespace
