// Sliders and scroll bars: the default slider followed by presses, drags and the release; the
// scroll bar's bar size, its regions and values; the slider record; and a destroyed slider whose
// background keeps receiving the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Resource/ResourcePath.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiEventListener.h"
#include "Sources/GuiPointerTestSupport.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiTexture.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using namespace GuiPointerTest;
using Component::Container;
using Gui::EGuiScrollBar;
using Gui::EGuiSlider;
using Math3D::Vector4;

namespace {

// Checks sliders through simulated pointer input and scroll bars through direct calls. In the
// slider tests a pointer step takes effect in the frame that follows it, so moves, presses and
// releases are paired with frames. The resulting value is then compared with the pointer's place
// along the track, and also with the fill. The scroll bar tests set a size or value and read back
// the foreground's drawing region, given as fractions of the widget. Both fixtures count delegate
// runs to tell a real change from a call that did nothing. The record tests save to memory and
// load into a slider that belongs to no object.
bool SameDrawingRegion(const Vector4& a, const Vector4& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f &&
           std::fabs(a.w - b.w) < 1e-6f;
}

int Occurrences(const std::vector<uint8_t>& bytes, const std::string& text) {
    const std::string all(bytes.begin(), bytes.end());
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
        ++n;
    }
    return n;
}

std::vector<uint8_t> Bytes(FileIO::MemFile& memory) {
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    // Reads from the start whatever the position was and leaves the memory at its end. A caller
    // that wants to load from it afterwards has to rewind first.
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The default slider at a quarter of its size, centred on the screen: its 512-unit track spans
// pixels 36 to 164.
class GuiSliderTest : public ::testing::Test, public PointerScene {
protected:
    void SetUp() override {
        Resource::ResourcePath::Instance();
        AddCamera();
        made = EGuiSlider::CreateSliderContainer(gui.AddPanel()->owner);
        ASSERT_NE(made, nullptr);
        slider = Gui::GetComponent<EGuiSlider>(made);
        auto* group = static_cast<Scene::TransformGroup*>(made->GetComponent(0));
        // A quarter of 512 units makes the track 128 pixels wide, so one pixel is 1/128 of the
        // value.
        group->SetLocalScale(0.25f, 0.25f, 1.0f);
        group->UpdateWorldMatrix();
        const std::vector<Math3D::Vector3> c = slider->GetForeground()->GetLocalCorners();
        // Corners 0 and 2 are opposite ones. They lie in the widget's own space about the centre,
        // so they are scaled and then shifted to the screen's centre: -256 becomes -64, which is
        // pixel 36.
        left = static_cast<int>(std::lround(kWidth / 2 + c[0].x * 0.25f));
        right = static_cast<int>(std::lround(kWidth / 2 + c[2].x * 0.25f));
        // The height is subtracted because pixels count downwards while the GUI's y points up.
        y = static_cast<int>(std::lround(kHeight / 2 - (c[0].y + c[2].y) * 0.5f * 0.25f));
        Gui::AddDelegate(slider->changeDelegates, [this](Container*) { ++delegateRuns; });
        // Parks the pointer off the track before the first frames, so the slider keeps its initial
        // value.
        MoveTo(0, 0);
        Frame();
        Frame();
    }
    float Value() { return slider->GetBarGroup().value.value; }

    Container* made = nullptr;
    EGuiSlider* slider = nullptr;
    int left = 0, right = 0, y = 0;
    int delegateRuns = 0;
};

}  // namespace

TEST_F(GuiSliderTest, TheDefaultSliderHasItsPartsAndShowsItsValueAsAFill) {
    EXPECT_STREQ(made->GetName().GetText(), "Slider");
    EXPECT_EQ(Gui::GetComponents<Gui::EGuiCollider>(made).size(), 1u);
    const std::vector<Gui::EGuiTexture*> textures = Gui::GetComponents<Gui::EGuiTexture>(made);
    ASSERT_EQ(textures.size(), 2u);
    // The background comes first among the components and has the lower depth, so the fill is the
    // second texture. The reload test below also depends on this order.
    EXPECT_EQ(slider->GetBackground(), textures[0]);
    EXPECT_EQ(slider->GetForeground(), textures[1]);
    EXPECT_EQ(textures[0]->GetDepth(), 2);
    EXPECT_EQ(textures[1]->GetDepth(), 3);
    EXPECT_EQ(textures[1]->GetWidth(), 512);
    EXPECT_EQ(textures[1]->GetHeight(), 32);
    EXPECT_NE(std::string(textures[0]->GetTexturePath()).find("enginedata/GUI/UI/Gui_Slider_em_gage.png"),
              std::string::npos);
    EXPECT_NE(std::string(textures[1]->GetTexturePath()).find("enginedata/GUI/UI/GUi_Slider_Fill_gage.png"),
              std::string::npos);
    EXPECT_FLOAT_EQ(Value(), 0.3f);
    auto& sprite = textures[1]->GetSpriteGroup();
    EXPECT_EQ(textures[1]->GetType(), 3);
    EXPECT_FLOAT_EQ(sprite.fillAmount.value, 0.3f);
    EXPECT_EQ(sprite.fillDirection.value, 0);
    EXPECT_FALSE(sprite.invert.value);
}

TEST_F(GuiSliderTest, APressSetsTheValueUnderThePointer) {
    // The offsets used in the tests rest on this width: 32 pixels are a quarter, 64 a half and 96
    // three quarters.
    ASSERT_EQ(right - left, 128);
    struct Case {
        int x;
        float value;
    } cases[] = {{left, 0.01f}, {right, 1.0f}, {(left + right) / 2, 0.5f}, {left + 32, 0.25f}};
    // The left end expects 0.01 and not 0, because a slider's value stops at that lowest value.
    for (const Case& c : cases) {
        // The pointer gets a frame of its own over the track before the button goes down, so the
        // press finds the slider beneath it.
        MoveTo(c.x, y);
        Frame();
        Down();
        Frame();
        EXPECT_FLOAT_EQ(Value(), c.value) << c.x - left;
        Up();
        Frame();
        EXPECT_FLOAT_EQ(Value(), c.value) << c.x - left;
        EXPECT_FLOAT_EQ(
            static_cast<Gui::EGuiTexture*>(slider->GetForeground())->GetSpriteGroup().fillAmount.value,
            c.value);
    }
}

TEST_F(GuiSliderTest, TheValueFollowsADragAndTheReleaseSetsItOnceMore) {
    MoveTo((left + right) / 2, y);
    Frame();
    Down();
    Frame();
    EXPECT_FLOAT_EQ(Value(), 0.5f);
    MoveTo(left + 96, y);
    Frame();
    EXPECT_FLOAT_EQ(Value(), 0.75f);
    MoveTo(left + 32, y + 20);  // off the track: the drag still follows along it
    Frame();
    EXPECT_FLOAT_EQ(Value(), 0.25f);
    // Taken after the last drag, so only the release can raise the count.
    const int before = delegateRuns;
    // No frame runs between this move and the release. The value 48/128 = 0.375 can therefore come
    // only from the frame that handles the release.
    MoveTo(left + 48, y);
    Up();
    Frame();
    EXPECT_FLOAT_EQ(Value(), 0.375f);
    EXPECT_GT(delegateRuns, before);
}

TEST_F(GuiSliderTest, ADestroyedSliderLeavesNoCallbackOnItsBackgroundsListener) {
    // A slider whose background lies on an object of its own with a collider.
    Container* barObject = gui.scene.Child(gui.AddPanel()->owner);
    // Turns pixel (70, 15) into a position relative to the screen's centre with y upwards, so that
    // the slider lies where its track will be.
    static_cast<Scene::TransformGroup*>(barObject->GetComponent(0))
        ->SetLocalPosition(70 - kWidth / 2, kHeight / 2 - 15, 0);
    auto* own = static_cast<EGuiSlider*>(barObject->CreateComponent(EngineNames::EGuiSlider));
    Container* track = Object("Track", 70, 15);  // clear of the default slider
    auto* background = Gui::GetComponent<Gui::EGuiWidget>(track);
    own->SetBackground(background);
    own->SetForeground(background);
    // The slider hooks itself onto the background's listener during this frame. Before it there
    // may be no listener to look up.
    Frame();
    Gui::EGuiEventListener* listener = Gui::GetComponent<Gui::EGuiEventListener>(track);
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(static_cast<bool>(listener->onPress));
    // The track is centred on pixel 70, so a quarter at pixel 60 corresponds to a track from 50 to
    // 90.
    MoveTo(60, 15);
    Frame();
    Down();
    Frame();
    EXPECT_FLOAT_EQ(own->GetBarGroup().value.value, 0.25f) << "the background's press moves the slider";
    Up();
    Frame();
    for (int i = 0; i < barObject->GetComponentCount(); ++i) {
        // From the removal on, the slider is destroyed and its pointer serves only for this
        // comparison of addresses.
        if (barObject->GetComponent(i) == own) {
            barObject->RemoveComponentAt(i);
        }
    }
    // The track's object outlives the slider. A callback left here would reach into a destroyed
    // slider at the next press.
    EXPECT_FALSE(static_cast<bool>(listener->onPress));
    EXPECT_FALSE(static_cast<bool>(listener->onDrag));
    // A full press, drag and release on the surviving track. Nothing is compared afterwards:
    // getting through these frames is the check.
    Down();
    Frame();
    MoveTo(80, 15);
    Frame();
    MoveTo(85, 15);
    Frame();
    Up();
    Frame();
}

TEST_F(GuiSliderTest, ANewerSliderRecordFailsBeforeAnyProgressBarDataIsRead) {
    FileIO::MemFile memory;
    FileIO::Archive out(&memory);
    Component::ArchiveFields::WriteU16(out, 2);
    // Saves the progress bar's part alone, behind the version written above. The load has valid
    // data ahead of it and must still stop after two bytes.
    ASSERT_TRUE(slider->EGuiProgressBar::Save(out));
    memory.Rewind();
    FileIO::Archive in(&memory);
    std::unique_ptr<EGuiSlider> loaded(static_cast<EGuiSlider*>(EGuiSlider::Create()));
    EXPECT_FALSE(loaded->Load(in));
    EXPECT_EQ(memory.Tell(), 2);
    EXPECT_NE(std::string(in.GetErrorText().GetText()).find("Sources\\EGuiSlider Line 256"),
              std::string::npos);
}

TEST_F(GuiSliderTest, AStartedSliderSavesEachGroupOnceAndLoadsBack) {
    // The point is a record saved after Start, which the frames in SetUp have already run.
    ASSERT_FALSE(slider->IsStartPending());
    FileIO::MemFile memory;
    FileIO::Archive out(&memory);
    ASSERT_TRUE(slider->Save(out));
    const std::vector<uint8_t> bytes = Bytes(memory);
    // Each group's name stands in the record once, so counting the names shows whether a group was
    // written twice.
    EXPECT_EQ(Occurrences(bytes, "EGuiProgressBar"), 1);
    EXPECT_EQ(Occurrences(bytes, "EGuiSlider"), 1);
    memory.Rewind();
    FileIO::Archive in(&memory);
    std::unique_ptr<EGuiSlider> loaded(static_cast<EGuiSlider*>(EGuiSlider::Create()));
    ASSERT_TRUE(loaded->Load(in));
    // The loaded slider finds the very same widgets, not copies of them, because the originals are
    // still alive in the scene.
    EXPECT_EQ(loaded->GetForeground(), slider->GetForeground());
    EXPECT_EQ(loaded->GetBackground(), slider->GetBackground());
    EXPECT_FLOAT_EQ(loaded->GetBarGroup().value.value, 0.3f);
    // After Start the properties name the widgets' objects: assigning them again keeps the links,
    // though the slider's object holds its track before its fill.
    Gui::EGuiWidget* const foreground = slider->GetForeground();
    Gui::EGuiWidget* const background = slider->GetBackground();
    // Taking the first widget of the named object would yield the track for both links. The two
    // have to differ here, or the checks below could not notice that mix-up.
    ASSERT_NE(foreground, background);
    auto& forward = slider->GetBarGroup().forward;
    // Runs the handlers that follow an assignment, without changing the property's value.
    forward.changed.Invoke(&forward);
    auto& back = slider->GetBarGroup().back;
    back.changed.Invoke(&back);
    EXPECT_EQ(slider->GetForeground(), foreground);
    EXPECT_EQ(slider->GetBackground(), background);
}

namespace {

// Holds a scroll bar with a foreground 100 units wide. No frame runs in these tests, so regions
// and delegate counts come from the calls alone.
class GuiScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        barObject = gui.scene.Child(gui.AddPanel()->owner);
        barObject->CreateComponent(EngineNames::TransformGroup);
        bar = static_cast<EGuiScrollBar*>(barObject->CreateComponent(EngineNames::EGuiScrollBar));
        ASSERT_NE(bar, nullptr);
        fg = gui.AddWidget<Gui::EGuiTexture>(barObject, 100, 20);
        bar->SetForeground(fg);
        Gui::AddDelegate(bar->changeDelegates, [this](Container*) { ++delegateRuns; });
    }
    GuiWidgetTest::GuiWidgetScene gui;
    Container* barObject = nullptr;
    EGuiScrollBar* bar = nullptr;
    Gui::EGuiTexture* fg = nullptr;
    int delegateRuns = 0;
};

}  // namespace

TEST_F(GuiScrollBarTest, TheBarCoversItsSizeAtTheValue) {
    EXPECT_FLOAT_EQ(bar->GetBarSize(), 0.1f);
    bar->SetBarSize(0.25f);
    EXPECT_EQ(delegateRuns, 1);
    struct Case {
        float value;
        Vector4 region;
    } cases[] = {{0.0f, Vector4(0, 0, 0.25f, 1)},
                 {1.0f, Vector4(0.75f, 0, 1, 1)},
                 {0.5f, Vector4(0.375f, 0, 0.625f, 1)}};
    // The bar starts at value × (1 - size) and is one size long. At 0.5 with size 0.25 that is
    // 0.375 to 0.625.
    for (const Case& c : cases) {
        // Writes the property directly, so Refresh has to be called for the region to follow.
        bar->GetBarGroup().value.value = c.value;
        bar->Refresh();
        EXPECT_TRUE(SameDrawingRegion(fg->drawingRegion, c.region))
            << c.value << ": " << fg->drawingRegion.x << " " << fg->drawingRegion.z;
    }
    // Top to bottom, value 0 is at the top. The region's y runs upwards, so the bar covers 0.75 to
    // 1.
    bar->fillDirection = EGuiScrollBar::TopToBottom;
    bar->GetBarGroup().value.value = 0.0f;
    bar->Refresh();
    EXPECT_TRUE(SameDrawingRegion(fg->drawingRegion, Vector4(0, 0.75f, 1, 1)));
}

TEST_F(GuiScrollBarTest, TheStoredSizeAgainRunsNothingAndTheSizeIsClamped) {
    bar->SetBarSize(0.25f);
    const int runs = delegateRuns;
    // A full region serves as a marker: a refresh would shrink it to a quarter, so finding it
    // intact proves that none ran.
    fg->drawingRegion = Vector4(0, 0, 1, 1);
    bar->SetBarSize(0.25f);
    EXPECT_EQ(delegateRuns, runs);
    EXPECT_TRUE(SameDrawingRegion(fg->drawingRegion, Vector4(0, 0, 1, 1)));
    bar->SetBarSize(0.0f);
    EXPECT_FLOAT_EQ(bar->GetBarSize(), 0.01f);
    bar->SetBarSize(3.0f);
    EXPECT_FLOAT_EQ(bar->GetBarSize(), 1.0f);
}

TEST_F(GuiScrollBarTest, ValuesAlongTheTrackAndAFullSizeBarReadsEveryPointAsTheValue) {
    // A bar of half the width can move over the other half only. Its centre runs from 25 % to 75 %
    // of the foreground, and the value is (position - 0.25) / 0.5.
    bar->SetBarSize(0.5f);
    const std::vector<Math3D::Vector3> c = fg->GetLocalCorners();
    const float width = c[2].x - c[0].x;
    // The ends of the track lie half a bar inside the foreground.
    EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(c[0].x + width * 0.25f, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(c[0].x + width * 0.5f, 0, 0)), 0.5f);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(c[0].x + width * 0.75f, 0, 0)), 1.0f);
    // A full-size bar has no room to move, so a point cannot be turned into a value by dividing by
    // the travel. The current value is answered instead, even 50 units beyond the end.
    bar->SetBarSize(1.0f);
    bar->SetValue(0.4f);
    for (float x : {c[0].x, 0.0f, c[2].x, c[2].x + 50.0f}) {
        EXPECT_FLOAT_EQ(bar->LocalToValue(Math3D::Vector3(x, 0, 0)), 0.4f) << x;
    }
}

TEST_F(GuiScrollBarTest, InAnInactiveObjectTheSizeIsStoredAndNothingRuns) {
    barObject->GetInstance().enabled.value = false;
    fg->drawingRegion = Vector4(0, 0, 1, 1);
    // The new size is kept and the changed flag records it, while the delegates and the drawing
    // region are left alone.
    bar->SetBarSize(0.5f);
    EXPECT_FLOAT_EQ(bar->GetBarSize(), 0.5f);
    EXPECT_TRUE(bar->changed);
    EXPECT_EQ(delegateRuns, 0);
    EXPECT_TRUE(SameDrawingRegion(fg->drawingRegion, Vector4(0, 0, 1, 1)));
}
