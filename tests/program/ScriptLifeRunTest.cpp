// A script's life in the running program, row by row, in the window and on the headset, in two heap
// layouts (glibc without its per-thread cache lays the heap out differently): OnCreate first, no
// OnEnable or OnDisable before it, no Update while its object or one above it is off, one OnDisable
// and one OnEnable for each time they go off and all come back, one OnDestroy at the end, and the
// program ends well; a compiled script's calls too. One program start holds every row: a director script
// builds them in its OnCreate and drives them; a LoadScene ends the first scene, the program's end the
// second.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InstanceArray.h"
#include "foundation/InternString.h"
#include "support/HeapDecoyScript.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace ScriptLifeRun {

// The switch and end reactions, each noted; the class defines note().
const char kNotedSwitchAndEnd[] =
    "    def OnEnable(self):\n"
    "        self.note('OnEnable')\n"
    "    def OnDisable(self):\n"
    "        self.note('OnDisable')\n"
    "    def OnDestroy(self):\n"
    "        self.note('OnDestroy')\n";

// Every reaction prints "Life: <row> <reaction> <frame>.", the frame counted by the World's clock
// (1/60 s a frame, the first frame 1; a reaction between two frames carries the later one, one while
// a scene is replaced the last frame of the World that goes). The row is the object's name ("Root"
// on the root container) after the class's prefix. A reaction before OnCreate has no row name and
// raises.
std::string RowScript(const std::string& className, const std::string& prefix) {
    return "import sys\n"
           "def frame():\n"
           "    world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
           "    if world is not None:\n"
           "        sys.lifeFrame = int(round(world.GetTime() * 60)) + 1\n"
           "    return sys.lifeFrame\n"
           "class " +
           className +
           ":\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def note(self, what):\n"
           "        print('Life: %s %s %d.' % (self.name, what, frame()))\n"
           "    def own(self):\n"
           "        return ComponentBase(EngineContainer.FindComponentByType(self.id, 'ScriptComponent', "
           "0))\n"
           "    def once(self, flag):\n"
           "        done = getattr(sys, flag, False)\n"
           "        setattr(sys, flag, True)\n"
           "        return not done\n"
           "    def rewrite(self):\n"
           "        own = self.own()\n"
           "        own.SetProperty('Script', -1, 'Script', 0, own.GetProperty('Script', -1, 'Script', 0))\n"
           "    def switch(self, on):\n"
           "        ComponentBase(self.id).SetProperty('Instance', -1, 'Enabled', 0, on)\n"
           "    def OnCreate(self, id):\n"
           "        self.id = id\n"
           "        root = GetWorldContainer()\n"
           "        self.name = '" +
           prefix +
           "' + ('Root' if id == root.UID else ComponentBase(id).GetProperty('Instance', -1, 'Name', 0))\n"
           "        self.count = 0\n"
           "        self.note('OnCreate')\n"
           "        if self.name == 'SameCreate' and self.once('lifeSameCreate'):\n"
           "            self.rewrite()\n"
           "    def Update(self):\n"
           "        self.count += 1\n"
           "        self.note('Update')\n"
           "        if self.count != 2:\n"
           "            return\n"
           "        if self.name == 'SameUpdate' and self.once('lifeSameUpdate'):\n"
           "            self.rewrite()\n"
           "        elif self.name == 'OffOn':\n"
           "            self.switch(False)\n"
           "            self.switch(True)\n"
           "        elif self.name == 'Blink':\n"
           "            self.switch(False)\n"
           "        elif self.name == 'Deleted':\n"
           "            root = GetWorldContainer()\n"
           "            root.DeleteChild(EngineContainer.GetChildIndex(root.UID, self.id))\n"
           "    def OnMessage(self, name, value, a, b):\n"
           "        self.note('OnMessage ' + name)\n" +
           kNotedSwitchAndEnd;
}

// Gives its own ScriptComponent Row.py, in its OnCreate (rows SwapCreate and SentSwap) or its
// first Update (SwapUpdate).
const char kSwap[] =
    "def frame():\n"
    "    world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "    return int(round(world.GetTime() * 60)) + 1\n"
    "class Swap:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def note(self, what):\n"
    "        print('Life: %s Swap %s %d.' % (self.name, what, frame()))\n"
    "    def swap(self):\n"
    "        own = ComponentBase(EngineContainer.FindComponentByType(self.id, 'ScriptComponent', 0))\n"
    "        own.SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Row.py')\n"
    "    def OnCreate(self, id):\n"
    "        self.id = id\n"
    "        self.name = ComponentBase(id).GetProperty('Instance', -1, 'Name', 0)\n"
    "        self.note('OnCreate')\n"
    "        if self.name in ('SwapCreate', 'SentSwap'):\n"
    "            self.swap()\n"
    "    def Update(self):\n"
    "        self.note('Update')\n"
    "        self.swap()\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        self.note('OnMessage')\n";

// Builds the rows in its OnCreate (first frame), switches the hidden ones on in its fourth Update
// and loads the next scene in its eighth.
const char kDirector[] =
    "class Director:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def switch(self, box, on):\n"
    "        ComponentBase(box).SetProperty('Instance', -1, 'Enabled', 0, on)\n"
    "    def add(self, name, script='Row', off='', parent=0):\n"
    "        box = EngineContainer.AddNewChild(parent or GetWorldContainer().UID)\n"
    "        ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "        EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "        if off == 'before':\n"
    "            self.switch(box, False)\n"
    "        sc = 0\n"
    "        if script:\n"
    "            sc = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "            path = script if '.' in script else '$project/Scripts/%s.py' % script\n"
    "            ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, path)\n"
    "        if off == 'after':\n"
    "            self.switch(box, False)\n"
    "        return box, sc\n"
    "    def group(self, name, off='', parent=0):\n"
    "        return self.add(name, None, off, parent)[0]\n"
    // Rows under a parent: the parent switched off before the child's script is added, after it in
    // the same call, a frame before it; a prefab loaded under a hidden parent; scripts messaged
    // before their first step under a hidden parent. All these parents are switched on in the
    // fourth frame; ParentOffOn's parent goes off again in the fifth and on in the sixth. Two chains Top > Mid > Leaf, Mid switched off in the third frame: LeafGrand's
    // Top is switched off and on again while Mid stays off, LeafParent's Mid is switched on and off
    // again while Top is off; both Mids are switched on in the seventh.
    "    def addParentRows(self):\n"
    "        self.parents = [self.group('MenuBefore', 'before')]\n"
    "        self.add('ParentBefore', parent=self.parents[-1])\n"
    "        self.add('Compiled', '$project/Scripts/Empty.cs', parent=self.parents[-1])\n"
    "        self.parents.append(self.group('MenuAfter'))\n"
    "        self.add('ParentAfter', parent=self.parents[-1])\n"
    "        self.switch(self.parents[-1], False)\n"
    "        self.later = self.group('MenuLater', 'before')\n"
    "        self.parents.append(self.later)\n"
    "        self.parents.append(self.group('MenuPrefab', 'before'))\n"
    "        Container(self.parents[-1]).LoadPrefab('$project/Scenes/under.fsf')\n"
    "        self.parents.append(self.group('MenuMessaged', 'before'))\n"
    "        sent = self.add('SentHidden', parent=self.parents[-1])[1]\n"
    "        EngineComponentBase.SendMessage(sent, 'Hello', 0, '0,0,0,0', '0,0,0,0')\n"
    "        posted = self.add('PostedHidden', parent=self.parents[-1])[1]\n"
    "        EngineComponentBase.PostMessage(posted, 'Hello', 0, '0,0,0,0', '0,0,0,0')\n"
    "        self.offOn = self.group('MenuOffOn')\n"
    "        self.add('ParentOffOn', parent=self.offOn)\n"
    "        self.chains = []\n"
    "        for leaf in ('LeafGrand', 'LeafParent'):\n"
    "            top = self.group(leaf + 'Top')\n"
    "            mid = self.group(leaf + 'Mid', parent=top)\n"
    "            self.add(leaf, parent=mid)\n"
    "            self.chains.append((top, mid))\n"
    "    def stepParentRows(self):\n"
    "        (top, mid), (top2, mid2) = self.chains\n"
    "        steps = {\n"
    "            2: [(self.later, 'add')],\n"
    "            3: [(mid, False), (mid2, False), (self.offOn, False)],\n"
    "            4: [(box, True) for box in self.parents] + [(self.offOn, True), (top, False), (top2, "
    "False)],\n"
    "            5: [(top, True), (mid2, True), (self.offOn, False)],\n"
    "            6: [(mid2, False), (top2, True), (self.offOn, True)],\n"
    "            7: [(mid, True), (mid2, True)],\n"
    "        }\n"
    "        for box, on in steps.get(self.frame, []):\n"
    "            if on == 'add':\n"
    "                self.add('ParentLater', parent=box)\n"
    "            else:\n"
    "                self.switch(box, on)\n"
    "    def delete(self, id):\n"
    "        root = GetWorldContainer()\n"
    "        root.DeleteChild(EngineContainer.GetChildIndex(root.UID, id))\n"
    "    def OnCreate(self, id):\n"
    "        self.frame = 0\n"
    "        root = GetWorldContainer()\n"
    "        for name in ('Live', 'OffOn', 'Deleted', 'SameCreate', 'SameUpdate'):\n"
    "            self.add(name)\n"
    "        self.blink = self.add('Blink')[0]\n"
    "        self.add('SwapCreate', 'Swap')\n"
    "        self.add('SwapUpdate', 'Swap')\n"
    "        self.hidden = [self.add('OffAfter', off='after')[0], self.add('OffBefore', off='before')[0]]\n"
    "        sent = self.add('Sent')[1]\n"
    "        EngineComponentBase.SendMessage(sent, 'Hello', 0, '0,0,0,0', '0,0,0,0')\n"
    "        sent = self.add('SentSwap', 'Swap')[1]\n"
    "        EngineComponentBase.SendMessage(sent, 'Hello', 0, '0,0,0,0', '0,0,0,0')\n"
    "        posted = self.add('Posted')[1]\n"
    "        EngineComponentBase.PostMessage(posted, 'Hello', 0, '0,0,0,0', '0,0,0,0')\n"
    "        sc = EngineContainer.AddNewComponent(root.UID, 'ScriptComponent')\n"
    "        ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Row.py')\n"
    "        self.delete(self.add('Stillborn')[0])\n"
    "        self.delete(root.LoadPrefab('$project/Scenes/stillborn.fsf').UID)\n"
    "        print('Life: Director append %d.' % "
    "root.GetReservedComponent(COMPONENT_WORLD).AppendScene('$project/Scenes/broken.fsf'))\n"
    "        prefab = root.LoadPrefab('$project/Scenes/hidden.fsf').UID\n"
    "        ComponentBase(prefab).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
    "        self.hidden.append(prefab)\n"
    "        self.addParentRows()\n"
    "    def Update(self):\n"
    "        self.frame += 1\n"
    "        self.stepParentRows()\n"
    "        if self.frame == 4:\n"
    "            for box in self.hidden:\n"
    "                ComponentBase(box).SetProperty('Instance', -1, 'Enabled', 0, True)\n"
    "            ComponentBase(self.blink).SetProperty('Instance', -1, 'Enabled', 0, True)\n"
    "        if self.frame == 8:\n"
    "            GetWorldContainer().GetReservedComponent(COMPONENT_WORLD).LoadScene("
    "'$project/Scenes/next.fsf')\n";

using Lines = std::vector<std::string>;

// What each row printed, in order.
std::map<std::string, Lines> RowLines(const std::string& log) {
    std::map<std::string, Lines> rows;
    const std::regex line("Life: ([A-Za-z0-9]+) ([A-Za-z ]+ [0-9]+)\\.");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        rows[(*it)[1].str()].push_back((*it)[2].str());
    return rows;
}

// "OnCreate 2" and the like; Updates(from, to) the Updates of those frames.
Lines Updates(int from, int to) {
    Lines lines;
    for (int frame = from; frame <= to; ++frame)
        lines.push_back("Update " + std::to_string(frame));
    return lines;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The compiled script's reactions in its journal, without their arguments.
Lines CompiledCalls(const std::string& journal) {
    Lines calls;
    std::ifstream in(journal);
    const std::regex reaction("(OnCreate|Update|OnEnable|OnDisable|OnDestroy|OnMessage)( .*)?");
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, reaction))
            calls.push_back(match[1].str());
    }
    return calls;
}

class ScriptLifeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(scratch / "run/docs");
        const std::string project = Project();
        std::filesystem::create_directories(project + "/Scripts");
        std::ofstream(project + "/Scripts/Row.py", std::ios::binary) << RowScript("Row", "");
        std::ofstream(project + "/Scripts/Next.py", std::ios::binary) << RowScript("Next", "Next");
        std::ofstream(project + "/Scripts/Swap.py", std::ios::binary) << kSwap << kNotedSwitchAndEnd;
        // A class of the compiled library, which notes its calls in the journal file.
        std::ofstream(project + "/Scripts/Empty.cs", std::ios::binary) << "class Empty {}\n";
        std::filesystem::create_directories(project + "/Script");
        std::filesystem::copy_file(TestSupport::BuiltScriptLibrary("full"), project + "/Script/Project.so");
        std::ofstream(project + "/Scripts/Director.py", std::ios::binary)
            << kDirector << ProgramScene::kIdleReactions;
        ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/life.fsf", [](auto*, auto* camera) {
            return ProgramScene::SetNamedValue(
                camera->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
                "$project/Scripts/Director.py");
        }));
        // The next scene: a script on its root container and one on an object.
        ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/next.fsf", [](auto* root, auto*) {
            const Tovra::BasicType::InternString script("ScriptComponent");
            return ProgramScene::SetNamedValue(root->CreateComponent(script), "Script",
                                               "$project/Scripts/Next.py") &&
                   ProgramScene::SetNamedValue(
                       ProgramScene::AddObject(root, "Later", "0,0,0")->CreateComponent(script), "Script",
                       "$project/Scripts/Next.py");
        }));
        // Prefabs of one object each, and a scene file cut short in its second object, whose append
        // fails after the first was read.
        ASSERT_TRUE(WriteObjects(project + "/Scenes/stillborn.fsf", {"PrefabStillborn"}));
        ASSERT_TRUE(WriteObjects(project + "/Scenes/hidden.fsf", {"PrefabHidden"}));
        ASSERT_TRUE(WriteObjects(project + "/Scenes/under.fsf", {"PrefabUnder"}));
        const std::string broken = project + "/Scenes/broken.fsf";
        ASSERT_TRUE(WriteObjects(broken, {"Broken", "BrokenTail"}));
        std::filesystem::resize_file(broken, std::filesystem::file_size(broken) - 24);
    }

    // A scene of only these objects, each running Row.py.
    static bool WriteObjects(const std::string& path, const std::vector<std::string>& names) {
        return ProgramScene::Write(path, [&](auto* root, auto*) {
            const bool immediate = Tovra::DataCollection::ImmediateDelete;
            Tovra::DataCollection::ImmediateDelete = true;
            while (root->GetChildCount() > 0)
                root->RemoveChildAt(0);
            Tovra::DataCollection::ImmediateDelete = immediate;
            for (const std::string& name : names) {
                if (!ProgramScene::SetNamedValue(
                        ProgramScene::AddObject(root, name.c_str(), "0,0,0")
                            ->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")),
                        "Script", "$project/Scripts/Row.py"))
                    return false;
            }
            return true;
        });
    }

    std::string Project() const { return scratch / "project"; }

    TestSupport::ScratchFolder scratch;
};

TEST_F(ScriptLifeRunTest, EveryScriptStartsOnceRunsOnlyWhileItsObjectIsOnAndEndsOnce) {
    constexpr int kFrames = 10;
    // Frames 1-8 run the first scene, whose LoadScene comes after the eighth frame's step; frames
    // 9-10 the next one, whose World's clock starts as it is made, a frame before its first step.
    const Lines endByLoad = {"OnDestroy 8"};
    const std::map<std::string, Lines> expected = {
        // Added live: from the next frame on.
        {"Live", Join({{"OnCreate 2"}, Updates(2, 8), endByLoad})},
        {"Root", Join({{"OnCreate 2"}, Updates(2, 8), endByLoad})},
        // Switched off (before or after the script was added) and on in the fourth frame.
        {"OffAfter", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        {"OffBefore", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        {"PrefabHidden", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        // Under a parent that is off: switched off before the script was added, after it in the
        // same call, a frame before it, and a prefab loaded there. The parent on in the fourth frame.
        {"ParentBefore", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        {"ParentAfter", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        {"ParentLater", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        {"PrefabUnder", Join({{"OnCreate 5"}, Updates(5, 8), endByLoad})},
        // Messaged before its first step under a parent that is off: the message starts it, its
        // Updates wait for the parent (no OnEnable: it was never told it was off).
        {"SentHidden", Join({{"OnCreate 1", "OnMessage Hello 1"}, Updates(5, 8), endByLoad})},
        {"PostedHidden", Join({{"OnCreate 2", "OnMessage Hello 2"}, Updates(5, 8), endByLoad})},
        // Its parent off in the third frame and on in the fourth, off again in the fifth and on in
        // the sixth: each time told once.
        {"ParentOffOn", Join({{"OnCreate 2", "Update 2", "OnDisable 3", "OnEnable 4"},
                              {"OnDisable 5", "OnEnable 6"},
                              Updates(7, 8),
                              endByLoad})},
        // Its parent off in the third frame and on in the seventh; what the grandparent does
        // meanwhile, or the parent while the grandparent is off, reaches it not.
        {"LeafGrand",
         Join({{"OnCreate 2", "Update 2", "OnDisable 3", "OnEnable 7"}, Updates(8, 8), endByLoad})},
        {"LeafParent",
         Join({{"OnCreate 2", "Update 2", "OnDisable 3", "OnEnable 7"}, Updates(8, 8), endByLoad})},
        // Off and on in its own second Update: it keeps its steps.
        {"OffOn", Join({{"OnCreate 2", "Update 2", "Update 3", "OnDisable 3", "OnEnable 3"},
                        Updates(4, 8),
                        endByLoad})},
        // Off in its own second Update, on in the director's fourth.
        {"Blink", Join({{"OnCreate 2", "Update 2", "Update 3", "OnDisable 3", "OnEnable 4"},
                        Updates(5, 8),
                        endByLoad})},
        // Deleted in its own second Update.
        {"Deleted", {"OnCreate 2", "Update 2", "Update 3", "OnDestroy 3"}},
        // Its file written again in its OnCreate, or in its second Update: the new object starts in
        // the next frame.
        {"SameCreate", Join({{"OnCreate 2", "OnCreate 3"}, Updates(3, 8), endByLoad})},
        {"SameUpdate",
         Join({{"OnCreate 2", "Update 2", "Update 3", "OnCreate 4"}, Updates(4, 8), endByLoad})},
        // Another file given in its OnCreate, or in its first Update.
        {"SwapCreate", Join({{"Swap OnCreate 2", "OnCreate 3"}, Updates(3, 8), endByLoad})},
        {"SwapUpdate", Join({{"Swap OnCreate 2", "Swap Update 2", "OnCreate 3"}, Updates(3, 8), endByLoad})},
        // Messaged before its first step: OnCreate comes first.
        {"Sent", Join({{"OnCreate 1", "OnMessage Hello 1"}, Updates(2, 8), endByLoad})},
        // Messaged before its first step, its OnCreate giving it another file: the new object's
        // OnCreate comes before the message.
        {"SentSwap",
         Join({{"Swap OnCreate 1", "OnCreate 1", "OnMessage Hello 1"}, Updates(2, 8), endByLoad})},
        // Posted before its first step: the message comes with the next frame's step, after the
        // OnCreate it brings, in the window and in the headset alike.
        {"Posted", Join({{"OnCreate 2", "OnMessage Hello 2"}, Updates(2, 8), endByLoad})},
        // The next scene's, ended by the program's end.
        {"NextRoot", Join({{"OnCreate 2"}, Updates(2, 3), {"OnDestroy 4"}})},
        {"NextLater", Join({{"OnCreate 2"}, Updates(2, 3), {"OnDestroy 4"}})},
        // The append of the broken file fails (Broken and BrokenTail print nothing); Stillborn and
        // PrefabStillborn, deleted in the call that added them, print nothing either.
        {"Director", {"append 0"}},
    };
    const char* layouts[] = {"", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
    for (const bool headset : {false, true}) {
        for (const char* layout : layouts) {
            if (!ProgramScene::HeapLayoutActs(layout))
                continue;
            SCOPED_TRACE(std::string(headset ? "headset" : "window") + " " + layout);
            const std::string journal = scratch / "journal.txt";
            std::filesystem::remove(journal);
            std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(kFrames),
                                                    "VL_QX_JOURNAL=" + journal};
            if (layout[0] != '\0')
                environment.push_back(layout);
            const TestSupport::Outcome outcome = TestSupport::RunProgram(
                TestSupport::BuiltProgram(), scratch / "run", Project(), "Scenes/life.fsf", environment,
                headset ? Lines{"HMD:1"} : Lines{"X:320", "Y:240"});
            EXPECT_EQ(0, outcome.status) << outcome.log;
            EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
            const std::map<std::string, Lines> rows = RowLines(outcome.log);
            for (const auto& row : expected) {
                const auto found = rows.find(row.first);
                EXPECT_EQ(found != rows.end() ? found->second : Lines{}, row.second) << row.first;
            }
            for (const auto& row : rows)
                EXPECT_TRUE(expected.count(row.first) != 0) << row.first << " ran";
            // The compiled script under MenuBefore: started in the fifth frame, ended by the load.
            EXPECT_EQ(Join({{"OnCreate"}, Lines(4, "Update"), {"OnDestroy"}}), CompiledCalls(journal));
        }
    }
}

}  // namespace ScriptLifeRun
