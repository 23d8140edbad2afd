/*
 * Merges three sources into one stream of messages: the posted queue, the input queue filled from
 * SDL events, and the timer list. Take fixes their order, and PeekMessage, GetMessage and
 * PumpPending are built on it. The posted queue and the paint requests are shared between threads
 * under postedMutex, while input and timers are used without a lock and belong to the UI thread.
 * Posting ends with Wake, so that a WaitMessage sleeping inside SDL looks at the queues again.
 */
#include "platform/win/MessageLoop.h"

#include <algorithm>

#include "platform/win/Window.h"
#include "platform/win/WindowState.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Win {

using namespace Detail;

namespace {

// Pushes an SDL event whose only use is to end SDL_WaitEventTimeout early. Without it a posted
// message could sit until the wait in WaitMessage ran out.
void Wake() {
    State& s = GetState();
    if (s.eventsReady) {
        SDL_Event wake{};
        wake.type = s.wakeEvent;
        SDL_PushEvent(&wake);
    }
}

// With removeQuit false a Msg::Quit at the front stays there and holds back what was posted after
// it; messages posted before it still come out first.
bool TakePosted(Message* message, bool removeQuit) {
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.postedMutex);
    if (s.posted.empty()) {
        return false;
    }
    if (!removeQuit && s.posted.front().message == Msg::Quit) {
        return false;
    }
    *message = s.posted.front();
    s.posted.pop_front();
    return true;
}

// TakePosted answers false both for an empty queue and for a held Quit; this tells the two apart,
// so that Take stops at a Quit instead of going on to input and timers.
bool PostedQuitWaits() {
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.postedMutex);
    return !s.posted.empty() && s.posted.front().message == Msg::Quit;
}

// Moves the display's pending events into the input queue.
void DrainDisplay() {
    State& s = GetState();
    if (!s.eventsReady) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        TranslateEvent(event);
    }
}

// Picks the timer that has been due longest, so one with a short period cannot starve the others.
bool TakeTimer(Message* message) {
    State& s = GetState();
    const Clock::time_point now = Clock::now();
    TimerEntry* best = nullptr;
    for (TimerEntry& t : s.timers) {
        if (t.due <= now && (!best || t.due < best->due)) {
            best = &t;
        }
    }
    if (!best) {
        return false;
    }
    *message = Message{};
    message->window = best->window;
    message->message = Msg::Timer;
    message->wParam = best->id;
    Stamp(*message);
    // Counted from now, not from the missed due time, which is what merges late ticks: with a
    // period of 10 due at 100 but taken at 135, the next is due at 145 and the ticks between are
    // dropped.
    best->due = now + std::chrono::milliseconds(best->period);
    return true;
}

bool Take(Message* message, bool removeQuit) {
    // What a window asked to paint is shown before whatever the next message does (a frame).
    PaintInvalidated();
    if (TakePosted(message, removeQuit)) {
        return true;
    }
    if (PostedQuitWaits()) {
        return false;
    }
    State& s = GetState();
    if (s.input.empty()) {
        DrainDisplay();
        // Posted messages outrank input, and one may have arrived during the drain, so they get a
        // second look.
        if (TakePosted(message, removeQuit)) {
            return true;
        }
    }
    if (!s.input.empty()) {
        *message = s.input.front();
        s.input.pop_front();
        NoteTakenInput(*message);
        return true;
    }
    return TakeTimer(message);
}

// Gives -1 without timers and 0 when one is due, so callers must test the sign before using the
// result as a wait.
int MillisecondsToNextTimer() {
    State& s = GetState();
    if (s.timers.empty()) {
        return -1;
    }
    Clock::time_point next = s.timers.front().due;
    for (const TimerEntry& t : s.timers) {
        next = std::min(next, t.due);
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return wait < 0 ? 0 : static_cast<int>(wait);
}

bool Available() {
    State& s = GetState();
    {
        std::lock_guard<std::mutex> lock(s.postedMutex);
        if (!s.posted.empty()) {
            return true;
        }
    }
    return !s.input.empty() || MillisecondsToNextTimer() == 0;
}

}  // namespace

namespace Detail {

// Drops the window's timers whatever their ids; any left behind would go on making ticks for a
// handle DispatchMessage cannot find.
void RemoveTimers(WindowHandle window) {
    State& s = GetState();
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [window](const TimerEntry& t) { return t.window == window; }),
                   s.timers.end());
}

void PaintInvalidated() {
    State& s = GetState();
    // A paint that asks again waits for the next turn.
    std::vector<WindowHandle> requests;
    {
        std::lock_guard<std::mutex> lock(s.postedMutex);
        if (s.paintRequests.empty()) {
            return;
        }
        // The list is swapped out so that the paints run without the lock: a handler that posts a
        // message takes the same mutex, which is not recursive.
        requests.swap(s.paintRequests);
    }
    for (WindowHandle handle : requests) {
        // Looked up one by one, since an earlier paint may have destroyed a later window.
        if (Window* window = Window::FromHandle(handle)) {
            window->SendMessage(Msg::Paint);
        }
    }
}

}  // namespace Detail

bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    State& s = GetState();
    Message m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    {
        std::lock_guard<std::mutex> lock(s.postedMutex);
        // The window table belongs to the UI thread; a handle is checked again when dispatched.
        if (!window) {
            return false;
        }
        s.posted.push_back(m);
    }
    Wake();
    return true;
}

void PostQuitMessage(int exitCode) {
    State& s = GetState();
    Message m;
    m.message = Msg::Quit;
    // Widened through the signed type first, so a negative exit code survives the cast back from
    // wParam.
    m.wParam = static_cast<uintptr_t>(static_cast<intptr_t>(exitCode));
    m.time = GetTickCount();
    {
        std::lock_guard<std::mutex> lock(s.postedMutex);
        s.posted.push_back(m);
    }
    Wake();
}

bool PeekMessage(Message* message) {
    EnsureEvents();
    return Take(message, true);
}

// A negative timeout waits without end. Queues are checked before the clock, so a timeout of 0
// still reports what is already there.
bool WaitMessage(int timeoutMs) {
    EnsureEvents();
    State& s = GetState();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        DrainDisplay();
        if (Available()) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (timeoutMs >= 0 && left <= 0) {
            return false;
        }
        // The sleep ends at the nearest of deadline and timer: with 250 ms left and a timer due in
        // 40, it is 40. An endless wait sleeps in slices of at most 100 ms.
        int wait = timeoutMs < 0 ? 100 : static_cast<int>(left);
        const int timer = MillisecondsToNextTimer();
        if (timer >= 0) {
            wait = std::min(wait, timer);
        }
        SDL_Event event;
        if (s.eventsReady && SDL_WaitEventTimeout(&event, std::max(wait, 1))) {
            // The wait has removed this event from SDL's queue, so it must be translated here or
            // it is lost.
            TranslateEvent(event);
        }
    }
}

bool GetMessage(Message* message) {
    EnsureEvents();
    for (;;) {
        if (Take(message, true)) {
            // Quit is taken off the queue too, and the message is filled in before false is
            // returned.
            return message->message != Msg::Quit;
        }
        WaitMessage(-1);
    }
}

bool PreTranslate(Message& message) {
    for (Window* w = Window::FromHandle(message.window); w;) {
        WindowHandle h = w->GetHandle();
        if (w->PreTranslateMessage(message)) {
            return true;
        }
        // The window may be gone after its own pre-translation.
        w = Window::FromHandle(h);
        // Only child windows pass the message upwards; the climb ends at the first window without
        // the Child style, even if it has a parent.
        w = (w && (w->GetStyle() & Style::Child)) ? w->GetParent() : nullptr;
    }
    return false;
}

intptr_t DispatchMessage(const Message& message) {
    Window* w = Window::FromHandle(message.window);
    return w ? w->SendMessage(message.message, message.wParam, message.lParam) : 0;
}

int PumpPending() {
    EnsureEvents();
    int handled = 0;
    Message m;
    while (Take(&m, false)) {
        if (!PreTranslate(m)) {
            DispatchMessage(m);
        }
        // Messages consumed by PreTranslate count as handled too.
        ++handled;
        // A tick that takes longer than its period would otherwise keep the pump here.
        if (m.message == Msg::Timer) {
            break;
        }
    }
    return handled;
}

bool SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
    if (!Window::FromHandle(window)) {
        return false;
    }
    EnsureEvents();
    State& s = GetState();
    // At least 1 ms, as a period of 0 would leave the timer due again the moment its tick was
    // taken.
    const uint32_t period = std::max<uint32_t>(periodMs, 1);
    // Window and id together name a timer. Setting it again restarts its countdown instead of
    // adding a second entry.
    for (TimerEntry& t : s.timers) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.due = Clock::now() + std::chrono::milliseconds(period);
            return true;
        }
    }
    TimerEntry t;
    t.window = window;
    t.id = id;
    t.period = period;
    t.due = Clock::now() + std::chrono::milliseconds(period);
    s.timers.push_back(t);
    return true;
}

// Ticks are made in TakeTimer and not queued ahead, so removing the entry is enough to stop them.
// False means there was no such timer.
bool KillTimer(WindowHandle window, uint32_t id) {
    State& s = GetState();
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const TimerEntry& t) { return t.window == window && t.id == id; });
    if (it == s.timers.end()) {
        return false;
    }
    s.timers.erase(it);
    return true;
}

}  // namespace Win
}  // namespace Tovra
