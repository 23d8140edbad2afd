// A loaded rectangle's anchor target: loading sets the stored id without its change callback, so
// the target is linked once the ids resolve. In a copy made with new ids a target copied along is
// the copy's own; a target outside the copy stays the original.
#include <gtest/gtest.h>

#include "Sources/GuiComponents.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"

using namespace Tovra;
using Component::Container;

namespace {

Gui::EGuiPanel* ClipPanel(Container* holder) {
    auto* panel = new Gui::EGuiPanel;
    panel->GetPanelGroup().clipType.value = Gui::ClipSoft;
    EXPECT_TRUE(holder->AddComponent(panel));
    return panel;
}

Gui::EGuiTexture* AnchoredImage(Container* holder, Container* target) {
    auto* image = new Gui::EGuiTexture;
    EXPECT_TRUE(holder->AddComponent(image));
    auto& value = image->GetGroup().anchorTargetObject;
    value.id = WorldTest::GroupOf(target)->GetId();
    EXPECT_TRUE(value.changed.Invoke(&value));
    return image;
}

}  // namespace

TEST(GuiLoadedAnchorTest, ACopyAnchorsToItsCopiedTargetAndKeepsAnOutsideOne) {
    GuiWidgetTest::GuiWidgetScene gui;
    Container* outside = gui.scene.Child();
    ClipPanel(outside);
    // The copied subtree: a panel, an image anchored to it and one anchored to the outside panel.
    Container* holder = gui.scene.Child();
    Container* panel = gui.scene.Child(holder);
    ClipPanel(panel);
    AnchoredImage(gui.scene.Child(holder), panel);
    AnchoredImage(gui.scene.Child(holder), outside);
    gui.Frame();

    Container* copy = gui.scene.root->InstantiateFrom(holder);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetChildCount(), 3);
    gui.Frame();
    auto* inner = Gui::GetComponent<Gui::EGuiTexture>(copy->GetChild(1));
    auto* outer = Gui::GetComponent<Gui::EGuiTexture>(copy->GetChild(2));
    ASSERT_TRUE(inner && outer);
    EXPECT_TRUE(inner->IsAnchored());
    EXPECT_EQ(inner->GetTargetGroup(), WorldTest::GroupOf(copy->GetChild(0)));
    EXPECT_TRUE(outer->IsAnchored());
    EXPECT_EQ(outer->GetTargetGroup(), WorldTest::GroupOf(outside));
}
