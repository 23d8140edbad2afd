// Orders a user sees, in the running sample, one row each: which of several scripts posted to (or sent
// a timed message) hears first (and so whose colour the sample's cube or the ball beside it keeps),
// which of two animations of one value ends where, which of two cameras of equal RenderOrder draws over
// the other. Each row runs in three heap layouts (the default heap, glibc without its per-thread cache
// where glibc's malloc serves the program, and after objects of the same kinds were made and deleted,
// so that the row's objects take their memory): the printed lines are the row's own, in its order, and
// every frame is the same in each. A reference run shows the expected picture by other means (the
// colours painted directly, the position set, no second camera).
//
// A row is data: what the set-up builds, what a driver script does frame by frame, the lines it
// must print and the frames that must match the reference.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "SampleProjectRun.h"
#include "support/HeapDecoyScript.h"

namespace VisibleOrderRun {

// The sample's Spin.py is replaced by a set-up whose first Update deletes the layout's decoys and
// whose second runs `build` (lines indented by twelve spaces; self.root is the root's id) and adds
// the object "Driver" running Scripts/Driver.py. The driver starts in the third frame; its Update
// counts in self.count (1 in frame 3) and runs `driver` (lines indented by eight spaces; self.root
// is the root container, self.script(name) the ScriptComponent of the object of that name,
// self.group(name) its TransformGroup).
struct RowScripts {
    std::string build;
    std::string driver;
};

struct OrderRow {
    const char* name;
    RowScripts run;
    RowScripts reference;
    std::vector<std::string> decoyKinds;  // the components each decoy carries besides its group
    std::vector<std::pair<std::string, std::string>> files;  // further scripts: project path, text
    int frames;
    std::vector<std::string> printed;  // the lines "Order: ..." in the order printed
    std::vector<int> sameAsReference;  // frames (from 1) the reference shows as well
    std::vector<int> unlikeReference;  // frames in which the row's own doing shows
};

void PrintTo(const OrderRow& row, std::ostream* out) {
    *out << row.name;
}

std::string DriverScript(const std::string& driver) {
    return "class Driver:\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        self.root = GetWorldContainer()\n"
           "        self.count = 0\n"
           "    def script(self, name):\n"
           "        return EngineContainer.FindComponentByType(self.root.FindByName(name).UID, "
           "'ScriptComponent', 0)\n"
           "    def group(self, name):\n"
           "        return EngineContainer.GetReservedComponent(self.root.FindByName(name).UID, "
           "COMPONENT_TRANSFORMGROUP)\n"
           "    def Update(self):\n"
           "        self.count += 1\n" +
           driver + ProgramScene::kIdleReactions;
}

std::string SetUpScript(const std::string& build, int decoys, const std::vector<std::string>& kinds) {
    return ProgramScene::HeapDecoyScript(
        "Spin", decoys, kinds,
        build +
            "            driver = EngineContainer.AddNewChild(self.root)\n"
            "            ComponentBase(driver).SetProperty('Instance', -1, 'Name', 0, 'Driver')\n"
            "            EngineContainer.AddNewComponent(driver, 'TransformGroup')\n"
            "            script = EngineContainer.AddNewComponent(driver, 'ScriptComponent')\n"
            "            ComponentBase(script).SetProperty('Script', -1, 'Script', 0, "
            "'$project/Scripts/Driver.py')\n");
}

// --- Messages to six scripts, posted and timed -----------------------------------------------------

// Each receiver paints its shape its own colour, so the last one served shows: the R scripts, to which
// the driver posts, the sample's cube; the T scripts, to which it sends timed messages of delay 0, the
// ball the set-up adds beside it.
const char* const kColours[6] = {"1,0,0,1", "0,1,0,1", "0,0,1,1", "1,1,0,1", "0,1,1,1", "1,0,1,1"};
// Posted neither in the order the receivers were made nor in its reverse.
const int kPostingOrder[6] = {2, 5, 0, 3, 1, 4};

struct ReceiverGroup {
    const char* prefix;  // the scripts' and their objects' names: prefix and index
    const char* shape;   // the object painted, and its shape component's kind
    const char* kind;
    const char* call;  // EngineComponentBase.call(script id, arguments)
    const char* arguments;
};

const ReceiverGroup kReceiverGroups[2] = {
    {"R", "Cube", "Cube", "PostMessage", "'Ping', 0, '0,0,0,0', '0,0,0,0'"},
    {"T", "Ball", "Sphere", "TimedMessage", "'Ping', 0.0, 0, '0,0,0,0', '0,0,0,0'"},
};

std::string ReceiverScript(const ReceiverGroup& group, int index) {
    const std::string name = group.prefix + std::to_string(index);
    return "class " + name +
           ":\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        shape = GetWorldContainer().FindByName('" +
           group.shape +
           "')\n"
           "        self.shape = EngineContainer.FindComponentByType(shape.UID, '" +
           group.kind +
           "', 0)\n"
           "        self.updates = 0\n"
           "    def Update(self):\n"
           "        self.updates += 1\n" +
           ProgramScene::kIdleReactions +
           "    def OnMessage(self, name, value, a, b):\n"
           "        ComponentBase(self.shape).SetProperty('Material', -1, 'DiffuseColor', 0, '" +
           kColours[index] +
           "')\n"
           "        print('Order: " +
           name + " %s after %d updates' % (name, self.updates))\n";
}

std::vector<std::pair<std::string, std::string>> ReceiverFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const ReceiverGroup& group : kReceiverGroups) {
        for (int i = 0; i < 6; ++i)
            files.emplace_back("Scripts/" + std::string(group.prefix) + std::to_string(i) + ".py",
                               ReceiverScript(group, i));
    }
    return files;
}

// The ball beside the cube, then the receivers, R0 to R5 and T0 to T5.
const char kBuildReceivers[] =
    "            ball = EngineContainer.AddNewChild(self.root)\n"
    "            ComponentBase(ball).SetProperty('Instance', -1, 'Name', 0, 'Ball')\n"
    "            group = EngineContainer.AddNewComponent(ball, 'TransformGroup')\n"
    "            ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '1.6,0.5,0')\n"
    "            EngineContainer.AddNewComponent(ball, 'Sphere')\n"
    "            for name in ['R%d' % i for i in range(6)] + ['T%d' % i for i in range(6)]:\n"
    "                box = EngineContainer.AddNewChild(self.root)\n"
    "                ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, name)\n"
    "                EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "                script = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "                ComponentBase(script).SetProperty('Script', -1, 'Script', 0, "
    "'$project/Scripts/%s.py' % name)\n";

// The receivers start in frame 3; in frame 4 the driver posts to R2, sends T2 its timed message, then
// R5, T5 and so on in the posting order, and the messages arrive in frame 5, before the receivers'
// second Update, in that order: each receiver began to wait when it was first posted to.
OrderRow MessageRow() {
    std::string posts = "        if self.count == 2:\n";
    std::vector<std::string> printed;
    for (const int i : kPostingOrder) {
        for (const ReceiverGroup& group : kReceiverGroups) {
            const std::string name = group.prefix + std::to_string(i);
            posts += "            EngineComponentBase." + std::string(group.call) + "(self.script('" + name +
                     "'), " + group.arguments + ")\n";
            printed.push_back("Order: " + name + " Ping after 2 updates");
        }
    }
    std::string paintLast = "        if self.count == 3:\n";
    for (const ReceiverGroup& group : kReceiverGroups) {
        paintLast += "            shape = EngineContainer.FindComponentByType(self.root.FindByName('" +
                     std::string(group.shape) + "').UID, '" + group.kind +
                     "', 0)\n"
                     "            ComponentBase(shape).SetProperty('Material', -1, 'DiffuseColor', 0, '" +
                     kColours[kPostingOrder[5]] + "')\n";
    }
    return {"PostedAndTimedMessagesToSixScriptsEach",
            {kBuildReceivers, posts},
            {kBuildReceivers, paintLast},
            {"ScriptComponent"},
            ReceiverFiles(),
            6,
            printed,
            {1, 2, 3, 4, 5, 6},
            {}};
}

// --- Two animations of one value -------------------------------------------------------------------

// In its third Update the set-up aims the cube's position at x 3 and then, at once, at x -3 (a move
// re-aimed before the first ended): the later started wins and the cube comes to rest at -3, as when
// the position is set there. The moves take 0.1 s, six frames: from frame 9 the cube rests.
const char kPrintPosition[] =
    "        if self.count == 8:\n"
    "            p = ComponentBase(self.group('Cube')).GetProperty('Transform', -1, 'Position', 0)\n"
    "            print('Order: Cube at %.2f,%.2f,%.2f' % (p.x, p.y, p.z))\n";

OrderRow AnimationRow() {
    return {
        "TwoAnimationsOfOneValue",
        {"",
         std::string(
             "        if self.count == 1:\n"
             "            group = self.group('Cube')\n"
             "            EngineComponentBase.AnimatePropertyVector4(group, 'Position', '3,0.5,0,0', 0.1, "
             "0)\n"
             "            EngineComponentBase.AnimatePropertyVector4(group, 'Position', '-3,0.5,0,0', 0.1, "
             "0)\n") +
             kPrintPosition},
        {"", std::string(
                 "        if self.count == 1:\n"
                 "            ComponentBase(self.group('Cube')).SetProperty('Transform', -1, 'Position', 0, "
                 "'-3,0.5,0')\n") +
                 kPrintPosition},
        {"Cube"},
        {},
        10,
        {"Order: Cube at -3.00,0.50,0.00"},
        {1, 2, 9, 10},
        {5}};
}

// --- Two cameras of equal RenderOrder ------------------------------------------------------------

// Cam2 looks down on the scene from above with the sample camera's RenderOrder (0): made later, it is
// drawn first and lies hidden under the sample camera's sky. The sample's camera is switched off in
// one Update (frame 4 shows Cam2's view) and on in the next; from then on the window shows the sample
// camera's picture again, as without Cam2.
// FindByName passes over an object that is off: the driver keeps the camera's id.
const char kSwitchSampleCamera[] =
    "        if self.count == 1:\n"
    "            self.camera = self.root.FindByName('Camera').UID\n"
    "        if self.count == 2 or self.count == 3:\n"
    "            on = self.count == 3\n"
    "            ComponentBase(self.camera).SetProperty('Instance', -1, 'Enabled', 0, on)\n"
    "            print('Order: sample camera %s' % ('on' if on else 'off'))\n";

OrderRow CameraRow() {
    return {"TwoCamerasOfEqualRenderOrder",
            {"            cam = EngineContainer.AddNewChild(self.root)\n"
             "            ComponentBase(cam).SetProperty('Instance', -1, 'Name', 0, 'Cam2')\n"
             "            group = EngineContainer.AddNewComponent(cam, 'TransformGroup')\n"
             "            ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '0,12,-0.01')\n"
             "            ComponentBase(group).SetProperty('Transform', -1, 'Rotation', 0, '90,0,0')\n"
             "            camera = EngineContainer.AddNewComponent(cam, 'Camera')\n"
             "            ComponentBase(camera).SetProperty('Camera', -1, 'RenderOrder', 0, 0.0)\n",
             kSwitchSampleCamera},
            {"", kSwitchSampleCamera},
            {"Camera"},
            {},
            7,
            {"Order: sample camera off", "Order: sample camera on"},
            {1, 2, 3, 5, 6, 7},
            {4}};
}

const OrderRow kRows[] = {
    MessageRow(),
    AnimationRow(),
    CameraRow(),
};

// --- The runs ----------------------------------------------------------------------------------------

using RunFrames = std::vector<std::vector<uint8_t>>;

// The lines the scripts printed, wherever they fall (another writer's text may share their line); the
// echoed source of the scripts, with a format's "%", never matches.
std::vector<std::string> OrderLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::regex line("Order: [^%'\\n]*(?=\\n|$)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

class VisibleOrderRunTest : public SampleProjectRun::SampleProjectRunTest,
                            public ::testing::WithParamInterface<OrderRow> {
protected:
    // One run of the sample with the set-up, in a heap layout (an environment entry, or none);
    // checks its end and, unless null, its printed lines; answers its frames.
    RunFrames Run(const RowScripts& setUp, int decoys, const std::string& layout,
                  const std::vector<std::string>* printed) {
        const OrderRow& row = GetParam();
        std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc)
            << SetUpScript(setUp.build, decoys, row.decoyKinds);
        std::ofstream(project + "/Scripts/Driver.py", std::ios::binary | std::ios::trunc)
            << DriverScript(setUp.driver);
        const std::string capture = scratch / ("frames-" + std::to_string(runs++));
        const TestSupport::Outcome outcome = TestSupport::RunCapturing(
            scratch / "run", project, "Scenes/demo.fsf", row.frames, capture, layout);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        if (printed != nullptr) {
            EXPECT_EQ(OrderLines(outcome.log), *printed) << outcome.log;
        }
        RunFrames frames = TestSupport::ReadCapturedFrames(capture, row.frames);
        for (size_t frame = 0; frame < frames.size(); ++frame)
            EXPECT_FALSE(frames[frame].empty()) << "frame " << frame + 1;
        return frames;
    }

    int runs = 0;
};

TEST_P(VisibleOrderRunTest, IsTheRowsOwnInEveryHeapLayout) {
    const OrderRow& row = GetParam();
    for (const auto& file : row.files)
        std::ofstream(project + "/" + file.first, std::ios::binary | std::ios::trunc) << file.second;
    std::vector<RunFrames> runsByLayout;
    std::vector<const char*> layoutNames;
    for (const ProgramScene::HeapLayout& layout : ProgramScene::kHeapLayouts) {
        if (!ProgramScene::HeapLayoutActs(layout))
            continue;
        SCOPED_TRACE(layout.name);
        runsByLayout.push_back(Run(row.run, layout.decoys, layout.environment, &row.printed));
        layoutNames.push_back(layout.name);
    }
    for (size_t run = 1; run < runsByLayout.size(); ++run) {
        for (int frame = 0; frame < row.frames; ++frame)
            EXPECT_EQ(TestSupport::DifferingRgbPixels(runsByLayout[0][frame], runsByLayout[run][frame]), 0)
                << "frame " << frame + 1 << " differs between the default heap and " << layoutNames[run];
    }
    const RunFrames reference = Run(row.reference, 0, "", nullptr);
    for (const int frame : row.sameAsReference)
        EXPECT_EQ(TestSupport::DifferingRgbPixels(runsByLayout[0][frame - 1], reference[frame - 1]), 0)
            << "frame " << frame << " is not the expected picture";
    for (const int frame : row.unlikeReference)
        EXPECT_GT(TestSupport::DifferingRgbPixels(runsByLayout[0][frame - 1], reference[frame - 1]), 300)
            << "frame " << frame << " shows nothing of the row";
}

INSTANTIATE_TEST_SUITE_P(Rows, VisibleOrderRunTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<OrderRow>& info) { return info.param.name; });

}  // namespace VisibleOrderRun
