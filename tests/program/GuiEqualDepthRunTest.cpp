// GUI labels in the running program. Two labels of one depth at one place: the later made is drawn
// on top whatever number of other labels the GUI holds, in every heap layout (the sample's set-up
// script copies its title twice, red and then green, and adds other labels well clear of them, 0 to
// 20 in one run). A label made by the label creator and saved in a scene draws its text
// when the program is started from the project's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Component/Container.h"
#include "Resource/ResourcePath.h"
#include "SampleProjectRun.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiPanel.h"
#include "app/GuiHooks.h"
#include "support/HeapDecoyScript.h"
#include "support/ProgramScene.h"

using namespace Tovra;

namespace GuiEqualDepthRun {

using SampleProjectRun::Area;
using SampleProjectRun::Share;

// The number of other labels in each frame from the fourth Update on, up to 20: steps of one and
// of several, so that the counts at which an unstable sort changes its mind are among them.
const char kOtherCounts[] = "[0, 1, 2, 3, 4, 6, 8, 10, 13, 14, 15, 17, 20]";
constexpr int kCountFrames = 13;
// Decoys go in the first Update, the pair is made in the second, the others from the fourth on.
constexpr int kFirstOtherUpdate = 4;
constexpr int kFrames = kFirstOtherUpdate + kCountFrames;

// The set-up script: `decoys` switched-off copies of the title made and deleted before anything
// else, so the pair takes memory they held.
std::string SetUpScript(int decoys) {
    return "def Copy(ui, name, colour, text, left, top, width, height):\n"
           "    copy = ui.CopyContainer(ui.FindByName('Label'))\n"
           "    ComponentBase(copy.UID).SetProperty('Instance', -1, 'Name', 0, name)\n"
           "    label = ComponentBase(EngineContainer.FindComponentByType(copy.UID, 'EGuiLabel', 0))\n"
           "    label.SetProperty('EGuiLabel', -1, 'Text', 0, text)\n"
           "    label.SetProperty('EGuiWidget', -1, 'Colors', 0, colour)\n"
           "    for edge, units in (('LeftAnchorAbsolute', left), ('RightAnchorAbsolute', left + width),\n"
           "                        ('UpAnchorAbsolute', -top), ('DownAnchorAbsolute', -top - height)):\n"
           "        label.SetProperty('EGuiRect', -1, edge, 0, units)\n"
           "    return copy\n"
           "class Spin:\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        self.ui = GetWorldContainer().FindByName('UI Root')\n"
           "        self.count = 0\n"
           "        self.others = 0\n"
           "        self.counts = " +
           std::string(kOtherCounts) +
           "\n"
           "        self.decoys = [Copy(self.ui, 'Decoy', '1,1,1,1', 'x', 0, 0, 10, 10) for i in range(" +
           std::to_string(decoys) +
           ")]\n"
           "        for decoy in self.decoys:\n"
           "            ComponentBase(decoy.UID).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
           "    def Update(self):\n"
           "        self.count += 1\n"
           "        if self.count == 1:\n"
           "            for decoy in self.decoys:\n"
           "                EngineContainer.DeleteChild(self.ui.UID, EngineContainer.GetChildIndex(self.ui.UID, "
           "decoy.UID))\n"
           "        if self.count == 2:\n"
           "            Copy(self.ui, 'Red', '1,0,0,1', 'MMMMMMMMMM', 1100, 40, 700, 90)\n"
           "            Copy(self.ui, 'Green', '0,1,0,1', 'MMMMMMMMMM', 1100, 40, 700, 90)\n"
           "        step = self.count - " +
           std::to_string(kFirstOtherUpdate) +
           "\n"
           "        if 0 <= step < len(self.counts):\n"
           "            while self.others < self.counts[step]:\n"
           "                other = self.others\n"
           "                Copy(self.ui, 'Other%d' % other, '0,0,1,1', 'o', 50 + (other % 5) * 300,\n"
           "                     700 + (other // 5) * 80, 280, 70)\n"
           "                self.others += 1\n" +
           ProgramScene::kIdleReactions;
}

class GuiEqualDepthRunTest : public SampleProjectRun::SampleProjectRunTest {};

TEST_F(GuiEqualDepthRunTest, OfTwoLabelsOfOneDepthTheLaterMadeIsOnTopWhateverOtherLabelsTheGuiHolds) {
    // The pair's place in the sky, clear of every red and green shape (GUI units 1,100..1,800
    // across, 40..130 down, 1,080 to the window's height of 675 pixels), widened by a few pixels.
    const Area pair{680, 20, 1130, 86};
    const auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; };
    const auto green = [](const uint8_t* p) { return p[1] > 150 && p[0] < 90 && p[2] < 90; };
    for (const ProgramScene::HeapLayout& layout : ProgramScene::kHeapLayouts) {
        SCOPED_TRACE(layout.name);
        std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc)
            << SetUpScript(layout.decoys);
        const std::string frames = scratch / (std::string("frames-") + std::to_string(layout.decoys) +
                                              (*layout.environment ? "-tunable" : ""));
        const TestSupport::Outcome outcome =
            TestSupport::RunCapturing(scratch / "run", project, "Scenes/demo.fsf", kFrames, frames,
                                      layout.environment);
        ASSERT_EQ(0, outcome.status) << outcome.log;
        // From the frame after the pair was made, the others coming frame by frame.
        for (int frame = 3; frame <= kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            Tool::CapturedFrame captured;
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
            ASSERT_TRUE(TestSupport::ReadFramePng(frames + name, &captured));
            const double greenShare = Share(captured, pair, [&](const uint8_t* p) { return green(p); });
            const double redShare = Share(captured, pair, [&](const uint8_t* p) { return red(p); });
            EXPECT_GT(greenShare, 0.005) << "the green label, made later, on top";
            EXPECT_LT(redShare, greenShare / 50) << "red " << redShare << ", green " << greenShare;
        }
    }
}

// The creator's label in the default GUI, red, in the middle of the window; the program started in
// the project's folder, which holds no engine data of its own.
TEST(GuiCreatorLabelRunTest, ALabelMadeByTheCreatorDrawsItsTextRunFromTheProjectsFolder) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
    Tool::GuiHooks::ModuleInit();
    Resource::ResourcePath::Instance();
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/label.fsf", [](Component::Container* root, auto*) {
        Tool::GuiHooks::SetWorld(root->FindComponentOfKind(BasicType::InternString("World")));
        Gui::EGuiPanel* panel = Gui::CreateDefaultGui(nullptr);
        Component::Container* made = panel ? Gui::EGuiLabel::CreateLabelContainer(panel->owner) : nullptr;
        auto* label = made ? Gui::GetComponent<Gui::EGuiLabel>(made) : nullptr;
        Tool::GuiHooks::SetWorld(nullptr);
        if (label == nullptr)
            return false;
        label->SetWidth(600);
        label->SetFontSize(64);
        label->SetText(true, u"MMMM");
        return ProgramScene::SetNamedValue(label, "Colors", "1,0,0,1");
    }));
    const TestSupport::Outcome outcome =
        TestSupport::RunCapturing(project, project, "Scenes/label.fsf", 3, project + "/frames");
    ASSERT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("Texture File Open")) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("has no font")) << outcome.log;
    Tool::CapturedFrame frame;
    ASSERT_TRUE(TestSupport::ReadFramePng(project + "/frames/frame-003.png", &frame));
    const Area middle{frame.width / 2 - 150, frame.height / 2 - 80, frame.width / 2 + 150, frame.height / 2 + 80};
    const double red = Share(frame, middle, [](const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; });
    EXPECT_GT(red, 0.01) << "the text's glyphs, red";
}

}  // namespace GuiEqualDepthRun
