// What a script removes in the running program: a curve editor root without an edited animation
// (which removes its own object) wherever a script or a scene puts it, and objects deleted in the
// same call that replaces the scene. The scene keeps what it holds, and nothing of what went is
// read after it went (the sanitized program reports any such read).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace ScriptRemovalRun {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// Logs how many objects the scene holds before its OnCreate adds the root (where TARGET says: the
// scene's root container, a new child of it, or nowhere) and in each Update from the second frame on.
const char kCount[] =
    "class Count:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frames = 0\n"
    "        root = GetWorldContainer()\n"
    "        print('Count: before %d' % root.GetChildrenCount())\n"
    "        target = 'TARGET'\n"
    "        if target == 'root':\n"
    "            EngineContainer.AddNewComponent(root.UID, 'CurveEditorRoot')\n"
    "        elif target == 'child':\n"
    "            child = EngineContainer.AddNewChild(root.UID)\n"
    "            EngineContainer.AddNewComponent(child, 'TransformGroup')\n"
    "            EngineContainer.AddNewComponent(child, 'CurveEditorRoot')\n"
    "    def Update(self):\n"
    "        self.frames += 1\n"
    "        if self.frames >= 2:\n"
    "            print('Count: %d' % GetWorldContainer().GetChildrenCount())\n";

bool IsBallRed(int r, int g, int b) {
    return r > 100 && r > 3 * g && r > 3 * b;
}

int RedPixels(const std::string& png) {
    Tovra::TexImage::TextureImagePNG image;
    if (!image.Load(Tovra::FileIO::Path(png.c_str())))
        return -1;
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint8_t r = 0, g = 0, b = 0, a = 0;
            image.GetPixelRGBA(x, y, r, g, b, a);
            count += IsBallRed(r, g, b) ? 1 : 0;
        }
    }
    return count;
}

class ScriptRemovalRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
    }
    // A scene with a red ball and the camera's script; extra adds to the root container.
    bool WriteScene(const std::string& path, const std::string& script,
                    const std::function<bool(Container*)>& extra = nullptr) {
        return ProgramScene::Write(path, [&](Container* root, Container* camera) {
            Container* ball = ProgramScene::AddObject(root, "Ball", "0,0,0");
            ProgramScene::SetNamedValue(ball->CreateComponent(InternString("Sphere")), "DiffuseColor",
                                        "0.9,0.1,0.1,1");
            return ProgramScene::SetNamedValue(camera->CreateComponent(InternString("ScriptComponent")),
                                               "Script", script.c_str()) &&
                   (!extra || extra(root));
        });
    }
    static void ExpectNoSanitizerReport(const TestSupport::Outcome& outcome) {
        EXPECT_EQ(0, outcome.CountLines("AddressSanitizer")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("runtime error")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
    }
    TestSupport::ScratchFolder scratch;
};

// Added by a script to the scene's root container (the container of the World) the root once
// cleared the whole scene in the middle of the World's update and the program crashed drawing the
// camera it had deleted; on a child it leaves with its own object; loaded on the scene's root
// container it stays as well.
TEST_F(ScriptRemovalRunTest, ACurveEditorRootWithoutAnimationLosesNoObjectOfTheScene) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    ASSERT_TRUE(WriteScene(project + "/Scenes/plain.fsf", "$project/Scripts/Count.py"));
    ASSERT_TRUE(WriteScene(project + "/Scenes/rooted.fsf", "$project/Scripts/Count.py", [](Container* root) {
        return root->CreateComponent(InternString("CurveEditorRoot")) != nullptr;
    }));
    const struct {
        const char* target;
        const char* scene;
    } cases[] = {{"root", "Scenes/plain.fsf"}, {"child", "Scenes/plain.fsf"}, {"none", "Scenes/rooted.fsf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.scene);
        std::string script = kCount;
        script.replace(script.find("TARGET"), 6, c.target);
        std::ofstream(project + "/Scripts/Count.py", std::ios::binary | std::ios::trunc)
            << script << ProgramScene::kIdleReactions;
        const std::string frames = scratch / (std::string("frames-") + c.target);
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, c.scene,
                                    {"VISTALEAF_FRAMES=4", "VISTALEAF_CAPTURE=" + frames});
        ASSERT_EQ(0, outcome.status) << outcome.log;
        ExpectNoSanitizerReport(outcome);
        // The scene's camera, sun and ball; the same count in every later frame.
        EXPECT_EQ(outcome.Printed("Count: (before )?[0-9]+"),
                  (std::vector<std::string>{"Count: before 3", "Count: 3", "Count: 3", "Count: 3"}))
            << outcome.log;
        EXPECT_GT(RedPixels(frames + "/frame-004.png"), 200) << "the ball is drawn";
    }
}

// In one Update a script deletes the objects holding an Animation, a playing Sound, a model and a
// particle system, and asks for another scene: the load deletes the World before the frame's end
// deletes those objects, whose components then leave the World's list. Nothing reads the gone World.
const char kChurn[] =
    "class Churn:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.frames = 0\n"
    "        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "        root = GetWorldContainer().UID\n"
    "        self.made = []\n"
    "        box = self.AddObject(root, 'Spinner')\n"
    "        turn = ComponentBase(EngineContainer.AddNewComponent(box, 'Animation'))\n"
    "        turn.SetProperty('Animation', -1, 'ActiveAnimation', 0, "
    "'$project/Assets/Animations/spinner.cani')\n"
    "        turn.SetProperty('Animation', -1, 'AnimationPlay', 0, True)\n"
    "        tone = self.AddObject(root, 'Tone')\n"
    "        self.sound = EngineContainer.AddNewComponent(tone, 'Sound')\n"
    "        ComponentBase(self.sound).SetProperty('Sound', -1, 'SoundFilePath', 0, '$project/tone.ogg')\n"
    "        ComponentBase(self.sound).SetProperty('Sound', -1, 'Repeat', 0, True)\n"
    "        flag = self.AddObject(root, 'Pennant')\n"
    "        model = ComponentBase(EngineContainer.AddNewComponent(flag, 'Fbx'))\n"
    "        model.SetProperty('FbxFile', -1, 'FbxFile', 0, '$project/Assets/Models/flag.ffbx')\n"
    "        model.SetProperty('FbxAnimation', -1, 'ActiveAnimation', 0, 'swing.fani')\n"
    "        model.SetProperty('FbxAnimation', -1, 'AnimationPlay', 0, True)\n"
    "        sparks = self.AddObject(root, 'Sparks')\n"
    "        system = ComponentBase(EngineContainer.AddNewComponent(sparks, 'EFxParticleSystem'))\n"
    "        system.SetProperty('EFxParticleSystemDefault', -1, 'ParticleCount', 0, 50)\n"
    "        system.SetProperty('EFxParticleSystemDefault', -1, 'DefaultWidth', 0, 0.1)\n"
    "        system.SetProperty('EFxParticleSystemDefault', -1, 'DefaultHeight', 0, 0.1)\n"
    "    def AddObject(self, parent, name):\n"
    "        child = EngineContainer.AddNewChild(parent)\n"
    "        ComponentBase(child).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "        EngineContainer.AddNewComponent(child, 'TransformGroup')\n"
    "        self.made.append(child)\n"
    "        return child\n"
    "    def Update(self):\n"
    "        self.frames += 1\n"
    "        if self.frames == 2:\n"
    "            print('Churn: playing %d' % Sound(self.sound).Play())\n"
    "        if self.frames != 3:\n"
    "            return\n"
    "        root = GetWorldContainer()\n"
    "        for i in reversed(range(root.GetChildrenCount())):\n"
    "            if EngineContainer.GetChild(root.UID, i) in self.made:\n"
    "                root.DeleteChild(i)\n"
    "        print('Churn: left %d, loading %d' % (root.GetChildrenCount(),\n"
    "              self.world.LoadScene('$project/Scenes/demo.fsf')))\n";

TEST_F(ScriptRemovalRunTest, ObjectsDeletedInTheCallThatLoadsAnotherSceneReadNothingOfTheGoneWorld) {
    const std::string project = scratch / "myproj";
    const TestSupport::Outcome made =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
    ASSERT_EQ(0, made.status) << made.log;
    std::filesystem::copy_file(VL_SOURCE_DIR "/tests/fixtures/sound/tone.ogg", project + "/tone.ogg");
    std::ofstream(project + "/Scripts/Churn.py", std::ios::binary) << kChurn << ProgramScene::kIdleReactions;
    ASSERT_TRUE(WriteScene(project + "/Scenes/churn.fsf", "$project/Scripts/Churn.py"));
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/churn.fsf", {"VISTALEAF_FRAMES=6"});
    ASSERT_EQ(0, outcome.status) << outcome.log;
    ExpectNoSanitizerReport(outcome);
    // The sound played; the scene's camera, sun and ball stay until the load, which was taken.
    EXPECT_EQ(outcome.Printed("Churn: (playing [0-9]+|left [0-9]+, loading [0-9]+)"),
              (std::vector<std::string>{"Churn: playing 1", "Churn: left 3, loading 1"}))
        << outcome.log;
}

}  // namespace ScriptRemovalRun
