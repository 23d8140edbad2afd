#pragma once
// The message queue of the UI thread: posted messages, input from the
// display, and timer ticks. Timer ticks come only when nothing else waits and
// are coalesced: however many periods passed, a timer gives one tick.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

// Queues a message for a window; safe from any thread. False for an unknown window.
bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues Msg::Quit with the exit code; GetMessage answers false when it comes.
void PostQuitMessage(int exitCode);

// Takes the next message without waiting: posted messages first, then input,
// then a due timer tick. False when there is none.
bool PeekMessage(Message* message);
// Waits for the next message; false when it is Msg::Quit (its code in wParam).
bool GetMessage(Message* message);
// Waits at most timeoutMs for a message to become available.
bool WaitMessage(int timeoutMs);

// Offers the message to its window's PreTranslateMessage and then to each
// parent's, until one answers true.
bool PreTranslate(Message& message);
// Calls the window procedure of the message's window; 0 when it is gone.
intptr_t DispatchMessage(const Message& message);
// Takes, pre-translates and dispatches every message available now; answers
// how many were handled. A Msg::Quit stays queued for GetMessage.
int PumpPending();

// Starts or replaces timer id of a window; every period a Msg::Timer with the id.
bool SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs);
bool KillTimer(WindowHandle window, uint32_t id);

}  // namespace Win
}  // namespace Tovra
