/*
 * Turns socket readiness into window messages. Select keeps one entry per socket, and Poll checks
 * them all without blocking and posts at most one message per socket. An entry then stays silent
 * until Handled clears its pending mark, so a condition that persists does not flood the queue.
 * After a close has been posted, only a new Select makes the socket report again.
 */
#include "platform/net/SocketNotifier.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/win/MessageLoop.h"

namespace Tovra {
namespace Net {

SocketNotifier& SocketNotifier::Instance() {
    static SocketNotifier notifier;
    return notifier;
}

void SocketNotifier::Select(int socket, Win::WindowHandle window, uint32_t message, uint32_t events) {
    if (events == 0) {
        Forget(socket);
        return;
    }
    for (Entry& e : entries) {
        if (e.socket == socket) {
            // Replacing the whole entry also clears pending and closed, so a reused socket number
            // starts afresh.
            e = Entry{socket, window, message, events, false, false};
            return;
        }
    }
    entries.push_back(Entry{socket, window, message, events, false, false});
}

void SocketNotifier::Forget(int socket) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].socket == socket) {
            entries.erase(entries.begin() + static_cast<long>(i));
            return;
        }
    }
}

void SocketNotifier::Handled(int socket) {
    for (Entry& e : entries) {
        if (e.socket == socket)
            e.pending = false;
    }
}

bool SocketNotifier::IsRegistered(int socket) const {
    for (const Entry& e : entries) {
        if (e.socket == socket)
            return true;
    }
    return false;
}

int SocketNotifier::Poll() {
    if (entries.empty())
        return 0;
    std::vector<pollfd> fds(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        short want = 0;
        // A close by the other side shows up as readable, so interest in closing needs POLLIN too.
        if (entries[i].events & (kSocketRead | kSocketAccept | kSocketClose))
            want |= POLLIN;
        if (entries[i].events & kSocketWrite)
            want |= POLLOUT;
        fds[i] = pollfd{entries[i].socket, want, 0};
    }
    if (::poll(fds.data(), fds.size(), 0) <= 0)
        return 0;
    // Posting may not change the list, but copy what is needed first anyway.
    int posted = 0;
    for (size_t i = 0; i < fds.size() && i < entries.size(); ++i) {
        Entry& e = entries[i];
        const short got = fds[i].revents;
        if (got == 0 || e.pending || e.closed)
            continue;
        uint32_t event = 0;
        uint32_t error = 0;
        // A listening socket is handled first, since the recv probe below works only on connected
        // ones.
        if (e.events & kSocketAccept) {
            if (got & POLLIN)
                event = kSocketAccept;
        } else if (got & (POLLERR | POLLHUP | POLLNVAL)) {
            event = kSocketClose;
            int code = 0;
            socklen_t size = sizeof(code);
            // SO_ERROR gives the reason for the close and resets it in the socket; error stays 0
            // if the query fails.
            if (::getsockopt(e.socket, SOL_SOCKET, SO_ERROR, &code, &size) == 0)
                error = static_cast<uint32_t>(code);
        } else if (got & POLLIN) {
            // Bytes waiting are a read; end of stream with none left is the close.
            char probe;
            // Peeking leaves the byte for the real reader, and MSG_DONTWAIT keeps a blocking
            // socket from stalling the poll.
            const ssize_t n = ::recv(e.socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n > 0)
                event = kSocketRead;
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                event = kSocketClose;
        } else if (got & POLLOUT) {
            event = kSocketWrite;
        }
        // Drops events that were not asked for, before any state changes.
        if ((event & e.events) == 0)
            continue;
        if (event == kSocketClose)
            e.closed = true;
        e.pending = true;
        // The event fills the low 16 bits and the error the high ones: a close (0x20) with error
        // 104 gives 0x680020.
        const intptr_t lParam = static_cast<intptr_t>(event | ((error & 0xFFFFu) << 16));
        if (Win::PostMessage(e.window, e.message, static_cast<uintptr_t>(e.socket), lParam))
            ++posted;
        else
            e.pending = false;
    }
    // Failed posts are not counted, and their pending mark is undone so a later poll can try
    // again.
    return posted;
}

}  // namespace Net
}  // namespace Tovra
