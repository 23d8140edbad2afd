// A loaded rectangle's anchor target: loading sets the stored id without its change callback, so
// the target is linked once the ids resolve. In a copy made with new ids, or a load whose stored ids
// other objects hold, a target loaded along is the load's own; a target outside it stays the original.
#include <gtest/gtest.h>

#include "Component/LinkableManager.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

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

// A GUI written while its objects live and loaded again without new ids, as a scene that a tool
// wrote in the second the program made its own objects: every stored id is held already. The
// loaded objects get ids of their own, the loaded image anchors to the loaded panel and the loaded
// button's colour target links to it; the objects that held the ids keep them and their anchor and link.
TEST(GuiLoadedAnchorTest, ALoadOverHeldIdsAnchorsAndLinksToItsOwnObjects) {
    GuiWidgetTest::GuiWidgetScene gui;
    Container* holder = gui.scene.Child();
    Container* panel = gui.scene.Child(holder);
    ClipPanel(panel);
    Gui::EGuiTexture* image = AnchoredImage(gui.scene.Child(holder), panel);
    auto* colour = dynamic_cast<Gui::EGuiButton*>(
        gui.scene.Child(holder)->CreateComponent(BasicType::InternString("EGuiButton")));
    ASSERT_NE(colour, nullptr);
    colour->SetTargetObject(panel);
    gui.Frame();
    const uint64_t ids[] = {holder->GetId(), panel->GetId(), image->GetId(), colour->GetId()};

    FileIO::MemFile memory;
    {
        FileIO::Archive writer(&memory);
        ASSERT_TRUE(holder->Save(writer));
    }
    memory.Rewind();
    Container* loaded = gui.scene.root->CreateChild(BasicType::InternString("Container"));
    {
        FileIO::Archive reader(&memory);
        ASSERT_TRUE(loaded->Load(reader));
    }
    loaded->OnLoaded();
    gui.Frame();

    ASSERT_EQ(loaded->GetChildCount(), 3);
    Container* loadedPanel = loaded->GetChild(0);
    auto* loadedImage = Gui::GetComponent<Gui::EGuiTexture>(loaded->GetChild(1));
    auto* loadedColour = Gui::GetComponent<Gui::EGuiButton>(loaded->GetChild(2));
    ASSERT_TRUE(loadedImage && loadedColour);
    const Component::ComponentBase* held[] = {holder, panel, image, colour};
    const Component::ComponentBase* copies[] = {loaded, loadedPanel, loadedImage, loadedColour};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(held[i]->GetId(), ids[i]) << i;
        EXPECT_EQ(Component::FindComponentById(ids[i]), held[i]) << i;
        EXPECT_NE(copies[i]->GetId(), ids[i]) << i;
        EXPECT_EQ(Component::FindComponentById(copies[i]->GetId()), copies[i]) << i;
    }
    EXPECT_TRUE(loadedImage->IsAnchored());
    EXPECT_EQ(loadedImage->GetTargetGroup(), WorldTest::GroupOf(loadedPanel));
    EXPECT_EQ(loadedColour->GetTargetObject(), loadedPanel);
    EXPECT_TRUE(image->IsAnchored());
    EXPECT_EQ(image->GetTargetGroup(), WorldTest::GroupOf(panel));
    EXPECT_EQ(colour->GetTargetObject(), panel);
}
