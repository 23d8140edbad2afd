#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "WinTestSupport.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/TextCanvas.h"
#include "platform/win/Window.h"

using namespace Tovra::Win;
using namespace WinTest;

namespace {

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TEST(MessageLoopTest, TimerTicksAreCoalescedAndComeAfterPostedMessages) {
    Drain();
    std::vector<Seen> log;
    RecordingWindow w(&log);
    ASSERT_TRUE(w.Create(CreateParams{}));
    ASSERT_TRUE(w.SetTimer(100, 1));
    Sleep(30);  // thirty periods pass
    w.PostMessage(Msg::User + 1);
    w.PostMessage(Msg::User + 2);
    log.clear();
    PumpPending();
    EXPECT_EQ(Only(log, {Msg::User + 1, Msg::User + 2, Msg::Timer}),
              (std::vector<uint32_t>{Msg::User + 1, Msg::User + 2, Msg::Timer}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().wParam, 100u);
    // One tick for thirty periods; the next waits a whole period.
    log.clear();
    PumpPending();
    EXPECT_TRUE(Only(log, {Msg::Timer}).size() <= 1u);
    EXPECT_TRUE(w.KillTimer(100));
    Sleep(5);
    log.clear();
    PumpPending();
    EXPECT_TRUE(Only(log, {Msg::Timer}).empty());
    EXPECT_FALSE(w.KillTimer(100));
}

TEST(MessageLoopTest, TimerKeepsTickingWhileTheLoopWaits) {
    Drain();
    std::vector<Seen> log;
    RecordingWindow w(&log);
    ASSERT_TRUE(w.Create(CreateParams{}));
    ASSERT_TRUE(w.SetTimer(100, 1));
    ASSERT_TRUE(w.SetTimer(7, 10000));
    int ticks = 0;
    // Waits for six ticks rather than counting them in a fixed time: a loaded machine may
    // not schedule this thread every millisecond, but the ticks must keep coming.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Message m;
    while (ticks <= 5 && std::chrono::steady_clock::now() < end) {
        if (WaitMessage(10) && PeekMessage(&m)) {
            if (m.message == Msg::Timer) {
                EXPECT_EQ(m.wParam, 100u);
                ++ticks;
            }
        }
    }
    EXPECT_GT(ticks, 5);
    w.Destroy();  // ends its timers
    Sleep(3);
    EXPECT_FALSE(PeekMessage(&m) && m.message == Msg::Timer);
}

TEST(MessageLoopTest, QuitEndsGetMessageWithTheExitCode) {
    Drain();
    std::vector<Seen> log;
    RecordingWindow w(&log);
    ASSERT_TRUE(w.Create(CreateParams{}));
    w.PostMessage(Msg::User);
    PostQuitMessage(3);
    Message m;
    ASSERT_TRUE(GetMessage(&m));
    EXPECT_EQ(m.message, Msg::User);
    // The pump leaves the quit for the loop.
    EXPECT_EQ(PumpPending(), 0);
    EXPECT_FALSE(GetMessage(&m));
    EXPECT_EQ(m.message, Msg::Quit);
    EXPECT_EQ(static_cast<int>(m.wParam), 3);
}

TEST(MessageLoopTest, MessagePostedFromAnotherThreadWakesTheLoop) {
    Drain();
    std::vector<Seen> log;
    RecordingWindow w(&log);
    ASSERT_TRUE(w.Create(CreateParams{}));
    const WindowHandle h = w.GetHandle();
    std::thread poster([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(h, Msg::User + 5, 11, 22);
    });
    const auto start = std::chrono::steady_clock::now();
    Message m;
    ASSERT_TRUE(GetMessage(&m));
    poster.join();
    EXPECT_EQ(m.message, Msg::User + 5);
    EXPECT_EQ(m.wParam, 11u);
    EXPECT_EQ(m.lParam, 22);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(MessageLoopTest, PreTranslationGoesFromTheWindowToItsParents) {
    Drain();
    std::vector<Seen> log;
    std::vector<std::string> offered;
    RecordingWindow parent(&log, "parent");
    RecordingWindow child(&log, "child");
    CreateParams p;
    p.rect = Rect{0, 0, 100, 100};
    ASSERT_TRUE(parent.Create(p));
    CreateParams c;
    c.style = Style::Child | Style::Visible;
    c.parent = parent.GetHandle();
    ASSERT_TRUE(child.Create(c));
    child.onPreTranslate = [&](Message&) {
        offered.push_back("child");
        return false;
    };
    parent.onPreTranslate = [&](Message& m) {
        offered.push_back("parent");
        return m.message == Msg::User + 1;  // the parent keeps this one
    };
    log.clear();
    child.PostMessage(Msg::User);
    child.PostMessage(Msg::User + 1);
    Drain();
    EXPECT_EQ(offered, (std::vector<std::string>{"child", "parent", "child", "parent"}));
    ASSERT_EQ(Only(log, {Msg::User, Msg::User + 1}), (std::vector<uint32_t>{Msg::User}));
    EXPECT_EQ(log[0].who, "child");
}

// SIGTERM and SIGINT must end the program as they end any other: the event layer must not
// turn them into a quit event that nothing handles.
TEST(MessageLoopTest, StopSignalsKeepTheirDefaultActionOnceEventsRun) {
    std::vector<Seen> log;
    RecordingWindow w(&log);
    ASSERT_TRUE(w.Create(CreateParams{}));
    PumpPending();
    for (int stop : {SIGTERM, SIGINT}) {
        struct sigaction current;
        ASSERT_EQ(sigaction(stop, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << "signal " << stop;
    }
}

// A paint asked for comes once, before the next message is taken or the window's pixels are
// read; a window gone by then gets none, and a paint that asks again waits for the next turn.
TEST(MessageLoopTest, AnAskedForPaintComesOnceBeforeTheNextMessageOrAPixelRead) {
    Drain();
    std::vector<Seen> log;
    RecordingWindow w(&log);
    ASSERT_TRUE(w.Create(CreateParams{}));
    Drain();
    log.clear();

    w.InvalidatePaint();
    w.InvalidatePaint();
    w.PostMessage(Msg::User + 1);
    w.InvalidatePaint();
    PumpPending();
    EXPECT_EQ(Only(log, {Msg::Paint, Msg::User + 1}), (std::vector<uint32_t>{Msg::Paint, Msg::User + 1}));
    log.clear();
    PumpPending();
    EXPECT_TRUE(Only(log, {Msg::Paint}).empty());

    w.InvalidatePaint();
    Rgb pixel;
    ReadWindowPixel(w.GetHandle(), 0, 0, &pixel);
    EXPECT_EQ(Only(log, {Msg::Paint}).size(), 1u);
    log.clear();
    PumpPending();
    EXPECT_TRUE(Only(log, {Msg::Paint}).empty());

    std::vector<Seen> goneLog;
    {
        RecordingWindow gone(&goneLog, "gone");
        ASSERT_TRUE(gone.Create(CreateParams{}));
        gone.InvalidatePaint();
        w.InvalidatePaint();
        goneLog.clear();
    }
    PumpPending();
    EXPECT_EQ(Only(log, {Msg::Paint}).size(), 1u);
    EXPECT_TRUE(Only(goneLog, {Msg::Paint}).empty());

    log.clear();
    w.onMessage = [&](uint32_t m, uintptr_t wp, intptr_t lp) {
        if (m == Msg::Paint) {
            w.InvalidatePaint();
            return intptr_t(0);
        }
        return w.DefaultProc(m, wp, lp);
    };
    w.InvalidatePaint();
    PumpPending();
    EXPECT_EQ(Only(log, {Msg::Paint}).size(), 1u);
    PumpPending();
    EXPECT_EQ(Only(log, {Msg::Paint}).size(), 2u);
    w.onMessage = nullptr;
    PumpPending();
}
