// A script whose OnDestroy adds to the scene, as a game's does when something goes away (it drops a
// marker, loads a prefab, copies its own object), in the sample run as a user runs it. Deleted during
// the run, what it adds stays and starts the next frame; ended with its scene, by a LoadScene or by the
// program's end, what it adds goes with the scene before it ever started, and the program goes on or
// ends well (the sanitized program reports any read of freed memory).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "SampleProjectRun.h"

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
    "        for name in ('Add', 'Prefab', 'Copy', 'DeletedAdd', 'DeletedPrefab', 'DeletedCopy'):\n"
    "            box = EngineContainer.AddNewChild(root)\n"
    "            ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "            EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "            sc = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "            ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Ender.py')\n"
    "        sc = EngineContainer.AddNewComponent(root, 'ScriptComponent')\n"
    "        ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Ender.py')\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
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
    "    def OnDestroy(self):\n"
    "        self.note('OnDestroy')\n"
    "        root = GetWorldContainer().UID\n"
    "        if self.name.endswith('Add'):\n"
    "            added = EngineContainer.AddNewChild(root)\n"
    "            EngineContainer.AddNewComponent(added, 'TransformGroup')\n"
    "            sc = EngineContainer.AddNewComponent(added, 'ScriptComponent')\n"
    "            ComponentBase(sc).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Ender.py')\n"
    "            name = 'Marker'\n"
    "        elif self.name.endswith('Prefab'):\n"
    "            added = GetWorldContainer().LoadPrefab('$project/Scenes/demo.fsf').UID\n"
    "            name = 'Loaded'\n"
    "        else:\n"
    "            added = EngineContainer.CopyContainer(root, self.id)\n"
    "            name = 'Copied'\n"
    "        ComponentBase(added).SetProperty('Instance', -1, 'Name', 0, name + self.name)\n";

using Lines = std::vector<std::string>;

class EndingScriptAddsRunTest : public SampleProjectRun::SampleProjectRunTest {};

TEST_F(EndingScriptAddsRunTest, WhatAnEndingScriptAddsStaysDuringTheRunAndGoesWithItsScene) {
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc)
        << kCommon << kSetUp << ProgramScene::kIdleReactions;
    std::ofstream(project + "/Scripts/Ender.py", std::ios::binary) << kCommon << kEnder;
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
        for (const char* name : {"Add", "Prefab", "Copy", "RootPrefab"})
            expected[prefix + name] = {at("OnCreate", made + 1), at("Update", made + 1),
                                       at("OnDestroy", end)};
        for (const char* name : {"DeletedAdd", "DeletedPrefab", "DeletedCopy"})
            expected[prefix + name] = {at("OnCreate", made + 1), at("Update", made + 1),
                                       at("OnDestroy", made + 2)};
        for (const char* name : {"MarkerDeletedAdd", "CopiedDeletedCopy"})
            expected[prefix + name] = {at("OnCreate", made + 3), at("Update", made + 3),
                                       at("OnDestroy", end)};
    }
    std::filesystem::create_directories(scratch / "run/docs");
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/demo.fsf", {"VISTALEAF_FRAMES=10"});
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_FALSE(std::filesystem::exists(scratch / "run/DumpFile"));
    EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("AddressSanitizer")) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("runtime error")) << outcome.log;
    std::map<std::string, Lines> rows;
    const std::regex line("End: ([12] [A-Za-z]+) ([A-Za-z]+ [0-9]+)\\.");
    for (auto it = std::sregex_iterator(outcome.log.begin(), outcome.log.end(), line);
         it != std::sregex_iterator(); ++it)
        rows[(*it)[1].str()].push_back((*it)[2].str());
    // What the scenes' ends added never starts: MarkerAdd, LoadedPrefab, CopiedCopy and the like print
    // nothing.
    EXPECT_EQ(rows, expected) << outcome.log;
    // The first scene's end took five such objects away, the second's as many.
    EXPECT_EQ(
        2, outcome.CountLines("5 objects added to \"Demo\" while it was emptied were removed with the rest"))
        << outcome.log;
}

}  // namespace EndingScriptAddsRun
