// A label's saved anchor factors may hold any float: NaN, infinity, the ends of the int range.
// Loaded and stepped, the label is placed all the same: on the axis the damage reaches, whole
// positions and sizes saturate at the int range and NaN gives 0 (a size no less than the least
// width), and the other axis is placed as from the undamaged record; its text is laid out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Sources/GuiLabelTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
using Math3D::Vector3;

namespace {

// The label's four anchor factors as a record holds them after their version (u16 1): left 0,
// right 1, bottom 0, top 1.
const float kSavedFactors[4] = {0.0f, 1.0f, 0.0f, 1.0f};

std::vector<uint8_t> Record(Container* holder) {
    FileIO::MemFile memory;
    {
        FileIO::Archive writer(&memory);
        EXPECT_TRUE(holder->Save(writer));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Where the four factors start in the record; 0 when they are not found once.
size_t FactorsAt(const std::vector<uint8_t>& bytes) {
    uint8_t pattern[18] = {1, 0};
    std::memcpy(pattern + 2, kSavedFactors, sizeof kSavedFactors);
    size_t found = 0;
    int count = 0;
    for (size_t i = 0; i + sizeof pattern <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, pattern, sizeof pattern) == 0) {
            found = i + 2;
            ++count;
        }
    }
    return count == 1 ? found : 0;
}

Container* Load(Container* root, const std::vector<uint8_t>& bytes) {
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    Container* loaded = root->CreateChild(BasicType::InternString("Container"));
    FileIO::Archive reader(&memory);
    EXPECT_TRUE(loaded->Load(reader));
    loaded->OnLoaded();
    return loaded;
}

struct Placement {
    float position;
    int size;
};

TEST(GuiDamagedPlacementTest, ALabelWithAnyFloatInAnAnchorFactorIsPlaced) {
    GuiLabelTest::LabelScene gui;
    Gui::EGuiFont* font = gui.AddFont();
    // The target: 200 x 100 about the origin, so its sides are x -100 and 100, y -50 and 50.
    Gui::EGuiWidget* target = gui.AddWidget(nullptr, 200, 100);
    Gui::EGuiLabel* label = gui.AddLabel(font, 220, 110, u"AB");
    auto& link = label->GetGroup().anchorTargetObject;
    link.id = WorldTest::GroupOf(target->owner)->GetId();
    ASSERT_TRUE(link.changed.Invoke(&link));
    // Edges 10 units beyond the target's: the label is 220 x 110 about the origin.
    label->GetGroup().leftAnchorAbsolute.value = -10;
    label->GetGroup().rightAnchorAbsolute.value = 10;
    label->GetGroup().downAnchorAbsolute.value = -5;
    label->GetGroup().upAnchorAbsolute.value = 5;
    gui.Frame();
    const std::vector<uint8_t> saved = Record(label->owner);
    const size_t factors = FactorsAt(saved);
    ASSERT_NE(factors, 0u);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float top = 2147483648.0f, bottom = -2147483648.0f;
    const int most = std::numeric_limits<int>::max();
    const Placement clean[2] = {{0.0f, 220}, {0.0f, 110}};
    struct Case {
        const char* name;
        int field;  // left, right, bottom, top
        float factor;
        // Along the field's axis.
        Placement placed;
    };
    // An edge at factor f lies at (1 - f) x lower side + f x upper side: a huge factor puts it
    // far beyond the int range on that side.
    const Case cases[] = {
        {"left NaN", 0, nan, {0.0f, 2}},
        {"left -NaN", 0, -nan, {0.0f, 2}},
        {"left 2^31", 0, top, {top, 2}},
        {"left -2^31", 0, bottom, {bottom, most}},
        {"left infinity", 0, inf, {top, 2}},
        {"left largest float", 0, std::numeric_limits<float>::max(), {top, 2}},
        {"right NaN", 1, nan, {0.0f, 2}},
        {"right 2^31", 1, top, {top, most}},
        {"right -2^31", 1, bottom, {bottom, 2}},
        {"right -infinity", 1, -inf, {bottom, 2}},
        {"bottom NaN", 2, nan, {0.0f, 2}},
        {"bottom 2^31", 2, top, {top, 2}},
        {"bottom -2^31", 2, bottom, {bottom, most}},
        {"bottom -infinity", 2, -inf, {bottom, most}},
        {"top NaN", 3, nan, {0.0f, 2}},
        {"top 2^31", 3, top, {top, most}},
        {"top -2^31", 3, bottom, {bottom, 2}},
        {"top infinity", 3, inf, {top, most}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = saved;
        std::memcpy(damaged.data() + factors + 4 * c.field, &c.factor, 4);
        Container* loaded = Load(gui.scene.root.get(), damaged);
        auto* copy = Gui::GetComponent<Gui::EGuiLabel>(loaded);
        ASSERT_NE(copy, nullptr);
        // The fixture's font is no file of its own: the copy is given it.
        copy->SetFont(font);
        gui.Frame();
        gui.Frame();
        ASSERT_TRUE(copy->IsAnchored());
        const Vector3 position = copy->GetMainGroup()->transform.position.value;
        // x and width, y and height; the damaged field's axis as the case says.
        const int axis = c.field < 2 ? 0 : 1;
        const Placement expected[2] = {axis == 0 ? c.placed : clean[0], axis == 1 ? c.placed : clean[1]};
        EXPECT_EQ(position.x, expected[0].position);
        EXPECT_EQ(copy->GetWidth(), expected[0].size);
        EXPECT_EQ(position.y, expected[1].position);
        EXPECT_EQ(copy->GetHeight(), expected[1].size);
        // The text is laid out in whatever size the label has (too narrow, it shows none).
        GuiLabelTest::Fill(copy);
        gui.scene.root->RemoveChildAt(gui.scene.root->FindChildIndex(loaded));
    }
}

}  // namespace
