// The program run as a process, as a new user runs it: captured frames, scenes
// that are no scene or only part of one, a missing engine data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "app/RegisterEngine.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "script/ScriptComponent.h"
#include "support/FramePng.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace ProgramRunOutcome {

// A component of a class this engine does not know, as a newer engine would write it.
class NewerEngineWidget : public Component::ContainerComponent {
public:
    BasicType::InternString GetClassName() const override {
        static const BasicType::InternString name("NewerEngineWidget");
        return name;
    }
};

using TestSupport::BuiltProgram;
using TestSupport::Outcome;
using TestSupport::ReadAll;
using TestSupport::RunProgram;

class ProgramRunOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BuiltProgram())) {
            GTEST_SKIP() << BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
    }
    Outcome Run(const std::string& project, const std::string& scene, const std::vector<std::string>& extra) {
        return RunProgram(BuiltProgram(), scratch / "run", project, scene, extra);
    }

    TestSupport::ScratchFolder scratch;
};

// One frame is enough for what these runs check.
const std::vector<std::string> kOneFrame = {"VISTALEAF_FRAMES=1"};

TEST_F(ProgramRunOutcomeTest, CaptureMakesAMissingFolderAndFailsWhereItCannotWrite) {
    const std::string frames = scratch / "out/nested";
    const Outcome made = Run(VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
                             {"VISTALEAF_FRAMES=2", "VISTALEAF_CAPTURE=" + frames});
    EXPECT_EQ(0, made.status) << made.log;
    EXPECT_TRUE(std::filesystem::is_regular_file(frames + "/frame-001.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(frames + "/frame-002.png"));
    EXPECT_EQ(0, made.CountLines("could not be written"));

    // A folder below a plain file can never be made, not even by root.
    std::ofstream(scratch / "plain-file") << "x";
    const Outcome refused = Run(VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
                                {"VISTALEAF_FRAMES=3", "VISTALEAF_CAPTURE=" + (scratch / "plain-file/out")});
    EXPECT_NE(0, refused.status) << refused.log;
    EXPECT_EQ(1, refused.CountLines("Frame 1 could not be written")) << refused.log;
    EXPECT_EQ(0, refused.CountLines("Frame 2")) << "the run ends at the first frame it could not write";
}

// Two runs capturing into one folder: the frame the other run is writing (its .writing file, held
// while it writes; here the test holds it) is neither written nor removed by this run, which stops
// there and says why. Once the other run has let it go (a run stopped mid-frame leaves it behind),
// a run writes that frame again.
TEST_F(ProgramRunOutcomeTest, AFrameAnotherRunIsWritingStopsTheRunWithTheReasonAndStaysItsOwn) {
    const std::string frames = scratch / "frames";
    std::filesystem::create_directories(frames);
    const std::string writing = frames + "/frame-002.png.writing";
    const std::string partial = "the first bytes of the other run's frame";
    std::ofstream(writing, std::ios::binary) << partial;
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    const Outcome stopped = Run(VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
                                {"VISTALEAF_FRAMES=3", "VISTALEAF_CAPTURE=" + frames});
    EXPECT_EQ(1, stopped.status) << stopped.log;
    EXPECT_EQ(1,
              stopped.CountLines("Frame 2 could not be written to " + frames +
                                 "/frame-002.png: another run is writing the same frame into that folder (" +
                                 writing + ")."))
        << stopped.log;
    EXPECT_EQ(0, stopped.CountLines("Frame 3")) << "the run ends at the first frame it could not write";
    Tovra::Tool::CapturedFrame frame;
    EXPECT_TRUE(TestSupport::ReadFramePng(frames + "/frame-001.png", &frame)) << "the frame before is whole";
    EXPECT_FALSE(std::filesystem::exists(frames + "/frame-002.png"));
    EXPECT_EQ(partial, ReadAll(writing)) << "the other run's file is neither written nor removed";
    ::close(held);

    const Outcome after = Run(VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
                              {"VISTALEAF_FRAMES=3", "VISTALEAF_CAPTURE=" + frames});
    EXPECT_EQ(0, after.status) << after.log;
    for (const char* name : {"/frame-001.png", "/frame-002.png", "/frame-003.png"}) {
        EXPECT_TRUE(TestSupport::ReadFramePng(frames + name, &frame)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(writing)) << "the left-over file became the frame";
}

TEST_F(ProgramRunOutcomeTest, FilesThatAreNoSceneGetOneLineAndNoPartialLoad) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scenes/folder.fsf");
    std::filesystem::copy_file(VL_SOURCE_DIR "/samples/Demo/Assets/Textures/ground.png",
                               project + "/Scenes/picture.png");
    std::ofstream(project + "/Scenes/empty.fsf").close();
    const struct {
        std::string scene;
        const char* reason;
    } cases[] = {
        {"Scenes/picture.png", "picture.png is not a scene file"},
        {"Scenes/folder.fsf", "folder.fsf is a folder, not a scene file"},
        {"Scenes/empty.fsf", "empty.fsf is empty, not a scene file"},
        {"Scenes/absent.fsf", "absent.fsf is missing"},
        // An absolute name stands for itself, not for a place inside the project.
        {project + "/Scenes/absent.fsf", "absent.fsf is missing"},
        {project + "/Scenes/empty.fsf", "empty.fsf is empty, not a scene file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const Outcome outcome = Run(project, c.scene, kOneFrame);
        EXPECT_EQ(1, outcome.CountLines(c.reason)) << outcome.log;
        const std::string file = c.scene[0] == '/' ? c.scene : project + "/" + c.scene;
        EXPECT_EQ(1, outcome.CountLines("The scene " + c.scene + " could not be loaded: " + file + " "))
            << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("partial")) << outcome.log;
    }
}

TEST_F(ProgramRunOutcomeTest, AnUnknownComponentClassLoadsTheRestAndNamesTheClass) {
    const std::string project = scratch / "project";
    {
        Tool::RegisterEngine();
        std::unique_ptr<Component::Container> root(new Component::Container());
        root->SetRootContainer(root.get());
        root->Rename("Newer");
        root->CreateComponent(BasicType::InternString("TransformGroup"));
        ASSERT_NE(nullptr, root->CreateComponent(BasicType::InternString("World")));
        Component::Container* child = root->CreateChild(BasicType::InternString("Container"));
        ASSERT_NE(nullptr, child);
        child->Rename("Gadget");
        child->CreateComponent(BasicType::InternString("TransformGroup"));
        ASSERT_TRUE(child->AddComponent(new NewerEngineWidget));
        FileIO::Path file;
        file.SetAbsolute((project + "/Scenes/newer.fsf").c_str());
        file.GetFolder().CreateFolders();
        ASSERT_TRUE(root->SaveToPath(file));
    }
    const Outcome outcome = Run(project, "Scenes/newer.fsf", kOneFrame);
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_LE(1, outcome.CountLines("Cannot Create NewerEngineWidget. Check the engine version."))
        << outcome.log;
    EXPECT_EQ(
        1, outcome.CountLines("The scene Scenes/newer.fsf loaded partially: 1 record skipped (of the class "
                              "NewerEngineWidget)"))
        << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("could not be loaded")) << outcome.log;
}

// Saves project/Scenes/name: a root with a world and one child per script (named relative to the project).
void SaveSceneWithScripts(const std::string& project, const std::string& name,
                          const std::vector<std::string>& scripts) {
    Tool::RegisterEngine();
    std::unique_ptr<Component::Container> root(new Component::Container());
    root->SetRootContainer(root.get());
    root->CreateComponent(BasicType::InternString("TransformGroup"));
    ASSERT_NE(nullptr, root->CreateComponent(BasicType::InternString("World")));
    for (const std::string& script : scripts) {
        Component::Container* child = root->CreateChild(BasicType::InternString("Container"));
        ASSERT_NE(nullptr, child);
        auto* component = new Script::ScriptComponent;
        ASSERT_TRUE(child->AddComponent(component));
        component->script.script.value.SetAliased(BasicType::InternString("project"), script.c_str());
    }
    FileIO::Path file;
    file.SetAbsolute((project + "/Scenes/" + name).c_str());
    file.GetFolder().CreateFolders();
    ASSERT_TRUE(root->SaveToPath(file));
}

// The interpreter starts with the first Python script: a scene without one runs without it
// (its start echoes "Run Code Begin" blocks), a scene with one starts it and runs the script,
// and a script with a mistake is reported by its file name while the program runs on.
TEST_F(ProgramRunOutcomeTest, TheInterpreterStartsWithTheFirstPythonScript) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::ofstream(project + "/Scripts/Greeter.py") << "class Greeter:\n"
                                                      "    def FieldCheck(self):\n"
                                                      "        return {}\n"
                                                      "    def OnCreate(self, id):\n"
                                                      "        Debugger.Log('greeter created\\n')\n"
                                                      "    def Update(self):\n"
                                                      "        pass\n";
    std::ofstream(project + "/Scripts/Broken.py") << "class Broken:\n"
                                                     "    def FieldCheck(self)\n"
                                                     "        return {}\n";
    struct Case {
        const char* scene;
        std::vector<std::string> scripts;
        bool interpreter;
        const char* line;  // a line the run prints, or null
    };
    const Case cases[] = {
        {"plain.fsf", {}, false, nullptr},
        {"greeter.fsf", {"Scripts/Greeter.py"}, true, "greeter created"},
        {"broken.fsf", {"Scripts/Broken.py"}, true, "SyntaxError"},
    };
    for (const Case& c : cases) {
        SaveSceneWithScripts(project, c.scene, c.scripts);
        const Outcome outcome = Run(project, std::string("Scenes/") + c.scene, kOneFrame);
        EXPECT_EQ(0, outcome.status) << c.scene << "\n" << outcome.log;
        EXPECT_EQ(c.interpreter, outcome.CountLines("Run Code Begin") > 0) << c.scene << "\n" << outcome.log;
        if (c.line) {
            EXPECT_LE(1, outcome.CountLines(c.line)) << c.scene << "\n" << outcome.log;
        }
        if (c.line && std::string(c.line) == "SyntaxError") {
            EXPECT_LE(1, outcome.CountLines("Scripts/Broken.py\", line 2")) << outcome.log;
        }
    }
}

// A text file given as a model, or a model file that is not there: one line says which, without the
// reader's version complaint or the "cannot be read whole" of a cut file.
TEST_F(ProgramRunOutcomeTest, TextOrNothingGivenAsAModelGetsOneLine) {
    struct Case {
        const char* file;
        const char* text;  // null: the file is not written
        const char* line;
    };
    const Case cases[] = {
        {"notes.ffbx", "test notes, not a model\n", "notes.ffbx is not a model file"},
        {"absent.ffbx", nullptr, "absent.ffbx is missing"},
    };
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Assets/Models");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string model = project + "/Assets/Models/" + c.file;
        if (c.text) {
            std::ofstream(model) << c.text;
        }
        ASSERT_TRUE(ProgramScene::Write(
            project + "/Scenes/model.fsf", [&c](Component::Container* root, Component::Container*) {
                return ProgramScene::SetNamedValue(ProgramScene::AddObject(root, "Model", "0,0,0")
                                                       ->CreateComponent(BasicType::InternString("Fbx")),
                                                   "FbxFile",
                                                   (std::string("$project/Assets/Models/") + c.file).c_str());
            }));
        // Named by its full path, the scene loads all the same.
        const Outcome outcome = Run(project, project + "/Scenes/model.fsf", kOneFrame);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("could not be loaded")) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines(project + "/Assets/Models/" + c.line)) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines(c.file)) << "no other line names the file:\n" << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Get Latest Engine")) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("cannot be read")) << outcome.log;
    }
}

// Runs the program with the arguments in a folder of its own under the shell, which keeps the
// two streams apart: standard error in FOLDER/err, standard output in FOLDER/out. The test's
// environment has no display.
Outcome RunSplit(const std::string& run, const std::string& arguments) {
    std::filesystem::create_directories(run + "/docs");
    return TestSupport::RunTool("/bin/sh",
                                {"-c",
                                 "XDG_DOCUMENTS_DIR=\"$PWD/docs\" VISTALEAF_FRAMES=2 "
                                 "VISTALEAF_CAPTURE=frames exec \"$0\" $1 2>err 1>out",
                                 BuiltProgram(), arguments},
                                run);
}

// The guide a usage names after "The user guide: " is the source tree's.
void ExpectGuideNamed(const std::string& usage) {
    const std::string guideMark = "The user guide: ";
    const size_t guide = usage.find(guideMark);
    ASSERT_NE(std::string::npos, guide) << usage;
    const size_t guideEnd = usage.find('\n', guide);
    const std::string guidePath = usage.substr(guide + guideMark.size(), guideEnd - guide - guideMark.size());
    EXPECT_EQ(std::filesystem::canonical(VL_SOURCE_DIR "/docs/guide.md"),
              std::filesystem::canonical(guidePath))
        << guidePath;
}

// Without a scene the program prints its usage on standard error after the start-up's log (the
// shaders it builds), as the last thing before the empty world's frames, naming the guide's full
// path; then the empty world runs.
TEST_F(ProgramRunOutcomeTest, WithoutASceneTheUsageComesLastBeforeTheEmptyWorldRuns) {
    const std::string run = scratch / "usage";
    const Outcome outcome = RunSplit(run, "");
    EXPECT_EQ(0, outcome.status) << ReadAll(run + "/err");
    const std::string err = ReadAll(run + "/err");
    const size_t usage = err.rfind("usage: vistaleaf PROJECT_DIR SCENE.fsf [KEY:VALUE ...]\n");
    ASSERT_NE(std::string::npos, usage) << err;
    EXPECT_NE(std::string::npos, err.rfind("Shader Build Finished.", usage)) << "the start-up's log first";
    const std::string last = "No scene was named: an empty world runs now.\n";
    EXPECT_EQ(err.size() - last.size(), err.rfind(last)) << "nothing after the usage:\n" << err.substr(usage);
    // The guide it names is there.
    ExpectGuideNamed(err.substr(usage));
    EXPECT_EQ(std::string::npos, ReadAll(run + "/out").find("usage")) << "the usage is on standard error";
    for (const char* part : {"PROJECT_DIR ",
                             "SCENE.fsf ",
                             "  X:",
                             " Y:",
                             "  RATIO:",
                             "  HMD:",
                             "  LOG:",
                             "  CONSOLE:",
                             "  MAX:",
                             "  NAME:",
                             "VISTALEAF_FRAMES=",
                             "VISTALEAF_FRAME_STEP=",
                             "VISTALEAF_CAPTURE=",
                             "VISTALEAF_HMD_HEAD=",
                             "VISTALEAF_HMD_TURN=",
                             "VISTALEAF_HMD_PRESS=",
                             "VISTALEAF_HMD=",
                             "XDG_DOCUMENTS_DIR",
                             "SDL_VIDEODRIVER=offscreen",
                             "an empty world runs now"}) {
        EXPECT_NE(std::string::npos, err.find(part)) << part << " in\n" << err;
    }
    // The empty world's two frames, and no more.
    EXPECT_TRUE(std::filesystem::is_regular_file(run + "/frames/frame-001.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(run + "/frames/frame-002.png"));
    EXPECT_FALSE(std::filesystem::exists(run + "/frames/frame-003.png"));
}

// --help (or -h, anywhere on the line) is answered as the tools answer it: the usage on standard
// output and exit 0, before the engine starts: no shader is built, no world runs, no frame is
// captured.
TEST_F(ProgramRunOutcomeTest, TheHelpOptionPrintsTheUsageAndStartsNothing) {
    for (const std::string& given : {std::string("--help"), std::string("-h"),
                                     std::string(VL_SOURCE_DIR "/samples/Demo Scenes/demo.fsf --help")}) {
        SCOPED_TRACE("vistaleaf " + given);
        const std::string run = scratch / ("help" + std::to_string(given.size()));
        const Outcome outcome = RunSplit(run, given);
        const std::string out = ReadAll(run + "/out");
        const std::string err = ReadAll(run + "/err");
        EXPECT_EQ(0, outcome.status) << err;
        EXPECT_EQ(0u, out.find("usage: vistaleaf PROJECT_DIR SCENE.fsf [KEY:VALUE ...]\n")) << out;
        for (const char* part : {"  HMD:", "VISTALEAF_CAPTURE=", "XDG_DOCUMENTS_DIR"}) {
            EXPECT_NE(std::string::npos, out.find(part)) << part << " in\n" << out;
        }
        ExpectGuideNamed(out);
        EXPECT_EQ(std::string::npos, out.find("empty world")) << out;
        EXPECT_EQ("", err) << "nothing started, nothing logged";
        EXPECT_FALSE(std::filesystem::exists(run + "/frames")) << "no frame, not even the capture folder";
    }
}

TEST_F(ProgramRunOutcomeTest, WithoutEngineDataTheProgramStopsAfterOneLine) {
    // A copy of the program laid out as installed (bin/ and lib/) in a folder with no enginedata above it.
    const std::string bin = scratch / "lonely/bin";
    const std::string lib = scratch / "lonely/lib";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(lib);
    std::filesystem::copy_file(BuiltProgram(), bin + "/vistaleaf");
    const std::filesystem::path builtLib = std::filesystem::path(BuiltProgram()).parent_path() / "lib";
    std::filesystem::copy_file(builtLib / "libvl_DeviceMessage.so", lib + "/libvl_DeviceMessage.so");
    const Outcome outcome = RunProgram(bin + "/vistaleaf", scratch / "run", VL_SOURCE_DIR "/samples/Demo",
                                       "Scenes/demo.fsf", kOneFrame);
    EXPECT_NE(0, outcome.status);
    EXPECT_EQ(1, outcome.CountLines("No enginedata folder in ")) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("")) << "nothing but that line:\n" << outcome.log;
}

TEST_F(ProgramRunOutcomeTest, TwoCapturesOfTheSampleAreTheSameBytes) {
    std::string frames[2];
    std::string first, last;
    for (int run = 0; run < 2; ++run) {
        const std::string folder = scratch / ("frames-" + std::to_string(run));
        const Outcome outcome = Run(VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf",
                                    {"VISTALEAF_FRAMES=5", "VISTALEAF_CAPTURE=" + folder});
        ASSERT_EQ(0, outcome.status) << outcome.log;
        for (int frame = 1; frame <= 5; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
            const std::string bytes = ReadAll(folder + name);
            ASSERT_FALSE(bytes.empty()) << name;
            frames[run] += bytes;
            (frame == 1 ? first : last) = bytes;
        }
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "the same command wrote different frames";
    // Not a frozen picture: the sample's cube turns from frame to frame.
    EXPECT_FALSE(first == last);
}

}  // namespace ProgramRunOutcome
