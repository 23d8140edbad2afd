// The table: its settings, turning itself off after Start and after every late update, the
// tweens' table step, keeping itself inside its panel, the name sort and its record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "GuiRecordTestSupport.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiTable.h"
#include "Sources/GuiTweens.h"
#include "Sources/GuiWidgetTestSupport.h"

namespace GuiTableTestFile {

using namespace Tovra;
using Component::Container;
using Gui::EGuiTable;
using Math3D::Vector4;

// The tests rely on the transform group being the container's first component. The result is null
// if another kind of component sits there.
Scene::TransformGroup* TableTestGroup(Container* c) {
    return dynamic_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

// Counts its runs of the lifecycle and of the reposition step.
class CountingTable : public EGuiTable {
public:
    // Each override counts first and then runs the real step. The table's own calls arrive here as
    // well, since they are virtual, so the counts include steps the test did not ask for.
    void Start() override {
        ++starts;
        EGuiTable::Start();
    }
    void LateUpdate() override {
        ++lateUpdates;
        EGuiTable::LateUpdate();
    }
    void Reposition() override {
        ++repositions;
        EGuiTable::Reposition();
    }
    int starts = 0;
    int lateUpdates = 0;
    int repositions = 0;
};

class GuiTableTest : public ::testing::Test {
protected:
    // Each call points holder at the new table's container, so a test with two tables must finish
    // with the first holder before adding the second.
    CountingTable* AddTable(Container* parent = nullptr) {
        holder = gui.scene.Child(parent);
        auto* table = new CountingTable;
        holder->AddComponent(table);
        return table;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    Container* holder = nullptr;
};

TEST_F(GuiTableTest, SettingsGroupKeysAndDefaults) {
    EGuiTable table;
    Gui::EGuiTablePropertyUI& group = table.GetTableGroup();
    EXPECT_STREQ(group.name.GetText(), "EGUIGrid");
    const char* const keys[] = {"padding",      "columns",   "KeepWithinPanel",
                                "HideInactive", "direction", "Sorting"};
    // Asserted, since the loop below would otherwise ask for properties that do not exist. The
    // order of the keys is checked along with their names.
    ASSERT_EQ(group.GetPropertyCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(group.GetProperty(i)->name.GetText(), keys[i]);
    }
    EXPECT_EQ(group.padding.value, Math3D::Vector2(0, 0));
    EXPECT_EQ(group.columns.value, 0);
    EXPECT_FALSE(group.keepWithinPanel.value);
    EXPECT_TRUE(group.hideInactive.value);
    EXPECT_EQ(group.direction.value, 0);
    EXPECT_EQ(group.sorting.value, 0);
    EXPECT_EQ(group.columns.changed.GetCount(), 0) << "no change callbacks";
    EXPECT_TRUE(table.IsKindOf(BasicType::InternString("EGuiWidgetContainer")));
    // The settings group is named "EGUIGrid", yet the table is not a kind of EGuiGrid.
    EXPECT_FALSE(EGuiTable::IsKindOfClass(BasicType::InternString("EGuiGrid")));
}

TEST_F(GuiTableTest, StartsOnceInTheFirstFrameAndTurnsItselfOff) {
    CountingTable* table = AddTable();
    EXPECT_TRUE(table->IsEnabled()) << "a fresh table is enabled";
    // This one frame runs Start, which repositions, and then the late update, which turns the
    // table off.
    gui.Frame();
    EXPECT_EQ(table->starts, 1);
    EXPECT_EQ(table->repositions, 1);
    EXPECT_FALSE(table->IsEnabled());
    gui.Frame();
    gui.Frame();
    EXPECT_EQ(table->starts, 1);
    // Two more frames have passed, so a table that stayed on would have reached 3.
    EXPECT_EQ(table->lateUpdates, 1) << "nothing runs while it is off";
    EXPECT_FALSE(table->IsEnabled());

    // Enabled again: one late update without repositioning, then off again; no second Start.
    table->SetEnabled(true);
    gui.Frame();
    EXPECT_EQ(table->lateUpdates, 2);
    // The late update repositions only when a reposition is pending, and enabling the table does
    // not ask for one.
    EXPECT_EQ(table->repositions, 1);
    EXPECT_EQ(table->starts, 1);
    EXPECT_FALSE(table->IsEnabled());
}

TEST_F(GuiTableTest, TweenTableStepRepositionsOnceInTheNextLateUpdate) {
    CountingTable* table = AddTable();
    gui.Frame();
    ASSERT_FALSE(table->IsEnabled());
    // A width tween on a widget below the table finds the table and wakes it.
    GuiWidgetTest::QuadWidget* widget = gui.AddWidget(holder, 40, 40);
    auto* tween = new Gui::EGuiTweenWidth;
    widget->owner->AddComponent(tween);
    tween->from = 40;
    tween->to = 80;
    // With this set, applying a sample also looks upwards from the widget for a table and asks it
    // to reposition.
    tween->tableStep.relayoutTable = true;
    // A sample of 1 is the end of the tween, so the width becomes the "to" value of 80 at once,
    // without a frame having to run.
    tween->ApplySample(1.0f, false);
    EXPECT_EQ(widget->GetWidth(), 80);
    EXPECT_TRUE(tween->tableStep.relayoutTable) << "a table was found";
    // Both are needed: the pending mark makes the late update reposition, and a table that is off
    // would never get a late update.
    EXPECT_TRUE(table->IsRepositionPending());
    EXPECT_TRUE(table->IsEnabled());
    const int before = table->repositions;
    // Turned off so that the coming frame does not run the tween again and ask for another
    // reposition.
    tween->SetEnabled(false);
    gui.Frame();
    EXPECT_EQ(table->repositions, before + 1);
    EXPECT_FALSE(table->IsRepositionPending());
    EXPECT_FALSE(table->IsEnabled());
    // A further frame shows that the request was used up and is not repeated.
    gui.Frame();
    EXPECT_EQ(table->repositions, before + 1);
}

TEST_F(GuiTableTest, KeepWithinPanelMovesATableOutsideTheClipInsideOnStart) {
    Gui::EGuiPanel* panel = gui.AddPanel(nullptr, Gui::ClipSoft);
    // The range is a centre and a size, so the visible heights run from -100 to 100.
    panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 200, 200);
    CountingTable* table = AddTable(panel->owner);
    // The widget gives the table an extent to keep inside; being 50 high, it reaches 25 above and
    // below its position.
    gui.AddWidget(gui.scene.Child(holder), 50, 50);
    // Set before the first frame, because the table is moved inside during its Start.
    TableTestGroup(holder)->SetLocalPosition(0, -1000, 0);
    table->GetTableGroup().keepWithinPanel.value = true;
    gui.Frame();
    EXPECT_EQ(table->GetPanel(), panel);
    const float y = TableTestGroup(holder)->transform.position.value.y;
    // With 25 units to either side, the position has to end between -75 and 75. The small
    // allowance covers float rounding.
    EXPECT_GE(y - 25.0f, -100.0f - 1e-3f);
    EXPECT_LE(y + 25.0f, 100.0f + 1e-3f);

    // Without KeepWithinPanel the same table stays where it is.
    CountingTable* other = AddTable(panel->owner);
    gui.AddWidget(gui.scene.Child(holder), 50, 50);
    TableTestGroup(holder)->SetLocalPosition(0, -1000, 0);
    gui.Frame();
    // The second table has found the same panel, so the missing setting is what leaves it outside.
    EXPECT_EQ(other->GetPanel(), panel);
    EXPECT_FLOAT_EQ(TableTestGroup(holder)->transform.position.value.y, -1000.0f);
}

// Capital letters have smaller byte values than small ones, so "B" comes before "a". Where one
// name begins another, as "a" does "ab", the shorter comes first.
TEST_F(GuiTableTest, SortByNameOrdersByteByByteWithPrefixesFirst) {
    CountingTable* table = AddTable();
    std::vector<Container*> children;
    for (const char* name : {"b", "B", "ab", "a"}) {
        children.push_back(gui.scene.Child(holder));
        children.back()->Rename(name);
    }
    const std::vector<Container*> sorted = table->SortByName(children);
    std::vector<std::string> names;
    for (Container* c : sorted) {
        names.push_back(Gui::ContainerName(c));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b"}));
    // The children were created with "b" first, and that order must survive the sort.
    EXPECT_EQ(Gui::ContainerName(children[0]), "b") << "the list given is a copy";
}

TEST_F(GuiTableTest, SettingsTravelInItsRecord) {
    EGuiTable table;
    // The four values set here all differ from the defaults, so one that was lost on the way would
    // show.
    table.GetTableGroup().padding.value = Math3D::Vector2(4, 6);
    table.GetTableGroup().columns.value = 3;
    table.GetTableGroup().hideInactive.value = false;
    table.GetTableGroup().sorting.value = 1;
    const std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(table);
    TestSupport::FreeStoredId(table);
    EGuiTable fresh;
    bool loaded = false;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fresh.GetTableGroup().padding.value, Math3D::Vector2(4, 6));
    EXPECT_EQ(fresh.GetTableGroup().columns.value, 3);
    EXPECT_FALSE(fresh.GetTableGroup().hideInactive.value);
    EXPECT_EQ(fresh.GetTableGroup().sorting.value, 1);
    // This one was left at its default and must not pick up a value from its neighbours in the
    // record.
    EXPECT_FALSE(fresh.GetTableGroup().keepWithinPanel.value);
    // Saving the loaded table again must give the same bytes, which also covers whatever the
    // checks above do not look at.
    EXPECT_EQ(GuiRecordTest::SavedBytes(fresh), bytes);
}

TEST_F(GuiTableTest, AFreshlyLoadedTableStartsInItsFirstFrameAndThenReadsOff) {
    EGuiTable saved;
    saved.GetTableGroup().keepWithinPanel.value = true;
    const std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(saved);
    // The record is loaded before the table joins a container, so Start later runs with the loaded
    // settings in place.
    auto* table = new CountingTable;
    bool loaded = false;
    EXPECT_EQ(GuiRecordTest::LoadBytes(*table, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    holder = gui.scene.Child();
    holder->AddComponent(table);
    // Loading leaves the table enabled; if it came back off, no frame would ever start it.
    EXPECT_TRUE(table->IsEnabled());
    EXPECT_TRUE(table->GetTableGroup().keepWithinPanel.value);
    gui.Frame();
    EXPECT_EQ(table->starts, 1);
    EXPECT_FALSE(table->IsEnabled());
    gui.Frame();
    // The second frame finds it off and does not start it again.
    EXPECT_EQ(table->starts, 1);
}
}  // namespace GuiTableTestFile
