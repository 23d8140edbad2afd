// Orders a user can see at a scene's end and after an append, in the running program, in three heap
// layouts (the default heap, glibc without its per-thread cache, and objects of the same kinds made and
// deleted first): the OnDestroy of objects made side by side (and of two made under one of them and of
// the root's own script), at a LoadScene and at the program's end; the root's children after a file
// was appended to the scene; and what the cameras of an appended file show. Each layout prints the
// same lines and draws the same frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InternString.h"
#include "support/FramePng.h"
#include "support/HeapDecoyScript.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace EndOrderRun {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// Prints "Order: <scene> <name> OnDestroy." as it ends ("Root" on the root container); the scene is 1
// until C5's second Update replaces the first scene by a LoadScene of the same file. (The idle reactions
// come first in the class: its own OnDestroy, defined after them, takes the idle one's place.)
const std::string kEnd =
    std::string(
        "import sys\n"
        "class End:\n") +
    ProgramScene::kIdleReactions +
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        root = GetWorldContainer()\n"
    "        self.name = 'Root' if id == root.UID else ComponentBase(id).GetProperty('Instance', -1, 'Name', "
    "0)\n"
    "        self.scene = 2 if getattr(sys, 'orderLoaded', False) else 1\n"
    "        self.count = 0\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        if self.name == 'C5' and self.count == 2 and self.scene == 1:\n"
    "            sys.orderLoaded = True\n"
    "            GetWorldContainer().GetReservedComponent(COMPONENT_WORLD).LoadScene("
    "'$project/Scenes/order.fsf')\n"
    "    def OnDestroy(self):\n"
    "        print('Order: %d %s OnDestroy.' % (self.scene, self.name))\n";

// In its second Update, after `decoys` objects of the same kinds were made and deleted: four objects
// left unnamed (a script's markers), then C0 to C5, each running End.py, with C2a and C2b under C2. In
// the first scene it then appends parts.fsf and prints the names of the root's children.
std::string BuildScript(int decoys) {
    return "import sys\n" +
           ProgramScene::HeapDecoyScript(
               "Build", decoys, {"ScriptComponent"},
               "            def add(parent, name):\n"
               "                box = EngineContainer.AddNewChild(parent)\n"
               "                ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
               "                EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
               "                script = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
               "                ComponentBase(script).SetProperty('Script', -1, 'Script', 0, "
               "'$project/Scripts/End.py')\n"
               "                return box\n"
               "            for i in range(4):\n"
               "                EngineContainer.AddNewChild(self.root)\n"
               "            for i in range(6):\n"
               "                box = add(self.root, 'C%d' % i)\n"
               "                if i == 2:\n"
               "                    add(box, 'C2a')\n"
               "                    add(box, 'C2b')\n"
               "            if not getattr(sys, 'orderLoaded', False):\n"
               "                root = GetWorldContainer()\n"
               "                root.GetReservedComponent(COMPONENT_WORLD).AppendScene("
               "'$project/Scenes/parts.fsf')\n"
               "                names = [ComponentBase(EngineContainer.GetChild(root.UID, i)).GetProperty("
               "'Instance', -1, 'Name', 0) for i in range(root.GetChildrenCount())]\n"
               "                print('Order: children %s.' % ' '.join(names))\n");
}

using Layout = ProgramScene::HeapLayout;
const auto& kLayouts = ProgramScene::kHeapLayouts;

class EndOrderRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(scratch / "run/docs");
    }

    // Runs the project's scene for `frames` frames in the layout, capturing into FOLDER/capture-N.
    TestSupport::Outcome Run(const std::string& project, const char* scene, int frames, const Layout& layout,
                             const std::string& capture) {
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(frames),
                                                "VISTALEAF_CAPTURE=" + capture};
        if (layout.environment[0] != '\0')
            environment.push_back(layout.environment);
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), scratch / "run", project, scene, environment);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        return outcome;
    }

    TestSupport::ScratchFolder scratch;
};

// Objects side by side end in the order they were made, whatever else stands beside them; each after
// the objects under it; the root's own script last; at a LoadScene as at the program's end. Appended,
// a file's objects follow the scene's in the file's order.
TEST_F(EndOrderRunTest, ScriptsEndInTheOrderTheObjectsWereMadeAndAnAppendedFileKeepsItsOrder) {
    const std::vector<std::string> ends = {"C0", "C1", "C2a", "C2b", "C2", "C3", "C4", "C5", "Root"};
    std::vector<std::string> expected = {
        "Order: children Camera Sun container container container container C0 C1 C2 C3 C4 C5 Camera Sun "
        "Wall Door Lamp."};
    for (const char* scene : {"1", "2"}) {
        for (const std::string& name : ends)
            expected.push_back(std::string("Order: ") + scene + " " + name + " OnDestroy.");
    }
    for (const Layout& layout : kLayouts) {
        if (!ProgramScene::HeapLayoutActs(layout))
            continue;
        SCOPED_TRACE(layout.name);
        const std::string project = scratch / ("project-" + std::to_string(layout.decoys));
        std::filesystem::create_directories(project + "/Scripts");
        std::ofstream(project + "/Scripts/End.py", std::ios::binary) << kEnd;
        std::ofstream(project + "/Scripts/Build.py", std::ios::binary) << BuildScript(layout.decoys);
        ASSERT_TRUE(
            ProgramScene::Write(project + "/Scenes/order.fsf", [](Container* root, Container* camera) {
                const InternString script("ScriptComponent");
                return ProgramScene::SetNamedValue(camera->CreateComponent(script), "Script",
                                                   "$project/Scripts/Build.py") &&
                       ProgramScene::SetNamedValue(root->CreateComponent(script), "Script",
                                                   "$project/Scripts/End.py");
            }));
        // Its objects: the camera and the sun every such scene has, then three more.
        ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/parts.fsf", [](Container* root, Container*) {
            for (const char* name : {"Wall", "Door", "Lamp"})
                ProgramScene::AddObject(root, name, "0,0,0");
            return true;
        }));
        // The first scene ends by the LoadScene after the fourth frame's step, the second by the
        // program's end.
        const TestSupport::Outcome outcome =
            Run(project, "Scenes/order.fsf", 8, layout, scratch / ("order-" + std::to_string(layout.decoys)));
        EXPECT_EQ(outcome.Printed("Order: (children|[12]) [A-Za-z0-9 ]+\\."), expected) << outcome.log;
    }
}

// Two cameras of one RenderOrder: the scene's own camera before the camera "Top", which looks down on
// a red ball and a blue cube from above. Appended to a scene of no camera, the file draws what it draws
// when it is the scene loaded.
TEST_F(EndOrderRunTest, AnAppendedFileShowsWhatItShowsWhenLoaded) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::ofstream(project + "/Scripts/Append.py", std::ios::binary)
        << "class Append:\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        print('Appended: %d.' % GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)."
           "AppendScene('$project/Scenes/cameras.fsf'))\n"
           "    def Update(self):\n"
           "        pass\n"
        << ProgramScene::kIdleReactions;
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/cameras.fsf", [](Container* root, Container*) {
        const InternString transform("TransformGroup");
        Container* top = ProgramScene::AddObject(root, "Top", "0,12,-0.01");
        ProgramScene::SetNamedValue(top->FindComponentOfKind(transform), "Rotation", "90,0,0");
        top->CreateComponent(InternString("Camera"));
        ProgramScene::SetNamedValue(
            ProgramScene::AddObject(root, "Ball", "-1,0,0")->CreateComponent(InternString("Sphere")),
            "DiffuseColor", "0.9,0.1,0.1,1");
        return ProgramScene::SetNamedValue(
            ProgramScene::AddObject(root, "Box", "1.5,0,1")->CreateComponent(InternString("Cube")),
            "DiffuseColor", "0.1,0.2,0.9,1");
    }));
    // A scene of no object whose root's script appends the other in its OnCreate.
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/host.fsf", [](Container* root, Container*) {
        while (root->GetChildCount() > 0)
            root->RemoveChildAt(0);
        return ProgramScene::SetNamedValue(root->CreateComponent(InternString("ScriptComponent")), "Script",
                                           "$project/Scripts/Append.py");
    }));
    const std::string loadedCapture = scratch / "loaded";
    Run(project, "Scenes/cameras.fsf", 3, kLayouts[0], loadedCapture);
    const std::vector<uint8_t> loaded = TestSupport::ReadFrameRgb(loadedCapture + "/frame-003.png");
    ASSERT_FALSE(loaded.empty());
    // The layouts of the heap's own settings: the host makes nothing to leave decoys with.
    for (const Layout& layout : {kLayouts[0], kLayouts[1]}) {
        if (!ProgramScene::HeapLayoutActs(layout))
            continue;
        SCOPED_TRACE(layout.name);
        const std::string capture = scratch / ("appended-" + std::string(layout.name));
        const TestSupport::Outcome outcome = Run(project, "Scenes/host.fsf", 3, layout, capture);
        EXPECT_EQ(outcome.Printed("Appended: [0-9]\\."), std::vector<std::string>{"Appended: 1."});
        EXPECT_EQ(0, TestSupport::DifferingRgbPixels(loaded,
                                                     TestSupport::ReadFrameRgb(capture + "/frame-003.png")));
    }
}

}  // namespace EndOrderRun
