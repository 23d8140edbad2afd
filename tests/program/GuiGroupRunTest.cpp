// A group of widgets in the running program: the sample's set-up script makes "Menu" below the GUI's
// root and copies the sample's title into it, red, in the sky. A plain grouping object stays on the
// first layer, which the GUI's camera leaves out with all below it: the copy is not drawn, and the log
// says so once, naming it. With an EGuiPanel on "Menu", or "Menu" on the GUI's layer, the copy draws
// and the log says nothing; without its TransformGroup "Menu" hides the copy, panel or not, and the
// log says that instead.
#include <gtest/gtest.h>

#include <string>

#include "SampleProjectRun.h"

namespace GuiGroupRun {

using SampleProjectRun::Area;
using SampleProjectRun::Share;

const char kGroup[] = "        EngineContainer.AddNewComponent(menu.UID, 'TransformGroup')\n";
const char kPanel[] = "        EngineContainer.AddNewComponent(menu.UID, 'EGuiPanel')\n";

// The set-up's body: Menu, what `extra` adds to it, and the red copy at GUI units 1,100..1,800
// across and 40..130 down.
std::string MenuWithCopy(const std::string& extra) {
    return "        ui = GetWorldContainer().FindByName('UI Root')\n"
           "        menu = ui.AddNewChild()\n"
           "        ComponentBase(menu.UID).SetProperty('Instance', -1, 'Name', 0, 'Menu')\n" +
           extra +
           "        copy = menu.CopyContainer(ui.FindByName('Label'))\n"
           "        ComponentBase(copy.UID).SetProperty('Instance', -1, 'Name', 0, 'Title2')\n"
           "        label = ComponentBase(EngineContainer.FindComponentByType(copy.UID, 'EGuiLabel', 0))\n"
           "        label.SetProperty('EGuiLabel', -1, 'Text', 0, 'MMMMMMMMMM')\n"
           "        label.SetProperty('EGuiWidget', -1, 'Colors', 0, '1,0,0,1')\n"
           "        for edge, units in (('LeftAnchorAbsolute', 1100), ('RightAnchorAbsolute', 1800),\n"
           "                            ('UpAnchorAbsolute', -40), ('DownAnchorAbsolute', -130)):\n"
           "            label.SetProperty('EGuiRect', -1, edge, 0, units)\n";
}

class GuiGroupRunTest : public SampleProjectRun::SampleProjectRunTest {};

TEST_F(GuiGroupRunTest, AWidgetUnderAGroupTheGuiCameraLeavesOutIsNamedOnceAndAPanelMakesItDraw) {
    // The copy's place in the window (1,080 GUI units to its 675 pixels), widened by a few pixels;
    // the sample has no red there.
    const Area copy{680, 20, 1130, 86};
    const auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; };
    const std::string onLayer =
        "The GUI widget \"Title2\" is not drawn: \"Menu\" above it is on layer mask 1";
    const std::string noGroup =
        "The GUI widget \"Title2\" is not drawn: \"Menu\" above it has no TransformGroup";
    const struct {
        const char* name;
        std::string extra;
        const std::string& line;  // the line said once; none when the copy draws
        bool drawn;
    } cases[] = {
        {"plain", kGroup, onLayer, false},
        {"panel", std::string(kGroup) + kPanel, onLayer, true},
        {"GUI layer",
         std::string(kGroup) + "        ComponentBase(menu.UID).SetProperty('Instance', -1, 'Layer', 0, 8)\n",
         onLayer, true},
        {"no group", kPanel, noGroup, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetUp(MenuWithCopy(c.extra));
        Tovra::Tool::CapturedFrame frame;
        const TestSupport::Outcome outcome = Capture("run-" + std::to_string(&c - cases), false, frame);
        const int lines = c.drawn ? 0 : 1;
        EXPECT_EQ(lines, outcome.CountLines(c.line)) << outcome.log;
        EXPECT_EQ(lines, outcome.CountLines("is not drawn:")) << "no other line of the kind";
        const double share = Share(frame, copy, red);
        if (c.drawn) {
            EXPECT_GT(share, 0.005) << "the copy's glyphs, red";
        } else {
            EXPECT_LT(share, 0.0005) << "nothing red where the copy would be";
        }
    }
}

}  // namespace GuiGroupRun
