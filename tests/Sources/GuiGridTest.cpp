// The grid: its cells by arrangement, snapping, inactive children, smooth animation, the panel it
// keeps itself inside, its settings and its record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "GuiRecordTestSupport.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiGrid.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/RuntimeContext.h"

namespace GuiGridTestFile {

using namespace Tovra;
using Component::Container;
using Gui::EGuiGrid;
using Math3D::Vector3;
using Math3D::Vector4;

// Lays out real containers in a small GUI scene and compares their local positions with cells
// worked out by hand. A test adds a grid, hangs children under it, writes the settings straight
// into the grid's property group and then runs a frame, which is when the layout is applied; Start
// and the settings' change callbacks also place children without a frame. The helpers share one
// holder, the container of the grid added last, so a grid has to be added before its children. The
// last test leaves the layout aside and sends the settings through a saved record.
Scene::TransformGroup* GridTestGroup(Container* c) {
    return dynamic_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

// The position relative to the parent, which is the grid's container for a child, so expected
// cells don't depend on where the grid itself stands.
Vector3 LocalPosition(Container* c) {
    return GridTestGroup(c)->transform.position.value;
}

// Compares x and y only: the grid leaves z to the child, and the tests that care check it
// themselves.
void ExpectAt(Container* c, float x, float y, const std::string& what) {
    const Vector3 p = LocalPosition(c);
    EXPECT_FLOAT_EQ(p.x, x) << what;
    EXPECT_FLOAT_EQ(p.y, y) << what;
}

class GuiGridTest : public ::testing::Test {
protected:
    // Points holder at the new container, so from here on AddChildren fills this grid. Grids added
    // earlier in the same test stay in the scene and keep their own children, which lets a loop
    // over cases add one grid per case.
    EGuiGrid* AddGrid(Container* parent = nullptr) {
        holder = gui.scene.Child(parent);
        auto* grid = new EGuiGrid;
        holder->AddComponent(grid);
        return grid;
    }
    // Needs AddGrid first, as the children go under holder. They are returned in the order they
    // were added, which is the order the expected cells are listed in.
    std::vector<Container*> AddChildren(int count) {
        std::vector<Container*> children;
        for (int i = 0; i < count; ++i) {
            children.push_back(gui.scene.Child(holder));
            // The starting places are (3, 11), (10, 11), (17, 11) and so on, off the cells the
            // tests expect, so a child the grid failed to move is noticed. The z of 2 shows
            // whether the layout overwrites depth.
            GridTestGroup(children.back())->SetLocalPosition(7.0f * i + 3.0f, 11.0f, 2.0f);
        }
        return children;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    // Null until the first AddGrid, then the container of the latest grid.
    Container* holder = nullptr;
};

TEST_F(GuiGridTest, SettingsGroupKeysAndDefaults) {
    EGuiGrid grid;
    Gui::EGuiGridPropertyUI& group = grid.GetGridGroup();
    EXPECT_STREQ(group.name.GetText(), "EGUIGrid");
    // The order counts as well as the spelling, since the loop below compares each key with the
    // property at the same index.
    const char* const keys[] = {"MaxPerLine",   "CellWidth",       "CellHeight", "AnimateSmoothly",
                                "HideInactive", "KeepWithinPanel", "Arrangement"};
    ASSERT_EQ(group.GetPropertyCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(group.GetProperty(i)->name.GetText(), keys[i]);
    }
    EXPECT_EQ(group.maxPerLine.value, 0);
    EXPECT_EQ(group.cellWidth.value, 200.0f);
    EXPECT_EQ(group.cellHeight.value, 200.0f);
    EXPECT_FALSE(group.animateSmoothly.value);
    EXPECT_FALSE(group.hideInactive.value);
    EXPECT_FALSE(group.keepWithinPanel.value);
    EXPECT_EQ(group.arrangement.value, Gui::ArrangementHorizontal);
    EXPECT_EQ(group.sorting.value, 0) << "the sorting stays None";
    EXPECT_TRUE(grid.IsKindOf(BasicType::InternString("EGuiWidgetContainer")));
    EXPECT_TRUE(EGuiGrid::IsKindOfClass(BasicType::InternString("EGuiBaseObject")));
    EXPECT_FALSE(EGuiGrid::IsKindOfClass(BasicType::InternString("EGuiTable")));
}

TEST_F(GuiGridTest, ChildrenTakeTheirCellsByArrangement) {
    struct Case {
        const char* what;
        // 0 means no limit: all children stay in one line.
        int arrangement, maxPerLine;
        float cellWidth, cellHeight;
        // The x and y of each of the five children, in the order they were added.
        float expected[5][2];
    };
    // Lines advance to the right and downwards, so y goes negative. With lines of two and cells of
    // 100 x 50, child 2 starts the second line: horizontally that is the next row, (0, -50),
    // vertically the next column, (100, 0). Child 4 starts the third line, at (0, -100) or (200,
    // 0).
    const Case cases[] = {
        {"horizontal lines of two",
         Gui::ArrangementHorizontal,
         2,
         100,
         50,
         {{0, 0}, {100, 0}, {0, -50}, {100, -50}, {0, -100}}},
        {"vertical lines of two",
         Gui::ArrangementVertical,
         2,
         100,
         50,
         {{0, 0}, {0, -50}, {100, 0}, {100, -50}, {200, 0}}},
        {"one line with the default cells",
         Gui::ArrangementHorizontal,
         0,
         200,
         200,
         {{0, 0}, {200, 0}, {400, 0}, {600, 0}, {800, 0}}},
        {"a zero cell width puts every x at 0",
         Gui::ArrangementHorizontal,
         2,
         0,
         50,
         {{0, 0}, {0, 0}, {0, -50}, {0, -50}, {0, -100}}},
        {"a zero cell height puts every y at 0",
         Gui::ArrangementVertical,
         2,
         100,
         0,
         {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {200, 0}}},
    };
    for (const Case& c : cases) {
        EGuiGrid* grid = AddGrid();
        const std::vector<Container*> children = AddChildren(5);
        grid->GetGridGroup().arrangement.value = c.arrangement;
        grid->GetGridGroup().maxPerLine.value = c.maxPerLine;
        grid->GetGridGroup().cellWidth.value = c.cellWidth;
        grid->GetGridGroup().cellHeight.value = c.cellHeight;
        gui.Frame();
        for (int i = 0; i < 5; ++i) {
            ExpectAt(children[i], c.expected[i][0], c.expected[i][1],
                     std::string(c.what) + " #" + std::to_string(i));
            EXPECT_EQ(LocalPosition(children[i]).z, 2.0f) << "z is kept";
        }
    }
}

TEST_F(GuiGridTest, CellSnapRoundsHalfAwayFromZeroAndLeavesAZeroAxisAlone) {
    struct Case {
        float cellWidth, cellHeight, x, y, expectedX, expectedY;
    };
    // Each axis is divided by its cell size, rounded and multiplied back: 290 / 200 = 1.45 gives
    // 200, and -310 / 200 = -1.55 gives -400. Halves go away from zero, so 300 (1.5) becomes 400
    // and -300 becomes -400. A cell size of 0 or, as in the last row, below 0 leaves that axis as
    // it was.
    const Case cases[] = {
        {200, 200, 290, -310, 200, -400}, {200, 200, 300, 0, 400, 0},      {200, 200, -300, 100, -400, 200},
        {0, 200, 290, -310, 290, -400},   {200, -5, 290, -310, 200, -310},
    };
    for (const Case& c : cases) {
        EGuiGrid* grid = AddGrid();
        Container* child = AddChildren(1)[0];
        // Replaces the starting place given by AddChildren; in snap mode the child's own position
        // decides its cell, not its index.
        GridTestGroup(child)->SetLocalPosition(c.x, c.y, 0);
        grid->GetGridGroup().arrangement.value = Gui::ArrangementCellSnap;
        grid->GetGridGroup().cellWidth.value = c.cellWidth;
        grid->GetGridGroup().cellHeight.value = c.cellHeight;
        gui.Frame();
        ExpectAt(child, c.expectedX, c.expectedY,
                 "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    }
}

TEST_F(GuiGridTest, HideInactiveLeavesAnInactiveChildWhereItIsAndOutOfTheCells) {
    for (bool hide : {true, false}) {
        EGuiGrid* grid = AddGrid();
        const std::vector<Container*> children = AddChildren(3);
        grid->GetGridGroup().maxPerLine.value = 0;
        grid->GetGridGroup().cellWidth.value = 100;
        grid->GetGridGroup().hideInactive.value = hide;
        // The middle child is the one switched off, so that the child after it shows whether the
        // cell was given up or kept.
        children[1]->SetEnabledValue(false);
        gui.Frame();
        ExpectAt(children[0], 0, 0, "first");
        if (hide) {
            // (10, 11) is where AddChildren put child 1: 7 * 1 + 3 and 11.
            ExpectAt(children[1], 10, 11, "an inactive child keeps its place");
            ExpectAt(children[2], 100, 0, "the next child takes its cell");
        } else {
            ExpectAt(children[1], 100, 0, "an inactive child takes its cell");
            ExpectAt(children[2], 200, 0, "third");
        }
    }
}

TEST_F(GuiGridTest, AnimateSmoothlyLeavesADraggedChildUntilStartOrASettingSnapsIt) {
    EGuiGrid* grid = AddGrid();
    const std::vector<Container*> children = AddChildren(2);
    grid->GetGridGroup().cellWidth.value = 100;
    grid->GetGridGroup().animateSmoothly.value = true;
    gui.Frame();
    ExpectAt(children[1], 100, 0, "the first placement snaps although animating");
    // The cell is (100, 0), so the child is now 50 units off it.
    GridTestGroup(children[1])->SetLocalPosition(150, 0, 0);
    // Two frames, so that neither an immediate nor a one-frame-late correction goes unseen.
    gui.Frame();
    gui.Frame();
    ExpectAt(children[1], 150, 0, "a child 50 units away stays there");
    // Start has to place at once even though smooth animation is on, and must leave that setting
    // on afterwards, which the check two lines down covers.
    grid->Start();
    ExpectAt(children[1], 100, 0, "Start snaps it back");
    EXPECT_TRUE(grid->GetGridGroup().animateSmoothly.value) << "the stored setting is restored";

    GridTestGroup(children[1])->SetLocalPosition(150, 0, 0);
    gui.Frame();
    ExpectAt(children[1], 150, 0, "dragged again");
    Component::TypeBase& cellHeight = grid->GetGridGroup().cellHeight;
    grid->GetGridGroup().cellHeight.value = 100;
    // Raised by hand, with no frame in between, so the move seen next can only come from the
    // callback. The new height does not alter the expected cell, as both children are in the first
    // row.
    cellHeight.changed.Invoke(&cellHeight);
    ExpectAt(children[1], 100, 0, "a settings change snaps it back");
    Component::TypeBase& perLine = grid->GetGridGroup().maxPerLine;
    // With one child per line, child 1 drops to the second row: x = 0 and y = -100, from the cell
    // height set just above.
    grid->GetGridGroup().maxPerLine.value = 1;
    perLine.changed.Invoke(&perLine);
    ExpectAt(children[1], 0, -100, "a new line length places at once");
}

TEST_F(GuiGridTest, WithoutAnimationAMoveByCodeHasNoLastingEffect) {
    EGuiGrid* grid = AddGrid();
    const std::vector<Container*> children = AddChildren(2);
    grid->GetGridGroup().cellWidth.value = 100;
    gui.Frame();
    // The counterpart of the animated case: the same 50 units off the cell, but here the next
    // frame puts the child back.
    GridTestGroup(children[1])->SetLocalPosition(150, 30, 0);
    gui.Frame();
    ExpectAt(children[1], 100, 0, "the layout is applied every frame");
}

TEST_F(GuiGridTest, AChildWithoutATransformIsSkipped) {
    EGuiGrid* grid = AddGrid();
    const std::vector<Container*> children = AddChildren(1);
    // A container with no components at all, so it has no position to set. It sits between two
    // ordinary children to show whether it uses up a cell.
    auto* bare = new Container;
    holder->AppendChild(bare);
    Container* last = gui.scene.Child(holder);
    grid->GetGridGroup().cellWidth.value = 100;
    gui.Frame();
    // The layout must not give the bare child a transform of its own either.
    EXPECT_EQ(bare->GetComponentCount(), 0);
    ExpectAt(children[0], 0, 0, "first");
    ExpectAt(last, 100, 0, "the bare child takes no cell");
}

TEST_F(GuiGridTest, KeepWithinPanelMovesTheGridInsideAClippingPanelOnly) {
    // Without a panel nothing moves the grid.
    EGuiGrid* alone = AddGrid();
    // Gives the grid some content with a size, so that it has an extent that could be held inside
    // a panel.
    gui.AddWidget(gui.scene.Child(holder), 50, 50);
    GridTestGroup(holder)->SetLocalPosition(1000, 0, 0);
    alone->GetGridGroup().keepWithinPanel.value = true;
    gui.Frame();
    EXPECT_EQ(alone->GetPanel(), nullptr);
    EXPECT_FLOAT_EQ(LocalPosition(holder).x, 1000.0f);

    // Under a clipping panel of 200 x 200 at the origin the grid comes back inside it, and the
    // panel's scroll view is told.
    Gui::EGuiPanel* panel = gui.AddPanel(nullptr, Gui::ClipSoft);
    // Centre and size: x and y both run from -100 to 100.
    panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 200, 200);
    auto* view = new Gui::EGuiScrollView;
    panel->owner->AddComponent(view);
    EGuiGrid* grid = AddGrid(panel->owner);
    gui.AddWidget(gui.scene.Child(holder), 50, 50);
    // Far outside the panel on the right, so staying put would fail the bounds below.
    GridTestGroup(holder)->SetLocalPosition(1000, 0, 0);
    grid->GetGridGroup().keepWithinPanel.value = true;
    gui.Frame();
    EXPECT_EQ(grid->GetPanel(), panel);
    // 25 is half the widget's width, so these two lines ask for both of its edges to lie within
    // -100 to 100, with a small allowance for float error. They don't fix the exact resting place.
    EXPECT_LE(LocalPosition(holder).x + 25.0f, 100.0f + 1e-3f);
    EXPECT_GE(LocalPosition(holder).x - 25.0f, -100.0f - 1e-3f);
}

TEST_F(GuiGridTest, CreatedByNameItsSettingsTravelInItsRecord) {
    gui.Frame();
    std::unique_ptr<Component::ComponentBase> made(
        RuntimeClass::RuntimeContext::Instance()->CreateObject(BasicType::InternString("EGuiGrid")));
    ASSERT_NE(made, nullptr);
    auto* grid = dynamic_cast<EGuiGrid*>(made.get());
    ASSERT_NE(grid, nullptr);
    grid->GetGridGroup().maxPerLine.value = 3;
    grid->GetGridGroup().cellWidth.value = 64.0f;
    grid->GetGridGroup().keepWithinPanel.value = true;
    grid->GetGridGroup().arrangement.value = Gui::ArrangementCellSnap;
    const std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(*grid);
    TestSupport::FreeStoredId(*grid);
    EGuiGrid fresh;
    bool loaded = false;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fresh.GetGridGroup().maxPerLine.value, 3);
    EXPECT_EQ(fresh.GetGridGroup().cellWidth.value, 64.0f);
    // Never set above, so the record has to carry the default unchanged beside the altered values.
    EXPECT_EQ(fresh.GetGridGroup().cellHeight.value, 200.0f);
    EXPECT_TRUE(fresh.GetGridGroup().keepWithinPanel.value);
    EXPECT_EQ(fresh.GetGridGroup().arrangement.value, Gui::ArrangementCellSnap);
    // Saving the loaded grid again must give the same bytes, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(GuiRecordTest::SavedBytes(fresh), bytes);
}

}  // namespace GuiGridTestFile
