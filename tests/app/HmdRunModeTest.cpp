// The headset mode on the simulated headset: the sample scene drawn into both eyes and the mirror,
// tracking and input reaching the engine's store, vibration requests, the session's requests, a
// lost display answered by a new pass on the same window, and closing the mirror window.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "MainModuleCount.h"
#include "SampleFrameChecks.h"
#include "Component/Container.h"
#include "app/HmdMirrorWindow.h"
#include "app/HmdRunMode.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "app/WorldAccess.h"
#include "foundation/Path.h"
#include "foundation/WideString.h"
#include "platform/hmd/HmdSimulation.h"
#include "platform/win/WinTypes.h"
#include "render/DeviceInput.h"
#include "script/PythonGlue.h"
#include "script/ScriptComponent.h"
#include "support/ProgramScene.h"
#include "Scene/TransformGroup.h"

using namespace Tovra;
using AppTest::MainModuleCount;
using Tool::ToolCenter;

namespace {

using HmdRunModeTest = AppTest::HeadsetTest;

// The project name is a function static, so the reference returned, and the text RunSample takes
// from it, stay valid after the call.
const BasicType::WideString& HmdSampleProject() {
    static const BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    return project;
}

// Runs the sample scene on the headset for a number of frames, with a look at each.
void RunSample(AppTest::ProgramRun& run, int frames, std::function<void(int, Tool::HmdRunMode&)> look) {
    // The limit and the observer are set before Start because Start itself runs the headset
    // frames: when it returns, the frames are over and the tests read what their look collected.
    // The observer holds its own copy of look, as the parameter ends with this function.
    run.App().SetFrameLimit(frames);
    run.App().SetFrameObserver([&run, look](int frame) {
        // A test with nothing to look at passes nullptr, and calling an empty std::function would
        // throw.
        if (look) {
            look(frame, *run.App().GetHmdMode());
        }
    });
    // ASSERT macros return from the function they stand in, so this helper has to be void, and a
    // failure here leaves only the helper, not the test that called it.
    ASSERT_TRUE(run.Start({HmdSampleProject().GetText(), u"Scenes/demo.fsf", u"HMD:1"}));
    ASSERT_NE(run.App().GetHmdMode(), nullptr);
    EXPECT_EQ(run.App().GetMainFrame(), nullptr);
}

TEST_F(HmdRunModeTest, TheSampleSceneFillsBothEyesAndTheMirror) {
    AppTest::ProgramRun run;
    Tool::CapturedFrame eyes[2];
    Tool::CapturedFrame mirror;
    std::vector<uint64_t> frameIndices;
    RunSample(run, 3, [&](int frame, Tool::HmdRunMode& mode) {
        // The mode's index has already moved on when the observer runs: it reads 1, 2, 3 where the
        // frames were submitted as 0, 1, 2.
        frameIndices.push_back(mode.Data().frameIndex);
        // Frames are counted from 1, so 3 is the last one under the limit. The pictures have to be
        // taken inside the observer: once Start returns, the eye chains and the mirror are gone,
        // as the counts at the end of this test check.
        if (frame == 3) {
            AppTest::CaptureEye(mode, 0, &eyes[0]);
            AppTest::CaptureEye(mode, 1, &eyes[1]);
            Tool::CaptureWindow(static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0)),
                                &mirror);
        }
    });
    EXPECT_EQ((std::vector<uint64_t>{1, 2, 3}), frameIndices);
    EXPECT_EQ((std::vector<int64_t>{0, 1, 2}), Hmd::GetRecord().submittedFrameIndices);
    for (int eye = 0; eye < 2; ++eye) {
        // This stops the test before the share below is worked out from a missing or tiny picture,
        // where it would come to next to nothing. The share is one pixel in 200: an eye of 200 by
        // 200 pixels needs more than 200 shape pixels.
        ASSERT_GT(eyes[eye].width, 32) << eye;
        // The scene's shapes, not only a cleared background.
        EXPECT_GT(AppTest::SampleShapePixels(eyes[eye]), eyes[eye].width * eyes[eye].height / 200) << eye;
    }
    // The eyes see the scene from two places: their images differ.
    EXPECT_NE(eyes[0].rgba, eyes[1].rgba);
    ASSERT_EQ(160, mirror.width);
    ASSERT_EQ(90, mirror.height);
    // The mirror is small, 14,400 pixels, so it gets a fixed low bar in place of the eyes' share,
    // which would be 72 here.
    EXPECT_GT(AppTest::SampleShapePixels(mirror), 10);
    // Set-up asked for eye-level tracking; the clean-up left no texture behind.
    EXPECT_EQ(0, Hmd::GetRecord().trackingOrigin);
    // These counts are read after Start has returned, so they show what the end of the run left,
    // not what a frame was using.
    EXPECT_EQ(0, Hmd::GetRecord().liveChains);
    EXPECT_EQ(0, Hmd::GetRecord().liveMirrors);
}

// An output stream does not create folders, so the parents are made first. A file already there is
// replaced, which is how the sample's Spin.py gets new text. The stream is a temporary and closes
// at the end of its statement, so the file is complete before a program reads it.
void WriteHmdFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The counter is a name at the top level of the script, where MainModuleCount finds it. Without
// the global statement, the += in Update would make hmd_updates a local name and raise an error.
const char kUpdateCounter[] =
    "hmd_updates = 0\n"
    "class UpdateCounter:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        global hmd_updates\n"
    "        hmd_updates += 1\n";

// A project whose one scene holds an object running the script file Scripts/<name>.py; the project's
// folder.
std::string ScriptProject(const TestSupport::ScratchFolder& scratch, const std::string& name,
                          const std::string& text) {
    // The scene is built by the program itself: a first run without arguments gets a child
    // container with a script component, and its root is saved as Scenes/Scripted.fsf. That run is
    // local to this function, so it is destroyed before the caller makes its own ProgramRun and
    // loads the scene.
    const std::string project = scratch.Get() + "/project";
    WriteHmdFile(project + "/Scripts/" + name + ".py", text);
    AppTest::ProgramRun prepare;
    // EXPECT, not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    EXPECT_TRUE(prepare.Start({}));
    Component::Container* root = ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
    Component::Container* child = root->CreateChild(BasicType::InternString("Container"));
    auto* component = new Script::ScriptComponent;
    child->AddComponent(component);
    // The scene names the script relative to the project, for example Scripts/UpdateCounter.py,
    // and not by its full path in the scratch folder. The name has to match the file written
    // above.
    component->script.script.value.SetAliased(BasicType::InternString("project"),
                                              ("Scripts/" + name + ".py").c_str());
    // Only the Scripts folder exists so far, so the scene's folder is made before saving into it.
    std::filesystem::create_directories(project + "/Scenes");
    FileIO::Path path;
    path.SetAbsolute((project + "/Scenes/Scripted.fsf").c_str());
    EXPECT_TRUE(root->SaveToPath(path));
    return project;
}

// The World steps once a headset frame, as in the window: both eyes draw that one step.
TEST_F(HmdRunModeTest, ScriptsStepOncePerHeadsetFrame) {
    const TestSupport::ScratchFolder scratch;
    const std::string project = ScriptProject(scratch, "UpdateCounter", kUpdateCounter);
    AppTest::ProgramRun run;
    std::vector<long> counts;
    run.App().SetFrameLimit(4);
    // The observer runs after the frame's step, so the first look already reads 1.
    run.App().SetFrameObserver([&](int) { counts.push_back(MainModuleCount("hmd_updates")); });
    const BasicType::WideString wideProject(project.c_str());
    ASSERT_TRUE(run.Start({wideProject.GetText(), u"Scenes/Scripted.fsf", u"HMD:1"}));
    // A World stepped once for each eye would give 2, 4, 6, 8 here.
    EXPECT_EQ((std::vector<long>{1, 2, 3, 4}), counts);
}

// Moves the sample's cube to x 1.6 in odd steps and to -1.6 in even ones, either side of the sphere.
const char kAlternator[] =
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.steps = 0\n"
    "        cube = GetWorldContainer().FindByName('Cube')\n"
    "        group = EngineContainer.GetReservedComponent(cube.UID, COMPONENT_TRANSFORMGROUP)\n"
    "        self.group = ComponentBase(group)\n"
    "        self.place = self.group.GetProperty('Transform', -1, 'Position', 0)\n"
    "    def Update(self):\n"
    "        self.steps += 1\n"
    "        x = 1.6 if self.steps % 2 == 1 else -1.6\n"
    "        p = self.place\n"
    "        self.group.SetProperty('Transform', -1, 'Position', 0, '%g,%g,%g' % (x, p.y, p.z))\n";

// The script puts the cube on the other side in every step, so a step taken between the two eyes
// would show up as opposite sides within one frame.
TEST_F(HmdRunModeTest, BothEyesOfAFrameShowTheSameStepOfTheWorld) {
    const TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
    // The test works on a copy because it overwrites a script, and the sample in the source tree
    // must stay as it is for the other tests.
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    WriteHmdFile(project + "/Scripts/Spin.py", std::string(kAlternator) + ProgramScene::kIdleReactions);
    AppTest::ProgramRun run;
    std::vector<std::array<double, 2>> sides;  // per frame, per eye
    run.App().SetFrameLimit(4);
    run.App().SetFrameObserver([&](int) {
        std::array<double, 2> side{};
        for (int eye = 0; eye < 2; ++eye) {
            Tool::CapturedFrame frame;
            EXPECT_TRUE(AppTest::CaptureEye(*run.App().GetHmdMode(), eye, &frame));
            side[eye] = AppTest::CubeRightOfSphere(frame);
        }
        sides.push_back(side);
    });
    // The temporary WideString lives until the whole expression is done, so the text pointer holds
    // for all of Start, frames included.
    ASSERT_TRUE(run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/demo.fsf", u"HMD:1"}));
    // The loop below would pass without checking a thing if the observer had not run, so the
    // number of frames is settled first.
    ASSERT_EQ(4u, sides.size());
    for (size_t frame = 0; frame < sides.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        // Step n of frame n: right of the sphere in odd frames, left in even ones, in both eyes.
        const double sign = frame % 2 == 0 ? 1.0 : -1.0;
        // Multiplying by the sign lets one comparison serve both sides. Index 1 is step 2 with the
        // cube at -1.6: a measure of -40 times -1 gives 40 and passes. The margin of 10 also fails
        // a cube that sits close to the sphere's middle.
        EXPECT_GT(sign * sides[frame][0], 10.0) << sides[frame][0];
        EXPECT_GT(sign * sides[frame][1], 10.0) << sides[frame][1];
    }
}

// Update stores the project path in a top-level name, so the value of the last step can be read
// with PythonText once the frames are over.
const char kProjectReader[] =
    "import EngineFileTool\n"
    "hmd_project = ''\n"
    "class ProjectReader:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        global hmd_project\n"
    "        hmd_project = EngineFileTool.GetProjectPath()\n";

// Five values are joined by single spaces into one text, in the order the test expects them.
// Scripts number the hands from 1, so hand 2 here is index 1 in the simulation's arrays. The
// literal that breaks off inside the GetHandPosition call is joined by the C++ compiler: Python
// sees one line.
const char kPoseReader[] =
    "import EngineDeviceInput\n"
    "hmd_seen = ''\n"
    "class PoseReader:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        global hmd_seen\n"
    "        d = EngineDeviceInput\n"
    "        hmd_seen = ' '.join(str(v) for v in (d.GetHMDPosition('Oculus', 0), d.GetHandPosition('Oculus', "
    "2),\n"
    "                                              d.GetHandStatus('Oculus', 2), d.GetInputTime('Oculus'),\n"
    "                                              d.GetTrigger('Oculus', 2, 1, 1)))\n";

std::string PythonText(const char* name) {
    PyObject* value = PyObject_GetAttrString(Script::PythonGlue::MainModule(), name);
    PyObject* text = value != nullptr ? PyObject_Str(value) : nullptr;
    const std::string out = text != nullptr ? PyUnicode_AsUTF8(text) : "<none>";
    Py_XDECREF(text);
    Py_XDECREF(value);
    PyErr_Clear();
    return out;
}

TEST_F(HmdRunModeTest, AScriptReadsTheScriptedPoseThroughTheInputModule) {
    // The simulation is filled before Start, since the frames that read it run inside that call.
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    simulation.tracking.headPose.position = {1, 2, 3};
    simulation.tracking.handPoses[1].position = {4, 5, 6};
    simulation.tracking.handStatusFlags[1] = 3;
    simulation.input.timeInSeconds = 12.5;
    // 0.5 and 12.5 are exact in binary, so Python prints them without stray digits and the texts
    // can be compared as they are.
    simulation.input.indexTrigger[1] = 0.5f;
    const TestSupport::ScratchFolder scratch;
    const std::string project = ScriptProject(scratch, "PoseReader", kPoseReader);
    AppTest::ProgramRun run;
    run.App().SetFrameLimit(2);
    const BasicType::WideString wideProject(project.c_str());
    ASSERT_TRUE(run.Start({wideProject.GetText(), u"Scenes/Scripted.fsf", u"HMD:1"}));
    // Positions in the engine's space: z mirrored.
    EXPECT_EQ("1.0,2.0,-3.0 4.0,5.0,-6.0 3 12.5 0.5", PythonText("hmd_seen"));
}

// A project named through a link and "..": the headset, like the window, takes the folder that
// name leads to, not the one its text alone would name (outside/project, which does not exist).
TEST_F(HmdRunModeTest, AProjectNamedThroughALinkAndDotDotIsTheFolderItLeadsTo) {
    const TestSupport::ScratchFolder scratch;
    const std::string project =
        ScriptProject(scratch, "ProjectReader", std::string(kProjectReader) + ProgramScene::kIdleReactions);
    std::filesystem::create_directories(scratch / "outside");
    std::filesystem::create_directories(scratch / "sibling");
    ASSERT_EQ(0, ::symlink((scratch / "sibling").c_str(), (scratch / "outside/lp").c_str()));
    // The system follows the link before it applies "..": outside/lp leads to sibling, whose
    // parent is the scratch folder, so the name ends at the project made above. Folding "lp/.."
    // away in the text would give outside/project instead.
    const std::string named = scratch / "outside/lp/../project";
    AppTest::ProgramRun run;
    run.App().SetFrameLimit(2);
    ASSERT_TRUE(
        run.Start({BasicType::WideString(named.c_str()).GetText(), u"Scenes/Scripted.fsf", u"HMD:1"}));
    const std::string seen = PythonText("hmd_project");
    std::error_code error;
    // The folders themselves are compared, so the script may report the project under either
    // spelling. With the error argument, a path that does not exist gives false and a failed check
    // instead of an exception.
    EXPECT_TRUE(std::filesystem::equivalent(seen, project, error)) << seen;
}

// A turn about one axis: 0 is x, 1 is y, and any other value is z. A quaternion holds half the
// angle, hence the division by 360 and not 180: 40 degrees about y gives y = sin 20 = 0.342 and w
// = cos 20 = 0.940. The conditional yields the chosen component itself, so the sine is assigned to
// it.
Hmd::Quatf AboutAxis(int axis, float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    Hmd::Quatf q;
    q.w = std::cos(half);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(half);
    return q;
}

// Compares turns, not signs: a negative dot product means that q is on the opposite side, and it
// is negated first. Expecting (0, -0.342, 0, 0.940) and getting (0, 0.342, 0, -0.940) gives a dot
// product of -1, so the flipped values match. Length is not evened out, so a scaled quaternion
// fails.
void ExpectQuaternion(const Math3D::Quaternion& q, float x, float y, float z, float w, const char* what) {
    // q and -q are the same turn.
    const float sign = q.w * w + q.x * x + q.y * y + q.z * z < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(x, sign * q.x, 1e-4f) << what;
    EXPECT_NEAR(y, sign * q.y, 1e-4f) << what;
    EXPECT_NEAR(z, sign * q.z, 1e-4f) << what;
    EXPECT_NEAR(w, sign * q.w, 1e-4f) << what;
}

TEST_F(HmdRunModeTest, TrackingAndInputReachTheStoreInTheEnginesSpace) {
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    Hmd::TrackingState& tracking = simulation.tracking;
    tracking.headPose.position = {1, 2, 3};
    tracking.headPose.orientation = AboutAxis(1, 40);  // yaw
    tracking.statusFlags = 7;
    tracking.handPoses[0] = {AboutAxis(0, 20), {-1, -2, -3}};  // pitch
    tracking.handPoses[1] = {AboutAxis(2, 30), {4, 5, 6}};     // roll
    tracking.handStatusFlags[0] = 1;
    tracking.handStatusFlags[1] = 2;
    // The squares of this quaternion add up to 0.95, so it is not of unit length. The checks below
    // therefore fail if the origin is normalised on its way, as well as if it is mirrored.
    tracking.calibratedOrigin = {{0.1f, 0.2f, 0.3f, 0.9f}, {7, 8, 9}};
    Hmd::InputState& input = simulation.input;
    input.timeInSeconds = 12.5;
    // Buttons and touches share no bit, so one stored in place of the other is noticed. In the
    // same way, each plain trigger or stick value is set for one hand and its no-deadzone partner
    // for the other.
    input.buttons = 0x101;
    input.touches = 0x202;
    input.controllerType = 3;
    input.indexTrigger[1] = 0.5f;
    input.handTrigger[0] = 0.25f;
    input.thumbstick[1] = {0.3f, -0.4f};
    input.indexTriggerNoDeadzone[0] = 0.05f;
    input.handTriggerNoDeadzone[1] = 0.75f;
    input.thumbstickNoDeadzone[0] = {-0.1f, 0.2f};

    AppTest::ProgramRun run;
    RunSample(run, 1, nullptr);
    const Renderer::DeviceInputState& state = Renderer::DeviceInput::GetState();
    EXPECT_FLOAT_EQ(1.0f, state.headPosition.x);
    EXPECT_FLOAT_EQ(2.0f, state.headPosition.y);
    EXPECT_FLOAT_EQ(-3.0f, state.headPosition.z);
    // Yaw and pitch turn the other way in the engine's left-handed space; roll stays.
    const float s20 = std::sin(20.0f * 3.14159265f / 180.0f), c20 = std::cos(20.0f * 3.14159265f / 180.0f);
    // The sines and cosines are of half the turns set above: 20 for the 40 degree yaw, 10 for the
    // pitch of 20 and 15 for the roll of 30.
    const float s10 = std::sin(10.0f * 3.14159265f / 180.0f), c10 = std::cos(10.0f * 3.14159265f / 180.0f);
    const float s15 = std::sin(15.0f * 3.14159265f / 180.0f), c15 = std::cos(15.0f * 3.14159265f / 180.0f);
    // Mirroring z negates the x and y parts of a quaternion and keeps z and w, so the yaw (0,
    // 0.342, 0, 0.940) has to arrive as (0, -0.342, 0, 0.940).
    ExpectQuaternion(state.headOrientation, 0, -s20, 0, c20, "head");
    ExpectQuaternion(state.handOrientation[0], -s10, 0, 0, c10, "left hand");
    ExpectQuaternion(state.handOrientation[1], 0, 0, s15, c15, "right hand");
    EXPECT_EQ(7, state.headStatus);
    EXPECT_FLOAT_EQ(3.0f, state.handPosition[0].z);
    EXPECT_FLOAT_EQ(-6.0f, state.handPosition[1].z);
    EXPECT_FLOAT_EQ(5.0f, state.handPosition[1].y);
    EXPECT_EQ(1, state.handStatus[0]);
    EXPECT_EQ(2, state.handStatus[1]);
    // The calibrated origin is kept as the runtime gives it.
    ExpectQuaternion(state.rawHeadOrientation, 0.1f, 0.2f, 0.3f, 0.9f, "origin");
    EXPECT_FLOAT_EQ(9.0f, state.rawHeadPosition.z);
    EXPECT_DOUBLE_EQ(12.5, state.inputTime);
    EXPECT_EQ(0x101u, state.buttons);
    EXPECT_EQ(0x202u, state.touches);
    EXPECT_EQ(3, state.controllerType);
    EXPECT_FLOAT_EQ(0.5f, state.indexTrigger[1]);
    EXPECT_FLOAT_EQ(0.25f, state.handTrigger[0]);
    EXPECT_FLOAT_EQ(-0.4f, state.thumbstick[1].y);
    EXPECT_FLOAT_EQ(0.05f, state.indexTriggerNoDeadzone[0]);
    EXPECT_FLOAT_EQ(0.75f, state.handTriggerNoDeadzone[1]);
    EXPECT_FLOAT_EQ(-0.1f, state.thumbstickNoDeadzone[0].x);

    // The script face reads the same store.
    const Math3D::Vector3 scripted = Renderer::DeviceInput::GetHMDPosition("Oculus", false);
    EXPECT_FLOAT_EQ(-3.0f, scripted.z);

    // The scene's camera follows the right eye (the last drawn): its offset turned by the yawed
    // head, z mirrored into the engine's space.
    Scene::TransformGroup* group = ToolCenter::Instance().ChooseHeadCamera();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->transform.extraLocalEnabled);
    // The whole 40 degrees this time, since a vector is turned here and not a quaternion built.
    const float c40 = std::cos(40.0f * 3.14159265f / 180.0f), s40 = std::sin(40.0f * 3.14159265f / 180.0f);
    const Hmd::Vector3f offset = simulation.eyeOffset[1];
    // The runtime turns the offset about +y by 40 degrees.
    const float eyeX = 1 + offset.x * c40 + offset.z * s40;
    // The head's z of 3 plus the turned offset, still in the runtime's space; the sign changes
    // only in the comparison below. An offset of (0.03, 0, 0) would put the eye at x 1.023 and z
    // 2.981, and the camera at z -2.981.
    const float eyeZ = 3 - offset.x * s40 + offset.z * c40;
    // Elements 12 to 14 of the matrix are the translation.
    const float* pose = group->transform.extraLocalMatrix.Get().m;
    EXPECT_NEAR(eyeX, pose[12], 1e-4f);
    // A turn about y keeps the height, so this is the head's own 2, given an eye offset without a
    // y part.
    EXPECT_NEAR(2.0f, pose[13], 1e-4f);
    EXPECT_NEAR(-eyeZ, pose[14], 1e-4f);
}

TEST_F(HmdRunModeTest, PendingVibrationsGoToTheirHandsControllerOnTheNextFrame) {
    AppTest::ProgramRun run;
    std::vector<size_t> sentBefore;
    RunSample(run, 3, [&](int frame, Tool::HmdRunMode&) {
        // The count is taken before this frame's requests are made, so each entry tells what had
        // been sent up to and including that frame.
        sentBefore.push_back(Hmd::GetRecord().vibrations.size());
        if (frame == 1) {
            // Hands are numbered from 1 here, and hand 1 is index 0 in the store. An amplitude of
            // 0 is a real request, to stop, and has to be sent like the other.
            Renderer::DeviceInput::SetVibration("Oculus", 1, 0.5f, 0.0f);
            Renderer::DeviceInput::SetVibration("Oculus", 2, 1.0f, 0.75f);
        }
    });
    // Nothing is pending at the start, so the first frame sends nothing.
    EXPECT_EQ(0u, sentBefore[0]);
    const std::vector<Hmd::VibrationCall>& sent = Hmd::GetRecord().vibrations;
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(1, sent[0].controllerType);
    EXPECT_FLOAT_EQ(0.5f, sent[0].frequency);
    EXPECT_FLOAT_EQ(0.0f, sent[0].amplitude);  // a stop
    EXPECT_EQ(2, sent[1].controllerType);
    EXPECT_FLOAT_EQ(0.75f, sent[1].amplitude);
    // Sent once: both requests are cleared.
    EXPECT_EQ(2u, sentBefore[2]);
    const Renderer::DeviceInputState& state = Renderer::DeviceInput::GetState();
    // -1 marks that nothing is pending. Zero could not, because it is a valid amplitude. One value
    // of each hand is looked at.
    EXPECT_FLOAT_EQ(-1.0f, state.vibrationAmplitude[0]);
    EXPECT_FLOAT_EQ(-1.0f, state.vibrationFrequency[1]);
}

TEST_F(HmdRunModeTest, QuitAndRecenterRequestsOfTheSession) {
    Hmd::GetSimulation().status.shouldRecenter = true;
    AppTest::ProgramRun run;
    // The limit of 50 is far beyond the frame that asks to quit, so a run that ignored the request
    // would show in the frame count.
    RunSample(run, 50, [&](int frame, Tool::HmdRunMode&) {
        if (frame == 2) {
            Hmd::GetSimulation().status.shouldQuit = true;
        }
    });
    EXPECT_EQ(2, run.App().GetHmdMode()->GetFramesShown());
    // Two frames were shown, yet the request set before the start is answered once.
    EXPECT_EQ(1, Hmd::GetRecord().recenterCalls);
    EXPECT_EQ(1, Hmd::GetRecord().sessionsCreated);
    // The quit cleaned up: no chain, mirror or device remains.
    EXPECT_EQ(0, Hmd::GetRecord().liveChains);
    EXPECT_EQ(0, Hmd::GetRecord().liveMirrors);
    EXPECT_EQ(run.App().GetHmdMode()->MirrorWindow().GetDevice(), nullptr);
    EXPECT_EQ(0, run.End());
}

TEST_F(HmdRunModeTest, ALostDisplayIsFollowedByANewPassOnTheSameWindow) {
    // The second submit reports the lost display, so the first session covers two frames and the
    // third needs a new one.
    Hmd::GetSimulation().submitResults = {Hmd::Results::Success, Hmd::Results::DisplayLost};
    AppTest::ProgramRun run;
    std::vector<Win::WindowHandle> windows;
    std::vector<uint64_t> worlds;
    Tool::CapturedFrame lastEye;
    RunSample(run, 3, [&](int frame, Tool::HmdRunMode& mode) {
        windows.push_back(mode.MirrorWindow().GetHandle());
        // The number of worlds made is only compared with itself between frames 1 and 3, so worlds
        // made before this run do not matter.
        worlds.push_back(Tool::WorldAccess::WorldsMade());
        if (frame == 3) {
            AppTest::CaptureEye(mode, 0, &lastEye);
        }
    });
    EXPECT_EQ(2, Hmd::GetRecord().sessionsCreated);
    // The index runs on over the new session, 2 after 0 and 1, and does not start again from 0.
    EXPECT_EQ((std::vector<int64_t>{0, 1, 2}), Hmd::GetRecord().submittedFrameIndices);
    ASSERT_EQ(3u, windows.size());
    EXPECT_EQ(windows[0], windows[2]);
    // The engine, its views and the scene were made once.
    EXPECT_EQ(worlds[0], worlds[2]);
    EXPECT_EQ(1, ToolCenter::Instance().GetWorldRendererCount());
    EXPECT_EQ(1, ToolCenter::Instance().GetToolWindowCount());
    // Rendering went on after the new pass.
    EXPECT_GT(AppTest::SampleShapePixels(lastEye), 10);
}

TEST_F(HmdRunModeTest, ClosingTheMirrorWindowEndsTheApplication) {
    AppTest::ProgramRun run;
    RunSample(run, 50, [&](int frame, Tool::HmdRunMode& mode) {
        if (frame == 2) {
            // The message is posted, not handled on the spot: frame 2 finishes and counts, and the
            // close takes effect before a third frame is shown.
            mode.MirrorWindow().PostMessage(Win::Msg::Close);
        }
    });
    EXPECT_EQ(2, run.App().GetHmdMode()->GetFramesShown());
    EXPECT_FALSE(run.App().GetHmdMode()->MirrorWindow().IsCreated());
    EXPECT_EQ(1, Hmd::GetRecord().sessionsCreated);
    // No main frame: the message loop has nothing to run.
    EXPECT_EQ(0, run.App().Run());
}

TEST_F(HmdRunModeTest, ATextureFailureOnTheFirstPassEndsThatPassAndTheNextOneRenders) {
    for (bool mirror : {false, true}) {
        // Both cases share one test, so the record and the scripted failures of the first are
        // reset before the second; otherwise the session count would add up. SetUp comes after the
        // reset so that the fixture's settings apply to the fresh simulation.
        Hmd::ResetSimulation();
        SetUp();
        (mirror ? Hmd::GetSimulation().failingMirrorCreations : Hmd::GetSimulation().failingChainCreations) =
            1;
        // Made inside the loop, so this run is destroyed before the next case resets the
        // simulation.
        AppTest::ProgramRun run;
        Tool::CapturedFrame eye;
        RunSample(run, 1, [&](int, Tool::HmdRunMode& mode) { AppTest::CaptureEye(mode, 1, &eye); });
        EXPECT_EQ(2, Hmd::GetRecord().sessionsCreated) << mirror;
        // The failed pass submits nothing and does not use up the limit of one frame: of two
        // sessions, only the second shows a frame, and its index is still 0.
        EXPECT_EQ((std::vector<int64_t>{0}), Hmd::GetRecord().submittedFrameIndices) << mirror;
        EXPECT_GT(AppTest::SampleShapePixels(eye), 10) << mirror;
    }
}

}  // namespace
