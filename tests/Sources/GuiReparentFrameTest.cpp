// A widget moved by the GUI's Reparent (as a tween moves one) is taken out of its tree and put back
// at once: moved behind a sibling made after it, under the same root, and drawn for real, the frame
// after the move shows it as the frame before did, and nothing on it hears OnDisable or OnEnable.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Sources/GuiComponents.h"

#include "GuiFrameFixture.h"

namespace {

using Math3D::Color;

// Counts what its object tells it as it goes off and on.
class SwitchCount : public Component::ContainerComponent {
public:
    void OnEnable() override { ++heard; }
    void OnDisable() override { ++heard; }
    int heard = 0;
};

class GuiReparentFrameTest : public GuiFrameTest::GuiFrameFixture {
protected:
    std::vector<uint8_t> Render() {
        // The frame puts what is still detached at rest before it steps and draws.
        Component::Container::RestDetached();
        for (int i = 0; i < 3; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            scene->world->Update();
        }
        Frame();
        return BackBuffer();
    }

    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;
};

TEST_F(GuiReparentFrameTest, AWidgetMovedByReparentHearsNothingAndIsDrawnAsBefore) {
    const Color background(0.1f, 0.1f, 0.4f, 1.0f);
    Gui::EGuiPanel* panel = OpenWindowWithDefaultGui(kWidth, kHeight, background);
    ASSERT_NE(panel, nullptr);
    Component::Container* uiRoot = panel->owner;
    // The editor's label creator, as a user adds a label.
    Component::ContainerCreator makeLabel = nullptr;
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    for (int g = 0; g < groups->GetCount() && makeLabel == nullptr; ++g)
        for (auto* record : *(*groups)[g]->creators)
            if (record->displayName == BasicType::InternString("EGuiLabel"))
                makeLabel = record->creator;
    ASSERT_NE(makeLabel, nullptr);
    Component::Container* label = makeLabel(uiRoot);
    ASSERT_NE(label, nullptr);
    Component::Container* sibling = Gui::CreateGuiChildContainer(uiRoot);
    ASSERT_NE(sibling, nullptr);
    auto* count = new SwitchCount;
    label->AddComponent(count);

    const std::vector<uint8_t> before = Render();
    EXPECT_EQ(Gui::Reparent(label, uiRoot), uiRoot);
    EXPECT_EQ(uiRoot->IndexOfChild(label), uiRoot->IndexOfChild(sibling) + 1);
    const std::vector<uint8_t> after = Render();
    EXPECT_EQ(count->heard, 0);
    const std::array<int, 3> back = Bytes(background);
    int lit = 0, differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            lit += Near(At(before, x, y), back, 6) ? 0 : 1;
            differing += Near(At(before, x, y), At(after, x, y), 6) ? 0 : 1;
        }
    }
    EXPECT_GT(lit, 60) << "the label's glyphs";
    EXPECT_EQ(differing, 0);
}

}  // namespace
