// The ways a scene's objects enter the running World: loaded at start, by LoadScene, AppendScene
// or LoadPrefab, or built by a script, in the window and on the headset. Each copy's script gets
// its OnCreate and then one Update a frame from the frame after it entered, its animation's time
// runs with the World's clock, and it is drawn as the scene loaded at start draws it. Also the
// sample scene appended to itself, and what an appended scene leaves when it goes.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "app/FixedStepClock.h"
#include "app/FrameCapture.h"
#include "app/HmdRunMode.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/InstanceArray.h"
#include "foundation/InternString.h"
#include "foundation/WideString.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace SceneEntry {

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What the scripts wrote into builtins.entry_log since the last call, which empties it.
std::vector<std::string> TakeEntryLog() {
    std::vector<std::string> lines;
    if (!Py_IsInitialized())
        return lines;
    PyObject* builtins = PyImport_ImportModule("builtins");
    PyObject* log = builtins ? PyObject_GetAttrString(builtins, "entry_log") : nullptr;
    if (log != nullptr && PyList_Check(log)) {
        for (Py_ssize_t i = 0; i < PyList_Size(log); ++i) {
            const char* text = PyUnicode_AsUTF8(PyList_GetItem(log, i));
            lines.push_back(text ? text : "<not text>");
        }
        PyList_SetSlice(log, 0, PyList_Size(log), nullptr);
    }
    PyErr_Clear();
    Py_XDECREF(log);
    Py_XDECREF(builtins);
    return lines;
}

// Before a run: no notes, no copies counted (the interpreter outlives the runs of a test program).
void StartNotes() {
    if (Py_IsInitialized())
        PyRun_SimpleString("import builtins\nbuiltins.entry_log = []\nbuiltins.spin_copies = 0\n");
}

// The lines scripts add to the log: every script file of these tests starts with it.
const char kLogPrelude[] =
    "import builtins\n"
    "def entry_note(text):\n"
    "    builtins.__dict__.setdefault('entry_log', []).append(text)\n";

// The piece's script notes its OnCreate and, in each Update, the World's time and its animation's.
const char kPiece[] =
    "class Piece:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "        self.turn = Animation(EngineContainer.FindComponentByType(id, 'Animation', 0))\n"
    "        entry_note('create')\n"
    "    def Update(self):\n"
    "        entry_note('update %.4f %.4f' % (self.world.GetTime(), self.turn.GetTime()))\n";

// Brings the piece in the way WAY says: a load in its first Update, a build in its OnCreate (as the
// guide's set-up recipe does).
const char kEntry[] =
    "class Entry:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.done = False\n"
    "        if 'WAY' == 'built':\n"
    "            self.Update()\n"
    "    def Update(self):\n"
    "        if self.done:\n"
    "            return\n"
    "        self.done = True\n"
    "        root = GetWorldContainer()\n"
    "        world = root.GetReservedComponent(COMPONENT_WORLD)\n"
    "        way = 'WAY'\n"
    "        if way == 'LoadScene':\n"
    "            answer = world.LoadScene('$project/Scenes/start.fsf')\n"
    "        elif way == 'AppendScene':\n"
    "            answer = world.AppendScene('$project/Scenes/piece.fsf')\n"
    "        elif way == 'LoadPrefab':\n"
    "            answer = 1 if root.LoadPrefab('$project/Scenes/piece.fsf') else 0\n"
    "        else:\n"
    "            piece = EngineContainer.AddNewChild(root.UID)\n"
    "            ComponentBase(piece).SetProperty('Instance', -1, 'Name', 0, 'Piece')\n"
    "            group = EngineContainer.AddNewComponent(piece, 'TransformGroup')\n"
    "            ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '-2,2.4,1.5')\n"
    "            cube = EngineContainer.AddNewComponent(piece, 'Cube')\n"
    "            ComponentBase(cube).SetProperty('Material', -1, 'DiffuseColor', 0, '0.95,0.6,0.05,1')\n"
    "            turn = ComponentBase(EngineContainer.AddNewComponent(piece, 'Animation'))\n"
    "            turn.SetProperty('Animation', -1, 'ActiveAnimation', 0, "
    "'$project/Assets/Animations/spinner.cani')\n"
    "            turn.SetProperty('Animation', -1, 'AnimationPlay', 0, True)\n"
    "            script = EngineContainer.AddNewComponent(piece, 'ScriptComponent')\n"
    "            answer = ComponentBase(script).SetProperty('Script', -1, 'Script', 0, "
    "'$project/Scripts/Piece.py')\n"
    "        entry_note('entered %d' % answer)\n";

// The piece: an orange cube that the sample's spinner animation slides and turns, with its script.
bool AddPiece(Component::Container* root) {
    Component::Container* piece = ProgramScene::AddObject(root, "Piece", "-2,2.4,1.5");
    const BasicType::InternString animation("Animation");
    return ProgramScene::SetNamedValue(piece->CreateComponent(BasicType::InternString("Cube")),
                                       "DiffuseColor", "0.95,0.6,0.05,1") &&
           ProgramScene::SetNamedValue(piece->CreateComponent(animation), "ActiveAnimation",
                                       "$project/Assets/Animations/spinner.cani") &&
           ProgramScene::SetNamedValue(piece->FindComponent(animation, 0), "IsStartPlay", "true") &&
           ProgramScene::SetNamedValue(piece->CreateComponent(BasicType::InternString("ScriptComponent")),
                                       "Script", "$project/Scripts/Piece.py");
}

// start.fsf: the camera, the sun and the piece. host.fsf: the camera, the sun and the entry script.
// piece.fsf: the piece alone.
void WriteProject(const std::string& project, const std::string& way) {
    std::filesystem::create_directories(project + "/Assets/Animations");
    std::filesystem::copy_file(VL_SOURCE_DIR "/samples/Demo/Assets/Animations/spinner.cani",
                               project + "/Assets/Animations/spinner.cani");
    WriteText(project + "/Scripts/Piece.py",
              std::string(kLogPrelude) + kPiece + ProgramScene::kIdleReactions);
    std::string entry = kEntry;
    for (size_t at = entry.find("WAY"); at != std::string::npos; at = entry.find("WAY"))
        entry.replace(at, 3, way);
    WriteText(project + "/Scripts/Entry.py", std::string(kLogPrelude) + entry + ProgramScene::kIdleReactions);
    ASSERT_TRUE(ProgramScene::Write(
        project + "/Scenes/start.fsf",
        [](Component::Container* root, Component::Container*) { return AddPiece(root); }));
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/host.fsf", [](Component::Container* root,
                                                                     Component::Container*) {
        Component::Container* entry = ProgramScene::AddObject(root, "Entry", "0,0,0");
        return ProgramScene::SetNamedValue(entry->CreateComponent(BasicType::InternString("ScriptComponent")),
                                           "Script", "$project/Scripts/Entry.py");
    }));
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/piece.fsf",
                                    [](Component::Container* root, Component::Container*) {
                                        // Only the piece: the host's camera and sun draw it. They go at once,
                                        // while their scene is.
                                        const bool immediate = DataCollection::ImmediateDelete;
                                        DataCollection::ImmediateDelete = true;
                                        while (root->GetChildCount() > 0)
                                            root->RemoveChildAt(0);
                                        DataCollection::ImmediateDelete = immediate;
                                        return AddPiece(root);
                                    }));
}

// Runs the project's scene for a number of frames in the window or on the headset, with a fixed
// step of 1/60 s a frame; look sees each frame.
void RunFrames(AppTest::ProgramRun& run, const std::string& project, const char16_t* scene, bool headset,
               int frames, const std::function<void(int)>& look) {
    Tool::FixedStepClock clock(1.0 / 60.0);
    clock.Install();
    run.App().SetFrameLimit(frames);
    run.App().SetFrameObserver([&](int frame) {
        look(frame);
        clock.Advance();
    });
    std::vector<std::u16string> arguments = {BasicType::WideString(project.c_str()).GetText(), scene};
    if (headset)
        arguments.push_back(u"HMD:1");
    ASSERT_TRUE(run.Start(arguments));
    if (!headset)
        run.App().Run();
}

// The window's picture, or both eyes' side by side.
Tool::CapturedFrame Capture(AppTest::ProgramRun& run, bool headset) {
    Tool::CapturedFrame frame;
    if (!headset) {
        Tool::CaptureWindow(
            static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0)), &frame);
        return frame;
    }
    Tool::CapturedFrame eyes[2];
    for (int eye = 0; eye < 2; ++eye) {
        if (!AppTest::CaptureEye(*run.App().GetHmdMode(), eye, &eyes[eye]))
            return frame;
    }
    frame = eyes[0];
    frame.rgba.insert(frame.rgba.end(), eyes[1].rgba.begin(), eyes[1].rgba.end());
    return frame;
}

std::string UpdateLine(int frame) {
    char line[64];
    const double time = (frame - 1) / 60.0;
    std::snprintf(line, sizeof line, "update %.4f %.4f", time, time);
    return line;
}

struct EntryRun {
    std::vector<std::vector<std::string>> notes;  // per frame
    Tool::CapturedFrame frames[2];                // frames 3 and 4
};

class SceneEntryTest : public AppTest::HeadsetTest {};

TEST_F(SceneEntryTest, EveryWayIntoTheWorldStartsTheScriptNextFrameAndRunsTheAnimationWithTheClock) {
    constexpr int kFrames = 4;
    const struct {
        const char* way;
        const char16_t* scene;
        int entered;  // the frame in which the piece's objects enter (0: before the first)
    } ways[] = {
        {"start", u"Scenes/start.fsf", 0},      {"LoadScene", u"Scenes/host.fsf", 1},
        {"AppendScene", u"Scenes/host.fsf", 1}, {"LoadPrefab", u"Scenes/host.fsf", 1},
        {"built", u"Scenes/host.fsf", 1},
    };
    for (const bool headset : {false, true}) {
        EntryRun loaded;
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(w.way) + (headset ? " on the headset" : " in the window"));
            const TestSupport::ScratchFolder scratch;
            const std::string project = scratch / "project";
            ASSERT_NO_FATAL_FAILURE(WriteProject(project, w.way));
            EntryRun seen;
            AppTest::ProgramRun run;
            StartNotes();
            RunFrames(run, project, w.scene, headset, kFrames, [&](int frame) {
                seen.notes.push_back(TakeEntryLog());
                if (frame >= 3)
                    seen.frames[frame - 3] = Capture(run, headset);
            });
            ASSERT_EQ(static_cast<size_t>(kFrames), seen.notes.size());
            for (int frame = 1; frame <= kFrames; ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                std::vector<std::string> expected;
                if (frame == w.entered)
                    expected.push_back("entered 1");
                if (frame == w.entered + 1)
                    expected.push_back("create");
                if (frame > w.entered)
                    expected.push_back(UpdateLine(frame));
                EXPECT_EQ(expected, seen.notes[frame - 1]);
            }
            for (int i = 0; i < 2; ++i)
                ASSERT_GT(seen.frames[i].width, 0);
            // The piece slides on from one frame to the next.
            EXPECT_TRUE(seen.frames[0].rgba != seen.frames[1].rgba);
            if (w.entered == 0) {
                loaded = seen;
                continue;
            }
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(seen.frames[i].rgba == loaded.frames[i].rgba)
                    << "frame " << i + 3 << " differs from the scene loaded at start";
        }
    }
}

// The start of a Spin.py in the sample's place: each copy made counts itself (copy 1 is the loaded
// one) and keeps the scene's root and World; the rest of its OnCreate follows.
const char kSpinCopies[] =
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        builtins.spin_copies = getattr(builtins, 'spin_copies', 0) + 1\n"
    "        self.copy = builtins.spin_copies\n"
    "        self.updates = 0\n"
    "        self.root = GetWorldContainer()\n"
    "        self.world = self.root.GetReservedComponent(COMPONENT_WORLD)\n";

// The loaded copy switches the loaded spinner and flag off in its first Update and appends the
// sample scene to itself in its third; every copy notes its OnCreate and Updates, the appended one
// also its spinner's animation.
const char kSpinAppend[] =
    "        entry_note('copy %d create' % self.copy)\n"
    "    def Update(self):\n"
    "        self.updates += 1\n"
    "        note = 'copy %d update %d' % (self.copy, self.updates)\n"
    "        if self.copy == 1 and self.updates == 1:\n"
    "            for name in ('Spinner', 'Flag'):\n"
    "                shown = self.root.FindByName(name).UID\n"
    "                ComponentBase(shown).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
    "        if self.copy == 1 and self.updates == 3:\n"
    "            before = self.root.GetChildrenCount()\n"
    "            answer = self.world.AppendScene('$project/Scenes/demo.fsf')\n"
    "            note += ' appended %d, %d to %d objects' % (answer, before, self.root.GetChildrenCount())\n"
    "        if self.copy == 2:\n"
    "            for i in range(self.root.GetChildrenCount() // 2, self.root.GetChildrenCount()):\n"
    "                turn = self.root.GetChild(i).FindComponentByType('Animation')\n"
    "                if turn is not None:\n"
    "                    note += ', spinner playing %d at %.4f' % (turn.IsPlaying(), turn.GetTime())\n"
    "        entry_note(note)\n";

std::string SampleCopy(const TestSupport::ScratchFolder& scratch, const std::string& spin) {
    const std::string project = scratch / "project";
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    WriteText(project + "/Scripts/Spin.py", std::string(kLogPrelude) + spin + ProgramScene::kIdleReactions);
    return project;
}

// The sample appended to itself: the appended copy's script starts in the next frame, its spinner
// plays with the clock, and the frames show the appended spinner and flag moving (the loaded ones
// are off).
TEST_F(SceneEntryTest, TheSampleAppendedToItselfRunsFromTheNextFrame) {
    const TestSupport::ScratchFolder scratch;
    const std::string project = SampleCopy(scratch, std::string(kSpinCopies) + kSpinAppend);
    AppTest::ProgramRun run;
    std::vector<std::vector<std::string>> notes;
    std::vector<Tool::CapturedFrame> frames;
    StartNotes();
    RunFrames(run, project, u"Scenes/demo.fsf", false, 8, [&](int) {
        notes.push_back(TakeEntryLog());
        frames.push_back(Capture(run, false));
    });
    const std::vector<std::vector<std::string>> expected = {
        {"copy 1 create", "copy 1 update 1"},
        {"copy 1 update 2"},
        {"copy 1 update 3 appended 1, 10 to 20 objects"},
    };
    ASSERT_EQ(8u, notes.size());
    for (size_t frame = 0; frame < notes.size(); ++frame) {
        std::vector<std::string> wanted =
            frame < expected.size() ? expected[frame] : std::vector<std::string>{};
        const int f = static_cast<int>(frame) + 1;
        if (f >= 4) {
            // Appended in frame 3: the spinner's clock started there.
            char spinner[96];
            std::snprintf(spinner, sizeof spinner, "copy 2 update %d, spinner playing 1 at %.4f", f - 3,
                          (f - 3) / 60.0);
            wanted.push_back("copy 1 update " + std::to_string(f));
            wanted.push_back(spinner);
        }
        if (f == 4)
            wanted.push_back("copy 2 create");
        std::vector<std::string> seen = notes[frame];
        std::sort(seen.begin(), seen.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, seen) << "frame " << f;
    }
    for (const auto& pair : {std::make_pair(3, 4), std::make_pair(4, 6), std::make_pair(6, 8)})
        EXPECT_TRUE(frames[pair.first - 1].rgba != frames[pair.second - 1].rgba)
            << "frames " << pair.first << " and " << pair.second;
}

// Appended objects deleted, and a scene loaded after an append, leave no object or component of
// theirs behind (the sanitized build also sees nothing read after it went).
const char kSpinChurn[] =
    "    def Update(self):\n"
    "        self.updates += 1\n"
    "        if self.copy != 1:\n"
    "            return\n"
    "        if self.updates in (2, 4):\n"
    "            self.loaded = self.root.GetChildrenCount()\n"
    "            entry_note('appended %d' % self.world.AppendScene('$project/Scenes/demo.fsf'))\n"
    "        if self.updates == 3:\n"
    "            for i in reversed(range(self.loaded, self.root.GetChildrenCount())):\n"
    "                self.root.DeleteChild(i)\n"
    "            entry_note('left %d' % self.root.GetChildrenCount())\n"
    "        if self.updates == 4:\n"
    "            entry_note('loading %d' % self.world.LoadScene('$project/Scenes/demo.fsf'))\n";

// The objects and components the tree holds, its root's included.
std::array<int32_t, 2> Held(Component::Container* container) {
    std::array<int32_t, 2> held = {1, 0};
    for (int i = 0; i < container->GetComponentCount(); ++i)
        held[1] += container->GetComponent(i)->removed ? 0 : 1;
    for (int i = 0; i < container->GetChildCount(); ++i) {
        const std::array<int32_t, 2> child = Held(container->GetChild(i));
        held[0] += child[0];
        held[1] += child[1];
    }
    return held;
}

TEST_F(SceneEntryTest, AppendedObjectsDeletedOrReplacedByALoadedSceneLeaveNothingBehind) {
    const TestSupport::ScratchFolder scratch;
    const std::string project = SampleCopy(scratch, std::string(kSpinCopies) + kSpinChurn);
    AppTest::ProgramRun run;
    std::vector<std::string> notes;
    // Objects and components alive after each frame that the scene does not hold. What the scene
    // holds may grow by what it makes of its own (the button's colour tween, made once the pointer
    // that an earlier run left over it is seen); what leaks is alive and held by nothing.
    std::vector<std::array<int32_t, 2>> outside;
    StartNotes();
    RunFrames(run, project, u"Scenes/demo.fsf", false, 6, [&](int) {
        for (const std::string& note : TakeEntryLog())
            notes.push_back(note);
        const std::array<int32_t, 2> held = Held(Tool::ToolCenter::Instance().GetWorldRenderer(0)->GetRoot());
        outside.push_back({Component::LiveContainerCount - held[0], Component::LiveComponentCount - held[1]});
    });
    EXPECT_EQ((std::vector<std::string>{"appended 1", "left 10", "appended 1", "loading 1"}), notes);
    ASSERT_EQ(6u, outside.size());
    // Frame 3 ends with the appended objects deleted; frame 5 is the reloaded scene's first, as
    // frame 1 was the first of the scene loaded at start.
    EXPECT_EQ(outside[0], outside[2]);
    EXPECT_EQ(outside[0], outside[4]);
    EXPECT_EQ(outside[4], outside[5]);
}

}  // namespace SceneEntry
