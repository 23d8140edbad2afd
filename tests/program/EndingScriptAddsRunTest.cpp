// A script whose OnDestroy adds to the scene, as a game's does when something goes away (it drops a
// marker, loads a prefab, copies its own object), in the sample run as a user runs it. Deleted during
// the run, what it adds stays and starts the next frame; ended with its scene, by a LoadScene or by the
// program's end, what it adds goes with the scene before it ever started, and the program goes on or
// ends well (the sanitized program reports any read of freed memory). While its scene ends, an ending
// script still finds the objects whose turn has not come, and what it adds does not start even when sent a
// message; a group deleted during play, whose members add to it as they end, ends the same way; an object
// taken out with DetachChild ends with its scene. What an ending script deletes ends in that scene too,
// before the next one loads and while the program can still run scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "SampleProjectRun.h"
#include "support/HeapDecoyScript.h"

namespace EndingScriptAddsRun {

// The frame by the World's clock (1/60 s a frame, the first step 1; one that goes on ending keeps the
// last frame it read) and the scene: 1 until the first LoadScene, 2 after it; add, an object named under a
// parent with a group and, given a script's name, that script; reload, the switch to the sample's scene.
const char kCommon[] =
    "import sys\n"
    "def frame():\n"
    "    world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "    if world is not None:\n"
    "        sys.endFrame = int(round(world.GetTime() * 60)) + 1\n"
    "    return sys.endFrame\n"
    "def scene():\n"
    "    return 2 if getattr(sys, 'endLoaded', False) else 1\n"
    "def add(parent, name, script):\n"
    "    box = EngineContainer.AddNewChild(parent)\n"
    "    ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "    EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "    if script:\n"
    "        sc = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "        path = '$project/Scripts/%s.py' % script\n"
    "        ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, path)\n"
    "    return box\n"
    "def reload():\n"
    "    sys.endLoaded = True\n"
    "    GetWorldContainer().GetReservedComponent(COMPONENT_WORLD).LoadScene('$project/Scenes/demo.fsf')\n";

// The head of a script class: the idle reactions first (an OnDestroy of the class's own, defined after
// them, takes the idle one's place) and its FieldCheck.
std::string ClassHead(const char* name) {
    return std::string("class ") + name + ":\n" + ProgramScene::kIdleReactions +
           "    def FieldCheck(self):\n"
           "        return {}\n";
}

// The sample's cube script, as a set-up: its OnCreate, once a scene, builds the six Enders and gives
// the root one; the first scene's set-up switches to the sample's scene again in its fifth Update. Each
// OnCreate prints "End: <scene> SetUp OnCreate <frame>.", the copies' that a loaded prefab brings too.
const char kSetUp[] =
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.count = 0\n"
    "        self.scene = scene()\n"
    "        print('End: %d SetUp OnCreate %d.' % (self.scene, frame()))\n"
    "        self.builder = getattr(sys, 'endBuilt', 0) != self.scene\n"
    "        if not self.builder:\n"
    "            return\n"
    "        sys.endBuilt = self.scene\n"
    "        root = GetWorldContainer().UID\n"
    "        for name in ('Finder', 'Add', 'Prefab', 'Copy', 'DeletedAdd', 'DeletedPrefab', 'DeletedCopy',\n"
    "                     'CopySent', 'AddSent', 'Victim'):\n"
    "            add(root, name, 'Ender')\n"
    "        self.holder = add(root, 'Holder', 'Ender')\n"
    "        for i in range(40):\n"
    "            add(self.holder, 'Sib_%d' % i, 'Sib')\n"
    "        self.loose = add(root, 'Loose', 'Ender')\n"
    "        EngineContainer.AddNewComponent(self.loose, 'Sphere')\n"
    "        sc = EngineContainer.AddNewComponent(root, 'ScriptComponent')\n"
    "        ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Ender.py')\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        if self.builder and self.count == 3:\n"
    "            root = GetWorldContainer().UID\n"
    "            EngineContainer.DeleteChild(root, EngineContainer.GetChildIndex(root, self.holder))\n"
    "            EngineContainer.DetachChild(root, EngineContainer.GetChildIndex(root, self.loose))\n"
    "        if self.builder and self.scene == 1 and self.count == 5:\n"
    "            reload()\n";

// Prints "End: <scene> <name> <reaction> <frame>." for its OnCreate, first Update and OnDestroy
// ("RootPrefab" on the root container). Named Deleted..., it deletes its object in its second Update. Its
// OnDestroy adds to the root what its name ends with: an object running this script ("Add"), the sample's
// scene as a prefab ("Prefab") or a copy of its own object ("Copy"), named after it. (The idle reactions come
// first in the class: its own OnDestroy, defined after them, takes the idle one's place.)
const std::string kEnder =
    ClassHead("Ender") +
    "    def note(self, what):\n"
    "        print('End: %d %s %s %d.' % (self.scene, self.name, what, frame()))\n"
    "    def OnCreate(self, id):\n"
    "        self.id = id\n"
    "        root = GetWorldContainer()\n"
    "        self.name = 'RootPrefab' if id == root.UID else ComponentBase(id).GetProperty('Instance', -1, "
    "'Name', 0)\n"
    "        self.scene = scene()\n"
    "        self.count = 0\n"
    "        self.note('OnCreate')\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        if self.count == 1:\n"
    "            self.note('Update')\n"
    "        if self.count == 2 and self.name.startswith('Deleted'):\n"
    "            root = GetWorldContainer()\n"
    "            root.DeleteChild(EngineContainer.GetChildIndex(root.UID, self.id))\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        self.note('Message')\n"
    "    def OnDestroy(self):\n"
    "        self.note('OnDestroy')\n"
    "        root = GetWorldContainer().UID\n"
    "        if self.name == 'Finder':\n"
    "            world = GetWorldContainer()\n"
    "            named = world.FindByName('Victim')\n"
    "            pathed = EngineContainer.FindContainer(root, 'Victim')\n"
    "            listed = [EngineContainer.GetChild(root, i) for i in range(world.GetChildrenCount())]\n"
    "            if named is not None and pathed == named.UID and named.UID in listed:\n"
    "                self.note('Finds')\n"
    "            return\n"
    "        if self.name.endswith('Sent'):\n"
    "            if self.name.startswith('Copy'):\n"
    "                added = EngineContainer.CopyContainer(root, self.id)\n"
    "            else:\n"
    "                added = EngineContainer.AddNewChild(root)\n"
    "                EngineContainer.AddNewComponent(added, 'TransformGroup')\n"
    "                sc = EngineContainer.AddNewComponent(added, 'ScriptComponent')\n"
    "                ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Ender.py')\n"
    "            ComponentBase(added).SetProperty('Instance', -1, 'Name', 0, 'Respawned' + self.name)\n"
    "            EngineComponentBase.SendMessage(EngineContainer.FindComponentByType(added, 'ScriptComponent', 0), "
    "'Setup', 0, '0,0,0,0', '0,0,0,0')\n"
    "            return\n"
    "        if self.name.endswith('Add'):\n"
    "            added = EngineContainer.AddNewChild(root)\n"
    "            EngineContainer.AddNewComponent(added, 'TransformGroup')\n"
    "            sc = EngineContainer.AddNewComponent(added, 'ScriptComponent')\n"
    "            ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Ender.py')\n"
    "            name = 'Marker'\n"
    "        elif self.name.endswith('Prefab'):\n"
    "            added = GetWorldContainer().LoadPrefab('$project/Scenes/demo.fsf').UID\n"
    "            name = 'Loaded'\n"
    "        elif self.name.endswith('Copy'):\n"
    "            added = EngineContainer.CopyContainer(root, self.id)\n"
    "            name = 'Copied'\n"
    "        else:\n"
    "            return\n"
    "        ComponentBase(added).SetProperty('Instance', -1, 'Name', 0, name + self.name)\n";

// A member of the group Holder: it keeps its parent's id in its first Update and, as it ends, prints how
// many objects the group holds then ("Group: <scene> sees <count>.") and adds one more to it, named.
const std::string kSib =
    ClassHead("Sib") +
    "    def OnCreate(self, id):\n"
    "        self.id = id\n"
    "        self.pid = 0\n"
    "        print('Group: %d starts.' % scene())\n"
    "    def Update(self):\n"
    "        if self.pid == 0:\n"
    "            self.pid = EngineContainer.GetParentContainer(self.id)\n"
    "    def OnDestroy(self):\n"
    "        print('Group: %d sees %d.' % (scene(), EngineContainer.GetChildrenCount(self.pid)))\n"
    "        added = EngineContainer.AddNewChild(self.pid)\n"
    "        EngineContainer.AddNewComponent(added, 'TransformGroup')\n"
    "        sc = EngineContainer.AddNewComponent(added, 'ScriptComponent')\n"
    "        ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Sib.py')\n"
    "        ComponentBase(added).SetProperty('Instance', -1, 'Name', 0, 'SibOf_%d' % self.id)\n";

using Lines = std::vector<std::string>;

class EndingScriptAddsRunTest : public SampleProjectRun::SampleProjectRunTest {};

TEST_F(EndingScriptAddsRunTest, WhatAnEndingScriptAddsStaysDuringTheRunAndGoesWithItsScene) {
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc)
        << kCommon << kSetUp << ProgramScene::kIdleReactions;
    std::ofstream(project + "/Scripts/Ender.py", std::ios::binary) << kCommon << kEnder;
    std::ofstream(project + "/Scripts/Sib.py", std::ios::binary) << kCommon << kSib;
    // The first scene's frames 1-5, its LoadScene after the fifth frame's step; the second scene's
    // World counts from 2 at its first step, the run's sixth frame, and the run ends after its tenth
    // (the World's sixth).
    std::map<std::string, Lines> expected;
    for (const int scene : {1, 2}) {
        const int made = scene == 1 ? 1 : 2;  // the set-up's OnCreate
        // The frame of the scene's end: the LoadScene follows the fifth frame's step; the program's
        // end comes between two frames and carries the later one.
        const int end = scene == 1 ? 5 : 7;
        const auto at = [](const char* what, int frame) {
            return std::string(what) + " " + std::to_string(frame);
        };
        const std::string prefix = std::to_string(scene) + " ";
        // The prefab that DeletedPrefab's OnDestroy loads brings the set-up script once more: it starts
        // the next frame, as the objects DeletedAdd and DeletedCopy add.
        expected[prefix + "SetUp"] = {at("OnCreate", made), at("OnCreate", made + 3)};
        for (const char* name : {"Add", "Prefab", "Copy", "RootPrefab", "CopySent", "AddSent", "Victim", "Loose"})
            expected[prefix + name] = {at("OnCreate", made + 1), at("Update", made + 1),
                                       at("OnDestroy", end)};
        for (const char* name : {"DeletedAdd", "DeletedPrefab", "DeletedCopy", "Holder"})
            expected[prefix + name] = {at("OnCreate", made + 1), at("Update", made + 1),
                                       at("OnDestroy", made + 2)};
        for (const char* name : {"MarkerDeletedAdd", "CopiedDeletedCopy"})
            expected[prefix + name] = {at("OnCreate", made + 3), at("Update", made + 3),
                                       at("OnDestroy", end)};
        // Made first, it ends before any ending script renames what it adds (a rename sets the name
        // index anew), and still finds Victim by name, by path and among the root's children.
        expected[prefix + "Finder"] = {at("OnCreate", made + 1), at("Update", made + 1), at("OnDestroy", end),
                                       at("Finds", end)};
    }
    // Two heap layouts: a read of a freed object shows in one or the other.
    for (int l = 0; l < 2; ++l) {
        const ProgramScene::HeapLayout& layout = ProgramScene::kHeapLayouts[l];
        SCOPED_TRACE(layout.name);
        const std::filesystem::path run = scratch / ("run-" + std::to_string(l));
        std::filesystem::create_directories(run / "docs");
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=10"};
        if (layout.environment[0] != '\0')
            environment.push_back(layout.environment);
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), run, project, "Scenes/demo.fsf", environment);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_FALSE(std::filesystem::exists(run / "DumpFile"));
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("AddressSanitizer")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("runtime error")) << outcome.log;
        std::map<std::string, Lines> rows;
        const std::regex line("End: ([12] [A-Za-z]+) ([A-Za-z]+ [0-9]+)\\.");
        for (auto it = std::sregex_iterator(outcome.log.begin(), outcome.log.end(), line);
             it != std::sregex_iterator(); ++it)
            rows[(*it)[1].str()].push_back((*it)[2].str());
        // What the scenes' ends added never starts, a copy or a new object sent a message included:
        // MarkerAdd, LoadedPrefab, CopiedCopy, RespawnedCopySent and the like print nothing.
        EXPECT_EQ(rows, expected) << outcome.log;
        // The first scene's end took seven such objects away, the second's as many.
        EXPECT_EQ(2, outcome.CountLines(
                         "7 objects added to \"Demo\" while it was emptied were removed with the rest"))
            << outcome.log;
        // Holder, deleted during each scene: its forty members end one after another, each still seeing
        // the members whose turn has not come and the objects added before it; what they add goes with
        // the group unstarted.
        for (const char* scene : {"1", "2"}) {
            EXPECT_EQ(40, outcome.CountLines(std::string("Group: ") + scene + " starts.")) << outcome.log;
            EXPECT_EQ(40, outcome.CountLines(std::string("Group: ") + scene + " sees ")) << outcome.log;
            EXPECT_EQ(40, outcome.CountLines(std::string("Group: ") + scene + " sees 39.")) << outcome.log;
        }
        EXPECT_EQ(2, outcome.CountLines(
                         "40 objects added to \"Holder\" while it was emptied were removed with the rest"))
            << outcome.log;
    }
}

// The set-up, as the sample's cube script: its OnCreate, once a scene, builds the row's objects (KILL_LAYOUT)
// and tells Killer how to find its target (KILL_MODE); the first scene's set-up switches to the sample's
// scene again in its third Update, the second's scene ends with the program.
const std::string kKillSetUp =
    ClassHead("Spin") +
    "    def OnCreate(self, id):\n"
    "        self.count = 0\n"
    "        self.scene = scene()\n"
    "        sys.killMode = KILL_MODE\n"
    "        root = GetWorldContainer().UID\n"
    "        if KILL_LAYOUT == 'parent':\n"
    "            add(add(root, 'Victim', 'Victim'), 'Killer', 'Killer')\n"
    "        else:\n"
    "            add(root, 'Killer', 'Killer')\n"
    "            add(add(root, 'Group', '') if KILL_LAYOUT == 'group' else root, 'Victim', 'Victim')\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        if self.scene == 1 and self.count == 3:\n"
    "            reload()\n";

// As its object ends, Killer deletes Victim ("take my marker away with me"), found by name or by the id it
// kept from its OnCreate, and prints "Kill: <scene> Killer deletes <answer>.".
const std::string kKiller =
    ClassHead("Killer") +
    "    def OnCreate(self, id):\n"
    "        self.scene = scene()\n"
    "        self.kept = GetWorldContainer().FindByName('Victim').UID\n"
    "    def Update(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        if sys.killMode == 'none':\n"
    "            return\n"
    "        v = self.kept if sys.killMode == 'id' else \\\n"
    "            GetWorldContainer().FindByName('Victim').UID\n"
    "        parent = EngineContainer.GetParentContainer(v)\n"
    "        answer = EngineContainer.DeleteChild(parent, EngineContainer.GetChildIndex(parent, v))\n"
    "        print('Kill: %d Killer deletes %d.' % (self.scene, answer))\n";

// Prints "Kill: <scene> Victim OnCreate." and, as it ends, "Kill: <scene> Victim OnDestroy <frame>." by the
// clock of the World it ends in; its end adds a sphere running Orphan, which prints as it starts.
const std::string kVictim =
    ClassHead("Victim") +
    "    def OnCreate(self, id):\n"
    "        self.scene = scene()\n"
    "        print('Kill: %d Victim OnCreate.' % self.scene)\n"
    "    def Update(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        print('Kill: %d Victim OnDestroy %d.' % (self.scene, frame()))\n"
    "        added = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
    "        EngineContainer.AddNewComponent(added, 'TransformGroup')\n"
    "        EngineContainer.AddNewComponent(added, 'Sphere')\n"
    "        sc = EngineContainer.AddNewComponent(added, 'ScriptComponent')\n"
    "        ComponentBase(sc).SetProperty('Script', -1, 'Script', 0,\n"
    "                                      '$project/Scripts/Orphan.py')\n";

const std::string kOrphan =
    ClassHead("Orphan") +
    "    def OnCreate(self, id):\n"
    "        print('Kill: %d Orphan OnCreate.' % scene())\n"
    "    def Update(self):\n"
    "        print('Kill: %d Orphan Update.' % scene())\n";

// An ending script deletes a scripted object whose turn has not come, at a LoadScene and at the program's
// end: a sibling found by name, one found by an id kept from OnCreate, one a level down in a group made
// after the killer, the killer's own parent (also with the headset). The program ends well; the victim
// ends once, in the scene it was in, by that scene's clock; what its end adds never starts; and the next
// scene draws what it draws when nothing was deleted.
TEST_F(EndingScriptAddsRunTest, WhatAnEndingScriptDeletesEndsWithItsScene) {
    struct Row {
        const char* name;
        const char* layout;
        const char* mode;
        bool headset;
    };
    const Row rows[] = {
        {"nothing deleted", "siblings", "none", false},
        {"a sibling by name", "siblings", "name", false},
        {"a sibling by a kept id", "siblings", "id", false},
        {"a level down in a later group", "group", "name", false},
        {"its own parent", "parent", "name", false},
        {"its own parent, headset", "parent", "name", true},
    };
    std::ofstream(project + "/Scripts/Killer.py", std::ios::binary) << kCommon << kKiller;
    std::ofstream(project + "/Scripts/Victim.py", std::ios::binary) << kCommon << kVictim;
    std::ofstream(project + "/Scripts/Orphan.py", std::ios::binary) << kCommon << kOrphan;
    // The first scene's frames 1-3 and its LoadScene after the third frame's step; the second scene's
    // World counts from 2 at the run's fourth frame, and the program ends after the seventh (the World's
    // fifth), carrying the later one.
    constexpr int kFrames = 7;
    std::vector<std::vector<uint8_t>> plain;
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
        const Row& row = rows[r];
        const ProgramScene::HeapLayout& layout = ProgramScene::kHeapLayouts[r % 2];
        SCOPED_TRACE(std::string(row.name) + ", " + layout.name);
        std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc)
            << kCommon << "KILL_LAYOUT = '" << row.layout << "'\nKILL_MODE = '" << row.mode << "'\n"
            << kKillSetUp;
        const std::filesystem::path run = scratch / ("kill-" + std::to_string(r));
        std::filesystem::create_directories(run / "docs");
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(kFrames),
                                                "VISTALEAF_CAPTURE=" + (run / "frames").string()};
        if (layout.environment[0] != '\0')
            environment.push_back(layout.environment);
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), run.string(), project, "Scenes/demo.fsf",
                                    environment, row.headset ? Lines{"HMD:1"} : Lines{});
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_FALSE(std::filesystem::exists(run / "DumpFile"));
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("AddressSanitizer")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("runtime error")) << outcome.log;
        Lines expected;
        for (const char* scene : {"1", "2"}) {
            expected.push_back(std::string("Kill: ") + scene + " Victim OnCreate.");
            if (std::string(row.mode) != "none")
                expected.push_back(std::string("Kill: ") + scene + " Killer deletes 1.");
            const char* endFrame = scene[0] == '1' ? "3" : "6";
            expected.push_back(std::string("Kill: ") + scene + " Victim OnDestroy " + endFrame + ".");
        }
        EXPECT_EQ(outcome.Printed("Kill: [12] [^.%]*\\."), expected) << outcome.log;
        // The second scene's frames, the first of them drawn after the LoadScene (the headset's mirror
        // draws other pictures).
        if (row.headset)
            continue;
        const std::vector<std::vector<uint8_t>> frames =
            TestSupport::ReadCapturedFrames((run / "frames").string(), kFrames);
        ASSERT_EQ(frames.size(), size_t(kFrames));
        if (r == 0) {
            plain = frames;
            continue;
        }
        for (int f = 4; f <= kFrames; ++f)
            EXPECT_EQ(0, TestSupport::DifferingRgbPixels(plain[f - 1], frames[f - 1])) << "frame " << f;
    }
}

}  // namespace EndingScriptAddsRun
