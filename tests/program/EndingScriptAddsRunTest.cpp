// A script whose OnDestroy adds to the scene, as a game's does when something goes away (it drops a
// marker, loads a prefab, copies its own object), in the sample run as a user runs it. Deleted during
// the run, what it adds stays and starts the next frame; ended with its scene, by a LoadScene or by the
// program's end, what it adds goes with the scene before it ever started, and the program goes on or
// ends well (the sanitized program reports any read of freed memory). While its scene ends, an ending
// script still finds the objects whose turn has not come, and what it adds does not start even when sent a
// message; a group deleted during play, whose members add to it as they end, ends the same way; an object
// taken out with DetachChild ends with its scene.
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
// last frame it read) and the scene: 1 until the first LoadScene, 2 after it.
const char kCommon[] =
    "import sys\n"
    "def frame():\n"
    "    world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "    if world is not None:\n"
    "        sys.endFrame = int(round(world.GetTime() * 60)) + 1\n"
    "    return sys.endFrame\n"
    "def scene():\n"
    "    return 2 if getattr(sys, 'endLoaded', False) else 1\n";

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
    "        def add(parent, name, script):\n"
    "            box = EngineContainer.AddNewChild(parent)\n"
    "            ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "            EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "            sc = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "            ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/%s.py' % script)\n"
    "            return box\n"
    "        for name in ('Add', 'Prefab', 'Copy', 'DeletedAdd', 'DeletedPrefab', 'DeletedCopy', 'Finder',\n"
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
    "            sys.endLoaded = True\n"
    "            GetWorldContainer().GetReservedComponent(COMPONENT_WORLD).LoadScene("
    "'$project/Scenes/demo.fsf')\n";

// Prints "End: <scene> <name> <reaction> <frame>." for its OnCreate, first Update and OnDestroy
// ("RootPrefab" on the root container). Named Deleted..., it deletes its object in its second Update. Its
// OnDestroy adds to the root what its name ends with: an object running this script ("Add"), the sample's
// scene as a prefab ("Prefab") or a copy of its own object ("Copy"), named after it. (The idle reactions come
// first in the class: its own OnDestroy, defined after them, takes the idle one's place.)
const std::string kEnder =
    std::string("class Ender:\n") + ProgramScene::kIdleReactions +
    "    def FieldCheck(self):\n"
    "        return {}\n"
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
const std::string kSib = std::string("class Sib:\n") + ProgramScene::kIdleReactions +
                         "    def FieldCheck(self):\n"
                         "        return {}\n"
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
        // Made before Victim, it ends first and still finds it by name, by path and among the root's
        // children.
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

}  // namespace EndingScriptAddsRun
