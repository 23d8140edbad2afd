// A script component that joins the World's script list while another script runs, given its script
// or enabled from that script's Update: whether it was made before or after the running one, every
// script runs once a frame and the new one starts in the next frame. One switched off and on again
// from that Update keeps its step of the frame. The list steps the scripts in the order they were
// made, wherever the heap put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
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

// Notes its Updates as C1.
const std::string kNoted = std::string(
                               "class Noted:\n"
                               "    def FieldCheck(self):\n"
                               "        return {}\n"
                               "    def OnCreate(self, id):\n"
                               "        pass\n"
                               "    def Update(self):\n"
                               "        steps.append((frame, 'C1'))\n") +
                           ProgramScene::kIdleReactions;

// Notes its Updates as C2; runs `switchOff` in its third and `switchOn` in its fourth.
const std::string kSwitcher = std::string(
                                  "class Switcher:\n"
                                  "    def FieldCheck(self):\n"
                                  "        return {}\n"
                                  "    def OnCreate(self, id):\n"
                                  "        self.count = 0\n"
                                  "    def Update(self):\n"
                                  "        self.count += 1\n"
                                  "        steps.append((frame, 'C2'))\n"
                                  "        if self.count == 3:\n"
                                  "            exec(switchOff)\n"
                                  "        if self.count == 4:\n"
                                  "            exec(switchOn)\n") +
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
        project.Write("Noted.py", kNoted);
        project.Write("Switcher.py", kSwitcher);
        Script::PythonGlue::RunCode("steps = []\nframe = 0\n");
    }
    static void Load(ScriptComponent* component, const char* file) {
        ScriptScene::SetScript(component, file);
        component->OnLoaded();
    }
    // Three frames; what each ran, sorted.
    static std::string Frames(ScriptScene& scene) {
        for (int frame = 1; frame <= 3; ++frame) {
            Script::PythonGlue::RunCode(("frame = " + std::to_string(frame) + "\n").c_str());
            scene.world->StepScripts();
        }
        return PyText("[sorted(name for f, name in steps if f == n) for n in (1, 2, 3)]");
    }
    ScratchProject project;
};

TEST_F(ScriptStepOrderTest, AScriptJoiningBeforeOrAfterTheRunningOneStartsNextFrameAndNoneRunsTwice) {
    const std::string expected =
        "[['Runner', 'Runner OnCreate'], ['Runner', 'Tick', 'Tick OnCreate'], ['Runner', 'Tick']]";
    for (const bool joinerFirst : {true, false}) {
        for (const bool byEnabling : {false, true}) {
            SCOPED_TRACE(std::string(joinerFirst ? "made first" : "made after") +
                         (byEnabling ? ", enabled" : ", given its script"));
            Script::PythonGlue::RunCode("steps = []\n");
            ScriptScene scene;
            Component::Container* otherHolder = scene.Child();
            ScriptComponent* other = scene.AddScript(otherHolder);
            ASSERT_NE(other, nullptr);
            // The scene's component was made before the other.
            ScriptComponent* joiner = joinerFirst ? scene.component : other;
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

            EXPECT_EQ(Frames(scene), expected);
            EXPECT_TRUE(scene.InScriptList(joiner));
        }
    }
}

// The runner switches the other object off and on again in its first Update: whether the other
// script was stepped before the runner or waits for its turn, it runs once in every frame.
TEST_F(ScriptStepOrderTest, AScriptSwitchedOffAndOnBeforeOrAfterTheRunningOneRunsOnceEveryFrame) {
    const std::string expected =
        "[['Runner', 'Runner OnCreate', 'Tick', 'Tick OnCreate'], ['Runner', 'Tick'], ['Runner', 'Tick']]";
    for (const bool switchedFirst : {true, false}) {
        SCOPED_TRACE(switchedFirst ? "made first" : "made after");
        Script::PythonGlue::RunCode("steps = []\n");
        ScriptScene scene;
        ScriptComponent* other = scene.AddScript(scene.Child());
        ASSERT_NE(other, nullptr);
        ScriptComponent* switched = switchedFirst ? scene.component : other;
        ScriptComponent* runner = switched == other ? scene.component : other;
        Load(runner, "Runner.py");
        Load(switched, "Tick.py");
        switched->owner->AssignNewId();
        const std::string object = "ComponentBase(" + std::to_string(switched->owner->GetId()) + ")";
        const std::string join = object + ".SetProperty('Instance', -1, 'Enabled', 0, False); " + object +
                                 ".SetProperty('Instance', -1, 'Enabled', 0, True)";
        Script::PythonGlue::RunCode(("join = \"" + join + "\"\n").c_str());
        ASSERT_TRUE(scene.InScriptList(switched));

        EXPECT_EQ(Frames(scene), expected);
        EXPECT_TRUE(scene.InScriptList(switched));
    }
}

// C2 switches C1's object off in its third Update and on in its fourth. C1 was made first, so it runs
// first in every frame, wherever each lies: its third Update comes before the switch-off, and once
// switched on it waits for the next frame. The two layouts put C1 above C2 and below it.
TEST_F(ScriptStepOrderTest, ScriptsRunInTheOrderTheyWereMadeWhereverTheyLie) {
    const std::string expected =
        "[['C1', 'C2'], ['C1', 'C2'], ['C1', 'C2'], ['C2'], ['C1', 'C2'], ['C1', 'C2']]";
    for (const bool firstInArena : {true, false}) {
        SCOPED_TRACE(firstInArena ? "C1 above C2" : "C1 below C2");
        Script::PythonGlue::RunCode("steps = []\n");
        ScriptScene scene;
        ScriptComponent* scripts[2];
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<WorldTest::MadeInArena> arena(
                (i == 0) == firstInArena ? new WorldTest::MadeInArena : nullptr);
            scripts[i] = scene.AddScript(scene.Child());
            ASSERT_NE(scripts[i], nullptr);
        }
        ASSERT_EQ(std::less<ScriptComponent*>()(scripts[1], scripts[0]), firstInArena)
            << "the address order this layout is for";
        Load(scripts[0], "Noted.py");
        Load(scripts[1], "Switcher.py");
        scripts[0]->owner->AssignNewId();
        const std::string object = "ComponentBase(" + std::to_string(scripts[0]->owner->GetId()) + ")";
        Script::PythonGlue::RunCode(
            ("switchOff = \"" + object + ".SetProperty('Instance', -1, 'Enabled', 0, False)\"\n" +
             "switchOn = \"" + object + ".SetProperty('Instance', -1, 'Enabled', 0, True)\"\n")
                .c_str());
        for (int frame = 1; frame <= 6; ++frame) {
            Script::PythonGlue::RunCode(("frame = " + std::to_string(frame) + "\n").c_str());
            scene.world->StepScripts();
        }
        EXPECT_EQ(PyText("[[name for f, name in steps if f == n] for n in range(1, 7)]"), expected);
    }
}

}  // namespace
