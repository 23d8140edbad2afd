// Progress bars: the clamped and stepped value, how each foreground kind shows it, the change
// delegates only in active objects, the nudge with its script event, the object properties that
// pick the widgets, the division by a zero-width foreground, and the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/EventArguments.h"
#include "Scene/ScriptStepMember.h"
#include "Sources/GuiProgressBar.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiProgressBar;
using Math3D::Vector4;

namespace {

// Records the name and the first float of the first vector of every script event.
class ValueScript : public Component::ContainerComponent, public Scene::ScriptStepMember {
public:
    // Joining the world's script list is what brings the world's script messages to OnMessage, so
    // a test only has to create this object before it triggers an event.
    explicit ValueScript(Scene::World* world) : member(this) { member.Join(&world->scriptMembers); }
    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override { return ContainerComponent::CreationNumber(); }
    // The bytes are copied into a local struct only if their length matches it exactly. Otherwise
    // args stays zeroed and 0 is recorded, so names and values keep one entry per message and the
    // same index fits both.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        Component::EventArguments args{};
        if (data != nullptr && length == static_cast<int32_t>(sizeof args)) {
            std::memcpy(&args, data, sizeof args);
        }
        names.push_back(name);
        values.push_back(args.a[0]);
        return 0;
    }
    std::vector<std::string> names;
    std::vector<float> values;

private:
    Scene::ScriptMember member;
};

// The expected regions are written as literals such as 0.7f, while the bar may reach the same
// number by a calculation like 1 - 0.3f, so the components are compared with a tolerance instead
// of bit for bit.
bool SameRegion(const Vector4& a, const Vector4& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f &&
           std::fabs(a.w - b.w) < 1e-6f;
}

class GuiProgressBarTest : public ::testing::Test {
protected:
    // Foreground and background are separate textures of the same size below the bar's object. The
    // object's name matters too, since the script event is named after it. The counting delegate
    // is added last, so delegateRuns starts at 0 for the test body.
    void SetUp() override {
        Container* panel = gui.AddPanel()->owner;
        barObject = gui.scene.Child(panel);
        barObject->CreateComponent(EngineNames::TransformGroup);
        barObject->Rename("Bar");
        bar = static_cast<EGuiProgressBar*>(barObject->CreateComponent(EngineNames::EGuiProgressBar));
        ASSERT_NE(bar, nullptr);
        fg = gui.AddWidget<Gui::EGuiTexture>(barObject, 100, 20);
        bg = gui.AddWidget<Gui::EGuiTexture>(barObject, 100, 20);
        bar->SetForeground(fg);
        bar->SetBackground(bg);
        Gui::AddDelegate(bar->changeDelegates, [this](Container*) { ++delegateRuns; });
    }

    GuiWidgetTest::GuiWidgetScene gui;
    Container* barObject = nullptr;
    EGuiProgressBar* bar = nullptr;
    Gui::EGuiTexture* fg = nullptr;
    Gui::EGuiTexture* bg = nullptr;
    int delegateRuns = 0;
};

}  // namespace

// The stored value is clamped to 0.01..1 and is not snapped; only GetValue applies the steps. The
// cases fit rounding to the nearest multiple of 1 / (steps - 1): with 3 steps 0.3 * 2 = 0.6 rounds
// to 1 and shows 0.5, with 5 steps 0.4 * 4 = 1.6 rounds to 2 and shows 0.5. With 3 steps 0.2 shows
// 0, below the floor of the stored value. Step counts 0 and 1 leave the value as it is, which
// avoids dividing by steps - 1 = 0.
TEST_F(GuiProgressBarTest, TheValueIsClampedAndTheShownValueSnapsToTheSteps) {
    struct Case {
        int steps;
        float set, stored, shown;
    } cases[] = {
        {0, 0.0f, 0.01f, 0.01f}, {0, 2.0f, 1.0f, 1.0f}, {0, 0.5f, 0.5f, 0.5f}, {0, -3.0f, 0.01f, 0.01f},
        {3, 0.2f, 0.2f, 0.0f},   {3, 0.3f, 0.3f, 0.5f}, {3, 0.8f, 0.8f, 1.0f}, {3, 0.5f, 0.5f, 0.5f},
        {5, 0.4f, 0.4f, 0.5f},   {1, 0.3f, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        bar->numberOfSteps = c.steps;
        bar->SetValue(c.set);
        EXPECT_FLOAT_EQ(bar->GetBarGroup().value.value, c.stored) << c.steps << " " << c.set;
        EXPECT_FLOAT_EQ(bar->GetValue(), c.shown) << c.steps << " " << c.set;
    }
}

TEST_F(GuiProgressBarTest, APlainTextureForegroundGetsTheDrawingRegionOfEachDirection) {
    const Vector4 regions[4] = {Vector4(0, 0, 0.3f, 1), Vector4(0.7f, 0, 1, 1), Vector4(0, 0, 1, 0.3f),
                                Vector4(0, 0.7f, 1, 1)};
    // The loop index is used as the direction, so the order of regions has to follow the numeric
    // values of the fill directions. From the second round on the value is already 0.3, so
    // SetValue must also redraw when only the direction has changed.
    for (int16_t direction = 0; direction < 4; ++direction) {
        bar->fillDirection = direction;
        bar->SetValue(0.3f);
        EXPECT_TRUE(SameRegion(fg->drawingRegion, regions[direction]))
            << direction << ": " << fg->drawingRegion.x << " " << fg->drawingRegion.y << " "
            << fg->drawingRegion.z << " " << fg->drawingRegion.w;
        EXPECT_TRUE(fg->IsEnabled());
    }
    EXPECT_TRUE(SameRegion(bg->drawingRegion, Vector4(0, 0, 1, 1))) << "the background is left alone";
}

TEST_F(GuiProgressBarTest, AFilledSpriteForegroundGetsTheFillAmountAndTheBarsAxis) {
    fg->SetType(3);
    auto& sprite = fg->GetSpriteGroup();
    // Both settings start out opposite to what a left-to-right bar needs, so the checks below can
    // only pass if SetValue overwrites them.
    sprite.fillDirection.value = 1;
    sprite.invert.value = true;
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(sprite.fillAmount.value, 0.3f);
    EXPECT_EQ(sprite.fillDirection.value, 0);
    EXPECT_FALSE(sprite.invert.value);
    EXPECT_TRUE(SameRegion(fg->drawingRegion, Vector4(0, 0, 1, 1))) << "a filled sprite keeps its region";
    bar->fillDirection = EGuiProgressBar::TopToBottom;
    bar->SetValue(0.6f);
    EXPECT_EQ(sprite.fillDirection.value, 1);
    EXPECT_TRUE(sprite.invert.value);
    // A radial fill keeps its own direction.
    sprite.fillDirection.value = 4;
    bar->SetValue(0.2f);
    EXPECT_EQ(sprite.fillDirection.value, 4);
    EXPECT_FLOAT_EQ(sprite.fillAmount.value, 0.2f);
}

// An inactive object suppresses only the notification, not the drawing. The suppressed call is not
// made up for later: after enabling, the single SetValue brings the count to 1, not 2.
TEST_F(GuiProgressBarTest, ABarInAnInactiveObjectRedrawsButRunsNoDelegates) {
    barObject->GetInstance().enabled.value = false;
    bar->SetValue(0.4f);
    EXPECT_TRUE(SameRegion(fg->drawingRegion, Vector4(0, 0, 0.4f, 1)));
    EXPECT_EQ(delegateRuns, 0);
    barObject->GetInstance().enabled.value = true;
    bar->SetValue(0.6f);
    EXPECT_EQ(delegateRuns, 1);
}

TEST_F(GuiProgressBarTest, ANudgeMovesTheValueAndTellsTheScripts) {
    ValueScript script(gui.scene.world);
    // The frame runs before the first value is set. The later check for exactly one event name
    // also shows that the plain SetValue(0.5f) sends no script event; only the nudges do.
    gui.Frame();
    bar->SetValue(0.5f);
    const Math3D::Vector2 right(0.2f, 0.0f);
    bar->OnMoveBy(&right);
    EXPECT_FLOAT_EQ(bar->GetBarGroup().value.value, 0.7f);
    ASSERT_EQ(script.names, (std::vector<std::string>{"Bar_OnSlider_value"}));
    EXPECT_FLOAT_EQ(script.values[0], 0.7f);
    // 0.7 - 1 would be -0.3, so the nudge ends at the floor of 0.01. The event carries the clamped
    // value, not the requested one.
    const Math3D::Vector2 farLeft(-1.0f, 0.0f);
    bar->OnMoveBy(&farLeft);
    EXPECT_FLOAT_EQ(bar->GetBarGroup().value.value, 0.01f);
    EXPECT_FLOAT_EQ(script.values.back(), 0.01f);
    // Inverted vertical: y moves it the other way.
    bar->fillDirection = EGuiProgressBar::TopToBottom;
    // For a top-to-bottom bar the y part is subtracted: 0.01 - (-0.25) = 0.26.
    const Math3D::Vector2 down(0.0f, -0.25f);
    bar->OnMoveBy(&down);
    EXPECT_FLOAT_EQ(bar->GetBarGroup().value.value, 0.26f);
    // Off while the bar's own flag is off.
    bar->SetEnabled(false);
    bar->OnMoveBy(&right);
    EXPECT_FLOAT_EQ(bar->GetBarGroup().value.value, 0.26f);
    // Three nudges took effect, so there are three events; the one on the disabled bar neither
    // moved the value nor sent anything.
    EXPECT_EQ(script.names.size(), 3u);
}

// The id is written first and the change callbacks are invoked by hand, because the callbacks are
// what turn the id into a widget pointer. The plain container exists but has no texture, which
// clears the foreground just as an id of 0 clears the background.
TEST_F(GuiProgressBarTest, ForwardPicksTheTextureOfAnObjectAndClearsTheForegroundForAnythingElse) {
    Container* plain = gui.scene.Child();
    plain->CreateComponent(EngineNames::TransformGroup);
    auto& forward = bar->GetBarGroup().forward;
    forward.id = fg->owner->id;
    forward.changed.Invoke(&forward);
    EXPECT_EQ(bar->GetForeground(), fg);
    forward.id = plain->id;
    forward.changed.Invoke(&forward);
    EXPECT_EQ(bar->GetForeground(), nullptr);
    auto& back = bar->GetBarGroup().back;
    back.id = 0;
    back.changed.Invoke(&back);
    EXPECT_EQ(bar->GetBackground(), nullptr);
}

// After the first frame both ids name the containers of the widgets that were set by pointer.
// Without that, invoking the callback on an untouched property would look up an id of no widget
// and drop the foreground.
TEST_F(GuiProgressBarTest, AfterStartAssigningForwardItsCurrentValueKeepsTheForeground) {
    gui.Frame();
    auto& forward = bar->GetBarGroup().forward;
    EXPECT_EQ(forward.id, fg->owner->id);
    EXPECT_EQ(bar->GetBarGroup().back.id, bg->owner->id);
    forward.changed.Invoke(&forward);
    EXPECT_EQ(bar->GetForeground(), fg);
    EXPECT_TRUE(bg->fitCollider);
}

TEST_F(GuiProgressBarTest, AZeroWidthForegroundGivesOneForPlusInfinityAndTheFloorOtherwise) {
    fg->GetWidgetGroup().width.value = 0;
    const std::vector<Math3D::Vector3> corners = fg->GetLocalCorners();
    // The test only means something if both corners share one x, since only then does the
    // measurement divide by zero.
    ASSERT_EQ(corners[0].x, corners[2].x);
    const float x0 = corners[0].x;
    struct Case {
        float x;
        float stored;
    } cases[] = {{x0 + 5.0f, 1.0f}, {x0 - 5.0f, 0.01f}, {x0, 0.01f}};
    // With a width of 0 the quotient is 5 / 0 = +infinity, -5 / 0 = -infinity or 0 / 0 = NaN.
    // SetValue turns these into 1, 0.01 and 0.01, so NaN must not slip through the clamp.
    for (const Case& c : cases) {
        // Starting each round from 0.5 keeps a result of the previous case from passing for the
        // new one; the last two cases expect the same number.
        bar->SetValue(0.5f);
        bar->SetValue(bar->LocalToValue(Math3D::Vector3(c.x, 0.0f, 0.0f)));
        EXPECT_FLOAT_EQ(bar->GetBarGroup().value.value, c.stored) << c.x - x0;
    }
}

// Corners 0 and 2 give the left and right ends. A point a quarter of the way along reads 0.25, and
// 1 - 0.25 = 0.75 when the bar fills from the right. Without a foreground there is nothing to
// measure, so the bar's current value comes back.
TEST_F(GuiProgressBarTest, LocalToValueMeasuresAlongTheForeground) {
    const std::vector<Math3D::Vector3> corners = fg->GetLocalCorners();
    const float quarter = corners[0].x + 0.25f * (corners[2].x - corners[0].x);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(quarter, 0, 0)), 0.25f);
    bar->fillDirection = EGuiProgressBar::RightToLeft;
    EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(quarter, 0, 0)), 0.75f);
    bar->SetForeground(nullptr);
    bar->SetValue(0.4f);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(quarter, 0, 0)), 0.4f);
}

TEST_F(GuiProgressBarTest, TheRecordKeepsBothWidgetsAndTheGroupAndANewerOneFails) {
    bar->SetValue(0.3f);
    bar->GetBarGroup().alpha.value = 0.25f;
    FileIO::MemFile memory;
    FileIO::Archive out(&memory);
    ASSERT_TRUE(bar->Save(out));
    // Writing leaves the position at the end of the memory file, so it has to go back to the start
    // before the second archive can read the record.
    memory.Rewind();
    FileIO::Archive in(&memory);
    std::unique_ptr<EGuiProgressBar> loaded(static_cast<EGuiProgressBar*>(EGuiProgressBar::Create()));
    ASSERT_TRUE(loaded->Load(in));
    // The loaded bar is a separate object, yet it points at the very same live widgets, so the
    // record refers to them and does not copy them.
    EXPECT_EQ(loaded->GetForeground(), fg);
    EXPECT_EQ(loaded->GetBackground(), bg);
    EXPECT_FLOAT_EQ(loaded->GetBarGroup().value.value, 0.3f);
    EXPECT_FLOAT_EQ(loaded->GetBarGroup().alpha.value, 0.25f);

    FileIO::MemFile newer;
    FileIO::Archive write(&newer);
    // A record is built by hand from the base class part followed by the number 2, where the bar's
    // own part starts with its version. Load has to refuse at that number, and the error text must
    // name the place that refused it.
    ASSERT_TRUE(bar->RigidMesh::Save(write));
    Component::ArchiveFields::WriteU16(write, 2);
    newer.Rewind();
    FileIO::Archive read(&newer);
    std::unique_ptr<EGuiProgressBar> failed(static_cast<EGuiProgressBar*>(EGuiProgressBar::Create()));
    EXPECT_FALSE(failed->Load(read));
    EXPECT_NE(std::string(read.GetErrorText().GetText()).find("Sources\\EGuiProgressBar Line 567"),
              std::string::npos);
}
