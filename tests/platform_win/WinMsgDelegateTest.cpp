/*
 * Checks how messages posted to a hidden window are offered to a list of observers before the
 * window's own procedure runs. An observer is a context pointer with a function; its answer
 * decides whether later observers see the message. Observer and WatchedWindow write into one
 * shared list of strings, so a test can compare the order of the calls. Posted messages wait until
 * Drain runs the loop, and the tests that post also drain first to clear what was queued before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinMsgDelegate.h"

using namespace Tovra;
using Utility::CustomWindow;
using Utility::WindowMessageObservers;
using Utility::WinMsgDelegate;
using Win::Message;

namespace {

struct Observer {
    std::string name;
    bool answer = true;
    std::vector<std::string>* calls;

    // A static function has no object of its own, so the Observer arrives as the context
    // registered with it. Numbers are written relative to User: User + 1 seen by "first" becomes
    // "first:1".
    static bool Call(void* context, Message* m) {
        auto* self = static_cast<Observer*>(context);
        self->calls->push_back(self->name + ":" + std::to_string(m->message - Win::Msg::User));
        return self->answer;
    }
};

// The hidden window with its procedure visible to the test.
class WatchedWindow : public CustomWindow {
public:
    WatchedWindow(WindowMessageObservers* o, std::vector<std::string>* calls)
        : CustomWindow(o), calls(calls) {}

protected:
    intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
        // Lower numbers, such as those sent during creation, are left out; they would clutter the
        // list, and the unsigned subtraction would wrap.
        if (m >= Win::Msg::User) {
            calls->push_back("window:" + std::to_string(m - Win::Msg::User));
        }
        // The observers are not run from this call: the expected order puts their entries ahead of
        // the one pushed above.
        return CustomWindow::WindowProc(m, w, l);
    }

private:
    std::vector<std::string>* calls;
};

}  // namespace

TEST(WinMsgDelegateTest, HiddenWindowNamedCustomWindow) {
    WinMsgDelegate d;
    ASSERT_NE(d.GetWindow(), nullptr);
    ASSERT_NE(d.GetHandle(), nullptr);
    EXPECT_STREQ(d.GetWindow()->GetTitle(), "CustomWindow");
    EXPECT_FALSE(d.GetWindow()->IsVisible());
    EXPECT_EQ(d.GetWindow()->GetWindowRect(), (Win::Rect{0, 0, 0, 0}));
    EXPECT_EQ(d.GetObservers().contexts.GetCount(), 0);
    EXPECT_TRUE(d.GetObservers().enabled);
}

TEST(WinMsgDelegateTest, PostedMessageReachesEveryObserverOnceInOrderBeforeTheWindow) {
    WinTest::Drain();
    std::vector<std::string> calls;
    // Declared before the window, which is given a pointer to it, so that it is destroyed after
    // the window.
    WindowMessageObservers observers;
    WatchedWindow window(&observers, &calls);
    Observer first{"first", true, &calls}, second{"second", true, &calls};
    observers.Add(&first, &Observer::Call);
    observers.Add(&second, &Observer::Call);
    Win::PostMessage(window.GetHandle(), Win::Msg::User + 1, 0, 0);
    WinTest::Drain();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:1", "window:1"}));
}

TEST(WinMsgDelegateTest, ObserverAnsweringFalseStopsTheLaterOnes) {
    WinTest::Drain();
    std::vector<std::string> calls;
    WindowMessageObservers observers;
    WatchedWindow window(&observers, &calls);
    // With false from the first observer, "second:2" must be missing from the list.
    Observer first{"first", false, &calls}, second{"second", true, &calls};
    observers.Add(&first, &Observer::Call);
    observers.Add(&second, &Observer::Call);
    Win::PostMessage(window.GetHandle(), Win::Msg::User + 2, 0, 0);
    WinTest::Drain();
    // The window procedure still gets the message.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "window:2"}));
}

TEST(WinMsgDelegateTest, DelegateWithoutObserversPassesMessagesOn) {
    WinTest::Drain();
    std::vector<std::string> calls;
    WindowMessageObservers observers;
    WatchedWindow window(&observers, &calls);
    Win::PostMessage(window.GetHandle(), Win::Msg::User + 3, 0, 0);
    WinTest::Drain();
    EXPECT_EQ(calls, (std::vector<std::string>{"window:3"}));
}

TEST(WinMsgDelegateTest, DelegateObserversSeeTheMessageRecord) {
    WinTest::Drain();
    WinMsgDelegate d;
    struct Record {
        Win::WindowHandle window = nullptr;
        uint32_t message = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
        static bool Call(void* c, Message* m) {
            auto* r = static_cast<Record*>(c);
            *r = Record{m->window, m->message, m->wParam, m->lParam};
            return false;
        }
    } seen;
    d.GetObservers().Add(&seen, &Record::Call);
    // The three numbers differ, so a swapped or lost field shows up in the checks below.
    Win::PostMessage(d.GetHandle(), 6024, 17, 0x00010020);
    WinTest::Drain();
    EXPECT_EQ(seen.window, d.GetHandle());
    EXPECT_EQ(seen.message, 6024u);
    EXPECT_EQ(seen.wParam, 17u);
    EXPECT_EQ(seen.lParam, 0x00010020);
}

TEST(WinMsgDelegateTest, MessagesAfterTheDelegateIsGoneAreDropped) {
    WinTest::Drain();
    Win::WindowHandle handle;
    int calls = 0;
    {
        WinMsgDelegate d;
        d.GetObservers().Add(&calls, [](void* c, Message*) {
            ++*static_cast<int*>(c);
            return true;
        });
        handle = d.GetHandle();
        // The message is still queued when the block ends and the delegate is destroyed. Drain
        // then finds no window for it, so the count stays 0.
        Win::PostMessage(handle, Win::Msg::User, 0, 0);
    }
    WinTest::Drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Win::Window::FromHandle(handle), nullptr);
}
