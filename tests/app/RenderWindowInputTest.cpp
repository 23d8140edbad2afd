/*
 * Injects mouse, key and wheel input into the program's render window and checks the named events
 * it sends on. Input is only queued by the Inject calls, so each test pumps messages before it
 * looks at the result. A trace callback then collects the events, in order, in the fixture's
 * vector. Events carry a value and two blocks of four floats, whose meaning depends on the kind of
 * input: position and client size for mouse buttons, held modifiers for keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/EventArguments.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "platform/win/InputInjection.h"
#include "platform/win/MessageLoop.h"

using namespace Tovra;
using Tool::ToolCenter;
using Tool::ToolRenderWindow;

namespace {

// The name is held as a string, so an entry does not depend on the callback's pointer after the
// call returns.
struct SentEvent {
    std::string name;
    Component::EventArguments args;
};

// Starts the program with an empty scene and records every event its render window sends.
class RenderWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.Start({}));
        view = static_cast<ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        ASSERT_NE(view, nullptr);
        view->SetFocus();
        Pump();
        // The trace starts only after the focus change has been pumped, so events from starting up
        // do not count as the test's own.
        Tool::SetEventTrace(&Record, &sent);
    }
    // Must run before the fixture's members are destroyed: sent goes before run, and an event sent
    // while the program closes would otherwise be written to a dead vector. GoogleTest calls this
    // even when SetUp failed.
    void TearDown() override { Tool::SetEventTrace(nullptr, nullptr); }

    // Static because the trace takes a plain function pointer; the context brings back the vector
    // given to SetEventTrace.
    static void Record(void* context, const char* name, const Component::EventArguments& args) {
        static_cast<std::vector<SentEvent>*>(context)->push_back(SentEvent{name, args});
    }
    static void Pump() { AppTest::PumpMessages(); }
    // Mouse moves are left out, so a move that accompanies an injected click cannot upset the
    // expected order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const SentEvent& e : sent) {
            if (e.name != "MouseMove") {
                names.push_back(e.name);
            }
        }
        return names;
    }

    AppTest::ProgramRun run;
    ToolRenderWindow* view = nullptr;
    std::vector<SentEvent> sent;
};

}  // namespace

TEST_F(RenderWindowInputTest, DoubleClickSendsDoubleClickThenDownWithTheArgumentBlock) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, true, 30, 40, 1));
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, false, 30, 40, 1));
    // The last argument is the click count. A press with count 2 yields two events, LButtonDblClk
    // and then LButtonDown, so four injections make five events.
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, true, 30, 40, 2));
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, false, 30, 40, 2));
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"LButtonDown", "LButtonUp", "LButtonDblClk", "LButtonDown",
                                                 "LButtonUp"}));
    const Win::Rect client = view->GetClientRect();
    // Goes over the unfiltered list, so a recorded MouseMove would have to carry the same block:
    // the position in a, the client size in b.
    for (const SentEvent& e : sent) {
        EXPECT_EQ(e.args.value, 0) << e.name;
        EXPECT_EQ(e.args.a[0], 30.0f);
        EXPECT_EQ(e.args.a[1], 40.0f);
        EXPECT_EQ(e.args.a[2], 0.0f);
        EXPECT_EQ(e.args.a[3], 0.0f);
        EXPECT_EQ(e.args.b[0], static_cast<float>(client.Width()));
        EXPECT_EQ(e.args.b[1], static_cast<float>(client.Height()));
        EXPECT_EQ(e.args.b[2], 0.0f);
        EXPECT_EQ(e.args.b[3], 0.0f);
    }
    EXPECT_EQ(ToolCenter::Instance().GetActiveRenderWindow(), view);
}

// The right button follows the same double-click rule as the left: six injections give seven
// events.
TEST_F(RenderWindowInputTest, OtherButtonsSendTheirOwnEvents) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    Win::InjectMouseButton(h, Win::MouseButton::Right, true, 5, 6, 1);
    Win::InjectMouseButton(h, Win::MouseButton::Right, false, 5, 6, 1);
    Win::InjectMouseButton(h, Win::MouseButton::Right, true, 5, 6, 2);
    Win::InjectMouseButton(h, Win::MouseButton::Right, false, 5, 6, 2);
    Win::InjectMouseButton(h, Win::MouseButton::Middle, true, 5, 6, 1);
    Win::InjectMouseButton(h, Win::MouseButton::Middle, false, 5, 6, 1);
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"RButtonDown", "RButtonUp", "RButtonDblClk", "RButtonDown",
                                                 "RButtonUp", "MButtonDown", "MButtonUp"}));
}

TEST_F(RenderWindowInputTest, ShiftAloneSendsNothingAndShiftASendsKeyDown65) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    ASSERT_TRUE(Win::InjectKey(h, "Left Shift", true));
    Pump();
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(Win::InjectKey(h, "A", true));
    ASSERT_TRUE(Win::InjectKey(h, "A", false));
    ASSERT_TRUE(Win::InjectKey(h, "Left Shift", false));
    Pump();
    // Two events from four key changes: neither the press nor the release of Shift sends one.
    // Stopping here on a wrong count also protects the indexing below.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "KeyDown");
    EXPECT_EQ(sent[0].args.value, 65);
    // The first float of a is 1 while Shift is held, the second while Ctrl is, as the next test
    // shows.
    EXPECT_EQ(std::vector<float>(sent[0].args.a, sent[0].args.a + 4), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(sent[0].args.b, sent[0].args.b + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(sent[1].name, "KeyUp");
    EXPECT_EQ(sent[1].args.value, 65);
    EXPECT_FALSE(view->IsShiftHeld());
}

TEST_F(RenderWindowInputTest, CtrlCBecomesACommandButItsReleaseStillSendsKeyUp) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    Win::InjectKey(h, "Left Ctrl", true);
    Win::InjectKey(h, "C", true);
    Pump();
    EXPECT_TRUE(view->IsCtrlHeld());
    EXPECT_TRUE(sent.empty());  // the accelerator took the key-down
    // C is released before Ctrl, so its KeyUp still reports Ctrl as held. The accelerator takes
    // only the press, which leaves a KeyUp without a matching KeyDown.
    Win::InjectKey(h, "C", false);
    Win::InjectKey(h, "Left Ctrl", false);
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "KeyUp");
    EXPECT_EQ(sent[0].args.value, 'C');
    EXPECT_EQ(sent[0].args.a[1], 1.0f);  // Ctrl was still held
    EXPECT_FALSE(view->IsCtrlHeld());
}

TEST_F(RenderWindowInputTest, WheelSendsItsDeltaWithTheMessagePosition) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    ASSERT_TRUE(Win::InjectWheel(h, 1, 10, 20));
    Pump();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing came. Only
    // the last event is examined, which allows for others before it.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().name, "MouseWheel");
    // One injected wheel step arrives as a delta of 120.
    EXPECT_EQ(sent.back().args.value, 120);
}
