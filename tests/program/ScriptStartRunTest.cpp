// When a script starts, in the running program: a message that reaches a script before its first
// step (sent as it is added, posted then, or sent in the next frame before its step) runs its
// OnCreate first, so OnMessage finds what OnCreate set and SendMessage still answers after the
// handler ran; a started script's messages are as before. A script that switches its own object
// off, or deletes it, in OnCreate gets no Update. A script loaded again (its Script value written,
// even unchanged) makes a new object, whose OnCreate runs before its first Update.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InternString.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace ScriptStartRun {

// Every script notes its steps as "Order: <text>." lines; the echoed source holds no such line.
const char kNote[] =
    "def note(text):\n"
    "    print('Order: ' + text + '.')\n";

// OnMessage needs what OnCreate set: before it, it raises and the script is switched off.
const char kBoom[] =
    "class Boom:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.where = 'set'\n"
    "        note('Boom OnCreate')\n"
    "    def Update(self):\n"
    "        note('Boom Update')\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        note('Boom ' + name + ' ' + self.where)\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// Adds an object running Boom.py in its first Update; then runs the case's lines: `send` and `post`
// message Boom's ScriptComponent, `frame` counts the set-up's Updates. A "Relay" message to itself
// is answered by sending Boom "Relayed".
const char kSetUpHead[] =
    "class SetUp:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frame = 0\n"
    "        self.own = EngineContainer.FindComponentByType(id, 'ScriptComponent', 0)\n"
    "    def send(self, target, name):\n"
    "        EngineComponentBase.SendMessage(target, name, 0, '0,0,0,0', '0,0,0,0')\n"
    "    def post(self, target, name):\n"
    "        EngineComponentBase.PostMessage(target, name, 0, '0,0,0,0', '0,0,0,0')\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        if name == 'Relay':\n"
    "            self.send(self.boom, 'Relayed')\n"
    "    def Update(self):\n"
    "        self.frame += 1\n"
    "        frame = self.frame\n"
    "        if frame == 1:\n"
    "            box = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
    "            EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "            self.boom = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "            ComponentBase(self.boom).SetProperty('Script', -1, 'Script', 0, "
    "'$project/Scripts/Boom.py')\n";

const char kSetUpTail[] =
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// Switches its own object off, or deletes it, in OnCreate (`leave` is the case's line).
const char kQuitHead[] =
    "class Quit:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def Update(self):\n"
    "        note('Quit Update')\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        pass\n"
    "    def OnEnable(self):\n"
    "        note('Quit OnEnable')\n"
    "    def OnDisable(self):\n"
    "        note('Quit OnDisable')\n"
    "    def OnDestroy(self):\n"
    "        note('Quit OnDestroy')\n"
    "    def OnCreate(self, id):\n"
    "        note('Quit OnCreate')\n";

// Writes its own Script value back at its second Update, once in the process: the file is run
// again and a new object of the class takes the old one's place.
const char kAgain[] =
    "import sys\n"
    "class Again:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.id = id\n"
    "        self.count = 0\n"
    "        note('Again OnCreate')\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        note('Again Update ' + str(self.count))\n"
    "        if self.count == 2 and not getattr(sys, 'againWritten', False):\n"
    "            sys.againWritten = True\n"
    "            own = ComponentBase(EngineContainer.FindComponentByType(self.id, 'ScriptComponent', 0))\n"
    "            note('Again written ' + str(own.SetProperty('Script', -1, 'Script', 0, "
    "own.GetProperty('Script', -1, 'Script', 0))))\n";

std::vector<std::string> OrderLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::regex line("Order: ([A-Za-z0-9 ]+)\\.");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1].str());
    return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& wanted) {
    int count = 0;
    for (const std::string& line : lines)
        count += line == wanted;
    return count;
}

class ScriptStartRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(scratch / "run/docs");
        std::filesystem::create_directories(project() + "/Scripts");
    }
    std::string project() const { return scratch / "project"; }
    void WriteScript(const std::string& name, const std::string& text) const {
        std::ofstream(project() + "/Scripts/" + name + ".py", std::ios::binary) << kNote << text;
    }
    // A scene whose object "Runner" runs the script; four frames of it.
    TestSupport::Outcome Run(const std::string& script) const {
        const bool written = ProgramScene::Write(project() + "/Scenes/start.fsf", [&](auto* root, auto*) {
            Tovra::Component::Container* runner = ProgramScene::AddObject(root, "Runner", "0,0,0");
            return ProgramScene::SetNamedValue(
                runner->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
                ("$project/Scripts/" + script + ".py").c_str());
        });
        EXPECT_TRUE(written);
        return TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project(),
                                       "Scenes/start.fsf", {"VISTALEAF_FRAMES=4"});
    }

    TestSupport::ScratchFolder scratch;
};

TEST_F(ScriptStartRunTest, AMessageBeforeTheFirstStepRunsOnCreateFirst) {
    const struct {
        const char* label;
        const char* lines;    // the set-up's lines after adding the object, inside Update
        const char* message;  // Boom's line for the message
    } cases[] = {
        {"sent as it is added",
         "            self.send(self.boom, 'Sent')\n"
         "            note('SetUp sent')\n",
         "Boom Sent set"},
        {"posted as it is added", "            self.post(self.boom, 'Posted')\n", "Boom Posted set"},
        // The relay reaches the set-up before any script steps in the next frame.
        {"sent next frame before its step", "            self.post(self.own, 'Relay')\n", "Boom Relayed set"},
        {"sent once it runs",
         "        if frame == 3:\n"
         "            self.send(self.boom, 'Late')\n",
         "Boom Late set"},
    };
    WriteScript("Boom", kBoom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteScript("SetUp", std::string(kSetUpHead) + c.lines + kSetUpTail);
        const TestSupport::Outcome outcome = Run("SetUp");
        ASSERT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        std::vector<std::string> boom;
        for (const std::string& line : OrderLines(outcome.log)) {
            if (line.rfind("Boom", 0) == 0 || line == "SetUp sent")
                boom.push_back(line);
        }
        if (boom.empty()) {
            ADD_FAILURE() << "nothing of Boom ran: " << outcome.log;
            continue;
        }
        EXPECT_EQ(boom.front(), "Boom OnCreate") << outcome.log;
        EXPECT_EQ(Count(boom, "Boom OnCreate"), 1) << outcome.log;
        EXPECT_EQ(Count(boom, c.message), 1) << outcome.log;
        // Added in the first frame, it steps in the three frames after it.
        EXPECT_EQ(Count(boom, "Boom Update"), 3) << outcome.log;
        const auto sent = std::find(boom.begin(), boom.end(), "SetUp sent");
        if (sent != boom.end()) {
            EXPECT_TRUE(std::find(boom.begin(), boom.end(), c.message) < sent)
                << "SendMessage answers after the handler ran";
        }
    }
}

TEST_F(ScriptStartRunTest, AScriptThatLeavesInOnCreateGetsNoUpdate) {
    const struct {
        const char* label;
        const char* leave;
        std::vector<std::string> expected;
    } cases[] = {
        {"switched off",
         "        ComponentBase(id).SetProperty('Instance', -1, 'Enabled', 0, False)\n",
         {"Quit OnCreate", "Quit OnDisable", "Quit OnDestroy"}},  // the last when the program ends
        {"deleted",
         "        root = GetWorldContainer()\n"
         "        root.DeleteChild(EngineContainer.GetChildIndex(root.UID, id))\n",
         {"Quit OnCreate", "Quit OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteScript("Quit", std::string(kQuitHead) + c.leave);
        const TestSupport::Outcome outcome = Run("Quit");
        ASSERT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        EXPECT_EQ(OrderLines(outcome.log), c.expected) << outcome.log;
    }
}

TEST_F(ScriptStartRunTest, AScriptLoadedAgainRunsTheNewObjectsOnCreateBeforeItsUpdate) {
    WriteScript("Again", std::string(kAgain) + ProgramScene::kIdleReactions);
    const TestSupport::Outcome outcome = Run("Again");
    ASSERT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
    const std::vector<std::string> expected = {"Again OnCreate",  "Again Update 1", "Again Update 2",
                                               "Again written 1", "Again OnCreate", "Again Update 1",
                                               "Again Update 2"};
    EXPECT_EQ(OrderLines(outcome.log), expected) << outcome.log;
}

}  // namespace ScriptStartRun
