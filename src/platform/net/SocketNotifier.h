#pragma once
// Socket events as window messages: registered sockets are polled without
// waiting once a frame, and each event of interest is posted to the
// registration's window as {socket, message, event | error << 16}.
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Net {

// Event codes in the low 16 bits of the second message parameter.
enum SocketEvent : uint32_t {
    kSocketRead = 0x01,
    kSocketWrite = 0x02,
    kSocketAccept = 0x08,
    kSocketClose = 0x20,
};

inline uint32_t EventOf(intptr_t lParam) {
    return static_cast<uint32_t>(lParam) & 0xFFFFu;
}
inline uint32_t ErrorOf(intptr_t lParam) {
    return (static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu;
}

class SocketNotifier {
public:
    static SocketNotifier& Instance();

    // Registers or replaces the interest of a socket; events 0 forgets it.
    void Select(int socket, Win::WindowHandle window, uint32_t message, uint32_t events);
    void Forget(int socket);
    // Marks the last posted event of the socket as handled, so that the
    // next poll may post again (a level event is posted once until then).
    void Handled(int socket);
    // Polls every registration without waiting and posts its events;
    // answers how many messages were posted.
    int Poll();
    int GetCount() const { return static_cast<int>(entries.size()); }
    bool IsRegistered(int socket) const;

private:
    struct Entry {
        int socket;
        Win::WindowHandle window;
        uint32_t message;
        uint32_t events;
        bool pending;
        bool closed;  // the close event went out once; nothing more comes
    };
    std::vector<Entry> entries;
};

}  // namespace Net
}  // namespace Tovra
