// The pointer processing driven as the program drives it (pointer position, button down and up,
// frames): event sequences of clicks, drags and double clicks, hover and selection, touch ids,
// the resting ray-cast interval, cameras taking turns, and handlers that remove objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiPointerEvents.h"
#include "Sources/GuiPointerTestSupport.h"
#include "Sources/GuiRaycast.h"
#include "Sources/GuiSpace.h"

using namespace Tovra;
using namespace GuiPointerTest;
using Component::Container;
using Gui::EGuiCamera;
using Strings = std::vector<std::string>;

namespace {

// A and B side by side: A covers pixels 50..90, B 90..130 (y 30..70).
constexpr int kAx = 70, kBx = 110, kY = 50;

class GuiPointerInputTest : public ::testing::Test, public PointerScene {
protected:
    void SetUp() override {
        camera = AddCamera();
        a = Object("A", kAx, kY);
        b = Object("B", kBx, kY);
        MoveTo(kAx, kY);
        Frame();
        Frame();
        log.clear();
    }
    // Entries of the log that contain the text.
    Strings Only(const std::string& text) {
        Strings kept;
        std::copy_if(log.begin(), log.end(), std::back_inserter(kept),
                     [&](const std::string& s) { return s.find(text) != std::string::npos; });
        return kept;
    }
    EGuiCamera* camera = nullptr;
    Container* a = nullptr;
    Container* b = nullptr;
};

// One step of a pointer script.
struct Step {
    enum Kind { Move, Down, Up, Frame } kind;
    int x = 0, y = 0;
};
Step MoveBy(int dx, int dy = 0) {
    return {Step::Move, dx, dy};
}
const Step kDown{Step::Down}, kUp{Step::Up}, kFrame{Step::Frame};

}  // namespace

TEST_F(GuiPointerInputTest, OnePixelIsOneWorldUnitAndTheFirstHoverIsA) {
    const Math3D::Vector3 ndc = Gui::WorldToNdc(camera->GetSceneCamera(), Math3D::Vector3(-30, 0, 0));
    EXPECT_FLOAT_EQ((ndc.x + 1.0f) * 0.5f * kWidth, kAx);
    EXPECT_EQ(Gui::EventState().hoveredObject, a);
    EXPECT_EQ(Gui::MouseRecord(0).currentObject, a);
}

TEST_F(GuiPointerInputTest, EventSequences) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Strings expected;
    } cases[] = {
        {"press and release in one frame: press now, release next frame",
         {kDown, kUp, kFrame, kFrame},
         {"A:OnPress(true)", "A:OnSelect(true)", "|", "A:OnPress(false)", "A:OnHover(true)", "A:OnClick",
          "|"}},
        {"moved 4 pixels: a click, no drag",
         {kDown, kFrame, MoveBy(4), kFrame, kUp, kFrame},
         {"A:OnPress(true)", "A:OnSelect(true)", "|", "|", "A:OnPress(false)", "A:OnHover(true)", "A:OnClick",
          "|"}},
        {"moved 5 pixels: a drag that still clicks",
         {kDown, kFrame, MoveBy(5), kFrame, kUp, kFrame},
         {"A:OnPress(true)", "A:OnSelect(true)", "|", "A:OnDragStart", "A:OnDragOver(A)", "A:OnDrag(5,0)",
          "|", "A:OnDragOut(A)", "A:OnDragEnd", "A:OnPress(false)", "A:OnHover(true)", "A:OnClick", "|"}},
        {"moved 11 pixels in all: no click",
         {kDown, kFrame, MoveBy(5), kFrame, MoveBy(6), kFrame, kUp, kFrame},
         {"A:OnPress(true)", "A:OnSelect(true)", "|", "A:OnDragStart", "A:OnDragOver(A)", "A:OnDrag(5,0)",
          "|", "A:OnDrag(6,0)", "|", "A:OnDragOut(A)", "A:OnDragEnd", "A:OnPress(false)", "A:OnHover(true)",
          "|"}},
        {"moved back within 10 pixels of the press: a click",
         {kDown, kFrame, MoveBy(8), kFrame, MoveBy(-6), kFrame, kUp, kFrame},
         {"A:OnPress(true)", "A:OnSelect(true)", "|", "A:OnDragStart", "A:OnDragOver(A)", "A:OnDrag(8,0)",
          "|", "A:OnDrag(-6,0)", "|", "A:OnDragOut(A)", "A:OnDragEnd", "A:OnPress(false)", "A:OnHover(true)",
          "A:OnClick", "|"}},
        {"slid 3 pixels onto the neighbour and released there: a drop, no click",
         {MoveBy(18), kFrame, kDown, kFrame, MoveBy(3), kFrame, kUp, kFrame},
         {"|", "A:OnPress(true)", "A:OnSelect(true)", "|", "A:OnDragStart", "A:OnDragOver(A)",
          "A:OnDragOut(A)", "B:OnDragOver(A)", "A:OnDrag(3,0)", "|", "B:OnDragOut(A)", "A:OnDragEnd",
          "A:OnPress(false)", "A:OnHover(false)", "B:OnHover(true)", "B:OnDrop(A)", "|"}},
        {"a longer drag released over the neighbour ends the same way",
         {kDown, kFrame, MoveBy(30), kFrame, MoveBy(5), kFrame, kUp, kFrame},
         {"A:OnPress(true)", "A:OnSelect(true)", "|", "A:OnDragStart", "A:OnDragOver(A)", "A:OnDragOut(A)",
          "B:OnDragOver(A)", "A:OnDrag(30,0)", "|", "A:OnDrag(5,0)", "|", "B:OnDragOut(A)", "A:OnDragEnd",
          "A:OnPress(false)", "A:OnHover(false)", "B:OnHover(true)", "B:OnDrop(A)", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over A with no button down, nothing selected and no recent click.
        MoveTo(kAx, kY);
        Frame(400);
        Frame();
        Gui::EventState().selectedObject = nullptr;
        log.clear();
        int x = kAx, y = kY;
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::Move:
                    x += step.x;
                    y += step.y;
                    MoveTo(x, y);
                    break;
                case Step::Down:
                    Down();
                    break;
                case Step::Up:
                    Up();
                    break;
                case Step::Frame:
                    Frame();
                    log.push_back("|");
                    break;
            }
        }
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(GuiPointerInputTest, DoubleClicksFollowThePreviousClickOfTheSameButton) {
    // The GUI clock is below 0.35 s: the first click is a click alone.
    ASSERT_LT(Now(), 0.1);
    Click();
    EXPECT_EQ(Only("Click"), (Strings{"A:OnClick"}));
    log.clear();
    Click();
    EXPECT_EQ(Only("Click"), (Strings{"A:OnClick", "A:OnDoubleClick"}));
    log.clear();
    Click();
    EXPECT_EQ(Only("Click"), (Strings{"A:OnClick", "A:OnDoubleClick"}));
    log.clear();
    // Each button keeps its own click time: the right button's first click is single.
    Click(1);
    EXPECT_EQ(Only("Click"), (Strings{"A:OnClick"}));
    log.clear();
    Frame(400);
    Click();
    EXPECT_EQ(Only("Click"), (Strings{"A:OnClick"}));
}

TEST_F(GuiPointerInputTest, ADragThatRestoresTheClickModeCannotBringBackACancelledClick) {
    // As a dragged scroll view does: every drag step allows the click again.
    hook = [](const std::string& event) {
        if (event.find("OnDrag(") != std::string::npos) {
            Gui::EventState().currentTouch->clickMode = 2;
        }
    };
    Down();
    Frame();
    MoveTo(kAx + 11, kY);  // beyond the click threshold: cancelled at the end of this step
    Frame();
    EXPECT_EQ(Gui::MouseRecord(0).clickMode, 0);
    MoveTo(kAx, kY);  // back where it was pressed
    Frame();
    EXPECT_EQ(Gui::MouseRecord(0).clickMode, 0);
    Up();
    Frame();
    EXPECT_TRUE(Only("OnClick").empty());
    EXPECT_EQ(Only("OnDragEnd"), (Strings{"A:OnDragEnd"}));
}

TEST_F(GuiPointerInputTest, HoverStaysWhileTheLeftButtonIsDownAndFollowsAfterTheRelease) {
    Down();
    Frame();
    MoveTo(kBx, kY);
    Frame();
    Frame();
    EXPECT_EQ(Gui::EventState().hoveredObject, a);
    // While dragging, the hovered query answers the object under the pointer.
    EXPECT_TRUE(Only("OnHover").empty());
    Up();
    Frame();
    EXPECT_EQ(Gui::EventState().hoveredObject, b);
    EXPECT_EQ(Only("OnHover"), (Strings{"A:OnHover(false)", "B:OnHover(true)"}));
    // Resting over B afterwards changes nothing.
    log.clear();
    Frame(50);
    EXPECT_TRUE(Only("OnHover").empty());
}

TEST_F(GuiPointerInputTest, AHeldRightOrMiddleButtonDoesNotStopHovering) {
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        MoveTo(kAx, kY);
        Frame();
        Frame();
        ASSERT_EQ(Gui::EventState().hoveredObject, a);
        log.clear();
        Down(button);
        Frame();
        MoveTo(kBx, kY);
        Frame();
        EXPECT_EQ(Gui::EventState().hoveredObject, b);
        EXPECT_EQ(Only("OnHover"), (Strings{"A:OnHover(false)", "B:OnHover(true)"}));
        Up(button);
        Frame();
        Frame();
    }
}

TEST_F(GuiPointerInputTest, PressingEmptySpaceSelectsTheFallThroughObject) {
    Click();
    ASSERT_EQ(Gui::EventState().selectedObject, a);
    Container* fallThrough = Gui::EventState().fallThroughObject;
    ASSERT_NE(fallThrough, nullptr);
    log.clear();
    MoveTo(20, 90);  // nothing there
    Frame();
    Down();
    Frame();
    EXPECT_EQ(Gui::MouseRecord(0).pressedObject, fallThrough);
    EXPECT_EQ(Gui::EventState().selectedObject, fallThrough);
    EXPECT_EQ(Only("OnSelect"), (Strings{"A:OnSelect(false)"}));
    Up();
    Frame();
}

TEST_F(GuiPointerInputTest, TouchIdNamesTheButtonInsideItsEventsAndIsIdleAfterTheScrollStep) {
    auto* recorder = Gui::GetComponent<Recorder>(a);
    for (int button = 0; button < 3; ++button) {
        recorder->touchIds.clear();
        Click(button);
        ASSERT_FALSE(recorder->touchIds.empty());
        for (int id : recorder->touchIds) {
            EXPECT_EQ(id, -1 - button) << button;
        }
        // A is hovered, so the scroll step ran and the id is idle again.
        EXPECT_EQ(Gui::EventState().currentTouchId, -100);
    }
    // Nothing sets the wheel delta: no scroll event.
    EXPECT_TRUE(Only("OnScroll").empty());
}

TEST_F(GuiPointerInputTest, RestingPointerIsCastAtMostEveryTwentyMilliseconds) {
    // 6 ms frames: at rest one cast per 4 frames (24 ms).
    Frame(100);  // a cast now
    uint64_t before = Gui::RaycastCount();
    for (int i = 0; i < 12; ++i) {
        Frame(6);
    }
    EXPECT_EQ(Gui::RaycastCount() - before, 3u);
    // A moving pointer is cast on every tick.
    before = Gui::RaycastCount();
    for (int i = 0; i < 12; ++i) {
        MoveTo(kAx + (i + 1) % 2, kY);
        Frame(6);
    }
    EXPECT_EQ(Gui::RaycastCount() - before, 12u);
    // So is a held button, resting.
    Down(2);
    before = Gui::RaycastCount();
    for (int i = 0; i < 12; ++i) {
        Frame(6);
    }
    EXPECT_EQ(Gui::RaycastCount() - before, 12u);
    Up(2);
    Frame();
}

TEST_F(GuiPointerInputTest, ASecondCameraAwakenedDuringAPressKeepsIt) {
    Down();
    Frame();
    AddCamera();
    Up();
    Frame();
    EXPECT_EQ(Only("OnPress(false)"), (Strings{"A:OnPress(false)"}));
    EXPECT_EQ(Only("OnClick"), (Strings{"A:OnClick"}));
    EXPECT_EQ(Gui::MouseRecord(0).pressedObject, nullptr);
}

TEST_F(GuiPointerInputTest, EventsGoToEveryGuiObjectOfTheContainerInComponentOrder) {
    // A second recorder on A, disabled: it is called too, after the first.
    auto* second = new Recorder("A2", &log, &hook);
    a->AddComponent(second);
    second->SetEnabled(false);
    log.clear();
    const std::vector<Gui::GuiEventId> ids = {
        Gui::GuiEventId::OnClick,
        Gui::GuiEventId::OnDoubleClick,
        Gui::GuiEventId::OnDragStart,
        Gui::GuiEventId::OnDragEnd,
    };
    for (Gui::GuiEventId id : ids) {
        Gui::NotifyGuiObjects(a, Gui::GuiEvent::Plain(id));
    }
    Gui::NotifyGuiObjects(a, Gui::GuiEvent::Flag(Gui::GuiEventId::OnPress, true));
    Gui::NotifyGuiObjects(a, Gui::GuiEvent::Object(Gui::GuiEventId::OnDrop, b));
    Gui::NotifyGuiObjects(nullptr, Gui::GuiEvent::Plain(Gui::GuiEventId::OnClick));
    // Nothing reaches a child container.
    Container* child = gui.scene.Child(a);
    child->AddComponent(new Recorder("child", &log, &hook));
    Gui::NotifyGuiObjects(a, Gui::GuiEvent::Plain(Gui::GuiEventId::OnClick));
    EXPECT_EQ(log, (Strings{"A:OnClick", "A2:OnClick", "A:OnDoubleClick", "A2:OnDoubleClick", "A:OnDragStart",
                            "A2:OnDragStart", "A:OnDragEnd", "A2:OnDragEnd", "A:OnPress(true)",
                            "A2:OnPress(true)", "A:OnDrop(B)", "A2:OnDrop(B)", "A:OnClick", "A2:OnClick"}));
    EXPECT_STREQ(Gui::GuiEventName(Gui::GuiEventId::OnDragOver), "OnDragOver");
}

TEST_F(GuiPointerInputTest, AHandlerRemovingTheObjectsItIsToldAboutStopsTheRest) {
    // The first recorder removes its own container: the second, later in it, hears nothing.
    a->AddComponent(new Recorder("A2", &log, &hook));
    hook = [this](const std::string& event) {
        if (event == "A:OnClick") {
            a->GetParentContainer()->RemoveChildAt(a->GetParentContainer()->IndexOfChild(a));
        }
    };
    Click();
    EXPECT_TRUE(Only("A2:OnClick").empty());
    EXPECT_EQ(Only("A:OnClick"), (Strings{"A:OnClick"}));
    EXPECT_EQ(Gui::EventState().selectedObject, nullptr);
    EXPECT_EQ(Gui::EventState().hoveredObject, nullptr);
    hook = nullptr;
    log.clear();
    MoveTo(kBx, kY);
    Frame();
    Click();
    EXPECT_EQ(Only("OnClick"), (Strings{"B:OnClick"}));
}

// Under AddressSanitizer this reads no freed memory: a script-like handler removes, during a
// drag, the hovered, pressed and selected object and the container of the camera that runs the
// processing (and of the event camera); a second camera takes over for the frames after.
TEST_F(GuiPointerInputTest, RemovingObjectsAndTheCameraDuringADragReadsNothingFreed) {
    EGuiCamera* spare = AddCamera();
    Container* cameraHolder = camera->owner;
    hook = [&](const std::string& event) {
        if (event != "B:OnDragOver(A)") {
            return;
        }
        for (Container* gone : {a, cameraHolder}) {
            Container* parent = gone->GetParentContainer();
            parent->RemoveChildAt(parent->IndexOfChild(gone));
        }
    };
    Down();
    Frame();
    ASSERT_EQ(Gui::EventState().selectedObject, a);
    ASSERT_EQ(Gui::EventState().hoveredObject, a);
    MoveTo(kBx, kY);
    Frame();
    EXPECT_EQ(EGuiCamera::FirstActive(), spare);
    EXPECT_EQ(Gui::EventState().selectedObject, nullptr);
    EXPECT_EQ(Gui::MouseRecord(0).pressedObject, nullptr);
    hook = nullptr;
    // Further input: the release of that press, then a click on B through the spare camera.
    MoveTo(kBx + 3, kY);
    Frame();
    EXPECT_EQ(Gui::EventState().eventCamera, spare->GetSceneCamera());
    Up();
    Frame();
    log.clear();
    Click();
    EXPECT_EQ(Only("OnClick"), (Strings{"B:OnClick"}));
}

namespace {

// A GUI camera that logs around its own per-frame steps.
class LoggingCamera : public EGuiCamera {
public:
    LoggingCamera(std::string cameraName, std::vector<std::string>* sharedLog)
        : label(std::move(cameraName)), log(sharedLog) {}
    void GuiUpdate() override {
        EGuiCamera::GuiUpdate();
        log->push_back(label + " updated");
    }
    std::string label;
    std::vector<std::string>* log;
};

class GuiPointerCamerasTest : public ::testing::Test, public PointerScene {};

}  // namespace

TEST_F(GuiPointerCamerasTest, TheFirstEnabledCameraProcessesInItsOwnStep) {
    auto* first = static_cast<LoggingCamera*>(AddCamera(new LoggingCamera("first", &log)));
    auto* second = static_cast<LoggingCamera*>(AddCamera(new LoggingCamera("second", &log)));
    first->GetGroup().processEventsIn.value = Gui::ProcessInLateUpdate;
    Object("A", kAx, kY);
    MoveTo(kAx, kY);
    Frame();
    // The hover arrives in the first camera's LateUpdate: after its Update step.
    const auto updated = std::find(log.begin(), log.end(), "first updated");
    const auto hover = std::find(log.begin(), log.end(), "A:OnHover(true)");
    ASSERT_NE(hover, log.end());
    EXPECT_EQ(hover - updated, 1);
    // Disabled, it hands the processing to the second, which delivers in its Update.
    first->SetEnabled(false);
    log.clear();
    Click();
    const auto press = std::find(log.begin(), log.end(), "A:OnPress(true)");
    const auto secondUpdated = std::find(log.begin(), log.end(), "second updated");
    ASSERT_NE(press, log.end());
    EXPECT_LT(press, secondUpdated);
    EXPECT_EQ(EGuiCamera::FirstActive(), second);
}

TEST_F(GuiPointerCamerasTest, NoCameraOnAnActiveContainerMeansNoEvents) {
    EGuiCamera* camera = AddCamera();
    Object("A", kAx, kY);
    camera->owner->GetInstance().enabled.value = false;
    MoveTo(kAx, kY);
    Frame();
    Click();
    EXPECT_TRUE(log.empty());
    camera->owner->GetInstance().enabled.value = true;
    Frame();
    EXPECT_EQ(log, (Strings{"A:OnHover(true)"}));
}
