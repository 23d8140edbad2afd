#pragma once
// A real TCP client on the loopback and the pump that stands in for the frame
// loop: poll the sockets, hand out the window messages, deliver script events.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Component/ComponentBase.h"
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "platform/net/SocketNotifier.h"
#include "platform/win/MessageLoop.h"

namespace TaskYardTest {

// A port free a moment ago, for tests that need a number of their own.
inline int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t size = sizeof(a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

// A port another socket listens on, at 127.0.0.1 only, for as long as the object lives.
class HeldPort {
public:
    HeldPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        held = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd, 1) == 0;
    }
    ~HeldPort() { ::close(fd); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    bool IsHeld() const { return held; }
    int Port() const;

private:
    int fd = -1;
    bool held = false;
};

inline int BoundPort(int socket) {
    sockaddr_storage a{};
    socklen_t size = sizeof(a);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &size);
    return a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(a).sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in&>(a).sin_port);
}

inline int HeldPort::Port() const {
    return BoundPort(fd);
}

// One frame: socket events posted, messages handled.
inline void Frame() {
    Tovra::Net::SocketNotifier::Instance().Poll();
    Tovra::Win::PumpPending();
}

// Frames until done answers true, at most a few hundred, each waiting a millisecond at most.
inline bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        Frame();
        if (done())
            return true;
        ::poll(nullptr, 0, 1);
    }
    return done();
}

class Client {
public:
    explicit Client(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~Client() { Close(); }
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void Send(const std::vector<uint8_t>& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void SendInts(const std::vector<int32_t>& values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        Send(bytes);
    }
    // Takes what has arrived without waiting; false once the peer ended the stream.
    bool Drain() {
        uint8_t chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (n > 0) {
                received.insert(received.end(), chunk, chunk + n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                ended = true;
            return !ended;
        }
    }
    std::vector<int32_t> Ints() const {
        std::vector<int32_t> out(received.size() / 4);
        std::memcpy(out.data(), received.data(), out.size() * 4);
        return out;
    }
    int fd = -1;
    bool connected = false;
    bool ended = false;
    std::vector<uint8_t> received;
};

// Records every "OnSocketMessage" block it is given.
struct EventRecorder : Tovra::Component::ComponentBase {
    EventRecorder() { AssignNewId(); }
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        Tovra::Component::EventArguments block{};
        if (length == static_cast<int32_t>(sizeof(block)))
            std::memcpy(&block, data, sizeof(block));
        names.push_back(name);
        blocks.push_back(block);
        return 0;
    }
    std::vector<std::string> names;
    std::vector<Tovra::Component::EventArguments> blocks;
};

}  // namespace TaskYardTest
