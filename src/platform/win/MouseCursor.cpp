#include "platform/win/MouseCursor.h"

#include <SDL.h>

#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Win {

namespace {

struct CursorStandIn {
    int x = 0;
    int y = 0;
    int counter = 0;
};

CursorStandIn& StandIn() {
    static CursorStandIn state;
    return state;
}

// Only a started video system with a real driver has a cursor of its own.
bool HasSystemCursor() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && !IsHeadless();
}

}  // namespace

bool SetCursorPosition(int x, int y) {
    if (!HasSystemCursor()) {
        StandIn().x = x;
        StandIn().y = y;
        return true;
    }
    return SDL_WarpMouseGlobal(x, y) == 0;
}

void GetCursorPosition(int& x, int& y) {
    if (!HasSystemCursor()) {
        x = StandIn().x;
        y = StandIn().y;
        return;
    }
    SDL_GetGlobalMouseState(&x, &y);
}

int ShowCursor(bool show) {
    // The counter is ours on a display too: SDL only knows shown or hidden.
    int& counter = StandIn().counter;
    counter += show ? 1 : -1;
    if (HasSystemCursor()) {
        SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return counter;
}

void ResetCursorStandIn() {
    StandIn() = CursorStandIn();
}

}  // namespace Win
}  // namespace Tovra
