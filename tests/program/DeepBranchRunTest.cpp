// A branch 20,000 objects deep in the running sample: one a script builds, with a magenta sphere at
// its deepest object, is drawn, switched off and on again; one in a prefab file is loaded whole, and
// a copy of it is whole too, without a line. The run goes on to its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "SampleProjectRun.h"
#include "app/RegisterEngine.h"

namespace {

using SampleProjectRun::Area;
using Tovra::Component::Container;

constexpr int kDepth = 20000;
constexpr int kFrames = 4;

// The set-up builds the chain under Top, the sphere at its deepest object, loads the deep prefab
// under Shelf, copies it there and says how deep both go; Top goes off at the second Update and on
// again at the third.
const char kScript[] =
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frame = 0\n"
    "        root = GetWorldContainer().UID\n"
    "        self.top = self.group(root, '0,1.5,-5')\n"
    "        node = self.top\n"
    "        for i in range(DEPTH - 1):\n"
    "            node = self.group(node, '0,0,0')\n"
    "        ball = EngineContainer.AddNewComponent(node, 'Sphere')\n"
    "        ComponentBase(ball).SetProperty('Material', -1, 'DiffuseColor', 0, '1,0,1,1')\n"
    "        shelf = EngineContainer.AddNewChild(root)\n"
    "        prefab = Container(shelf).LoadPrefab('$project/Scenes/deep.fsf')\n"
    "        copy = Container(shelf).CopyContainer(prefab)\n"
    "        print('Deep prefab levels %d, copy levels %d' % (self.levels(prefab.UID), self.levels(copy.UID)))\n"
    "        print('Deep set-up ' + 'ran.')\n"
    "    def levels(self, node):\n"
    "        below = 0\n"
    "        while EngineContainer.GetChildrenCount(node) > 0:\n"
    "            node = EngineContainer.GetChild(node, 0)\n"
    "            below += 1\n"
    "        return below\n"
    "    def group(self, parent, at):\n"
    "        box = EngineContainer.AddNewChild(parent)\n"
    "        group = ComponentBase(EngineContainer.AddNewComponent(box, 'TransformGroup'))\n"
    "        group.SetProperty('Transform', -1, 'Position', 0, at)\n"
    "        return box\n"
    "    def Update(self):\n"
    "        self.frame += 1\n"
    "        if self.frame in (2, 3):\n"
    "            ComponentBase(self.top).SetProperty('Instance', -1, 'Enabled', 0, self.frame == 3)\n";

bool Magenta(const unsigned char* p) {
    return p[0] > 90 && p[2] > 90 && p[1] * 3 < p[0] && p[1] * 3 < p[2];
}

// A prefab file whose objects stand each under the one before, depth of them.
bool WriteDeepPrefab(const std::string& path, int depth) {
    Tovra::Tool::RegisterEngine();
    Container root;
    root.SetRootContainer(&root);
    Container* deepest = &root;
    for (int i = 0; i < depth; ++i) {
        deepest = deepest->CreateChild(Tovra::BasicType::InternString("Container"));
    }
    Tovra::FileIO::Path file;
    file.SetAbsolute(path.c_str());
    const bool saved = root.SaveToPath(file);
    // Taken apart from the deepest object up.
    while (deepest != &root) {
        Container* parent = deepest->GetParentContainer();
        parent->RemoveChildAt(0);
        deepest = parent;
    }
    return saved;
}

class DeepBranchRunTest : public SampleProjectRun::SampleProjectRunTest {};

TEST_F(DeepBranchRunTest, ABranch20000DeepBuiltByAScriptIsDrawnAndSwitchedAndOneInAFileIsReadAndCopiedWhole) {
    std::string script = kScript;
    script.replace(script.find("DEPTH"), 5, std::to_string(kDepth));
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc)
        << script << ProgramScene::kIdleReactions;
    ASSERT_TRUE(WriteDeepPrefab(project + "/Scenes/deep.fsf", kDepth));
    const std::string run = scratch / "deep";
    std::filesystem::create_directories(run + "/docs");
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), run, project, "Scenes/demo.fsf",
        {"VISTALEAF_FRAMES=" + std::to_string(kFrames), "VISTALEAF_CAPTURE=" + run + "/frames"},
        {"X:320", "Y:240"});
    EXPECT_EQ(0, outcome.status) << outcome.log.substr(outcome.log.size() > 4000 ? outcome.log.size() - 4000 : 0);
    EXPECT_EQ(0, outcome.CountLines("Traceback"));
    EXPECT_EQ(1, outcome.CountLines("Deep set-up ran."));
    // The prefab's top holds the kDepth objects below the file's root record.
    EXPECT_EQ(1, outcome.CountLines("Deep prefab levels " + std::to_string(kDepth) + ", copy levels " +
                                    std::to_string(kDepth)));
    EXPECT_EQ(0, outcome.CountLines("was partial"));
    // The sphere at the deepest object shows while Top is on.
    for (int frame = 1; frame <= kFrames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        char file[32];
        std::snprintf(file, sizeof(file), "/frames/frame-%03d.png", frame);
        Tovra::Tool::CapturedFrame captured;
        ASSERT_TRUE(TestSupport::ReadFramePng(run + file, &captured));
        const Area whole{0, 0, captured.width, captured.height};
        const double magenta = SampleProjectRun::Share(captured, whole, Magenta) * captured.width * captured.height;
        if (frame == 2)
            EXPECT_EQ(0.0, magenta);
        else
            EXPECT_GT(magenta, 100.0);
    }
}

}  // namespace
