/*
 * Runs a TCP server for one client at a time. StartServer opens the listening socket and has the
 * SocketNotifier report its events as window messages, which OnWindowMessage sorts into accepting,
 * reading, sending and closing. Received bytes pass through the block reader; a complete block is
 * acknowledged and raised as an event for the target component. Answers gather in output and leave
 * through Flush, with outputSent marking how much has gone. Answering or sending may end in
 * DropClient, so the read path tests clientSocket again afterwards.
 */
#include "Object/TaskYardComponent/TaskYardComponent.h"

#include "Resource/ConfigFile.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "Resource/ConfigFile.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"
#include "platform/net/SocketNotifier.h"

namespace Tovra {
namespace Script {

using BasicType::InternString;

namespace {

constexpr const char* kEnableCommand = "TaskYard Network Enable";
constexpr const char* kDisableCommand = "TaskYard Network Disable";
constexpr int32_t kSocketLog = 0x20000;

// The engine configuration's CodingServerAddress; an empty one means the loopback.
std::string ListenAddress() {
    const char* address = Resource::ConfigFile::Instance().GetConfig().codingServerAddress.value.GetText();
    return address && *address ? address : "127.0.0.1";
}

// Linger on with time-out 0: the close resets the connection at once.
void AbortiveClose(int socket) {
    linger off{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof(off));
    // Forgotten before the close, because the system may give the same descriptor number to the
    // next socket opened.
    Net::SocketNotifier::Instance().Forget(socket);
    ::close(socket);
}

bool MakeNonBlocking(int socket) {
    const int flags = ::fcntl(socket, F_GETFL, 0);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(socket, F_SETFD, FD_CLOEXEC) == 0;
}

// The listener's address: IPv4 or IPv6 text, at the low 16 bits of the port.
bool MakeAddress(const std::string& text, int32_t port, sockaddr_storage* out, socklen_t* size) {
    // Zeroed first, so the address fields that are not set below, such as the IPv6 scope, are 0.
    std::memset(out, 0, sizeof(*out));
    const uint16_t wire = htons(static_cast<uint16_t>(port & 0xFFFF));
    auto* v4 = reinterpret_cast<sockaddr_in*>(out);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = wire;
        *size = sizeof(sockaddr_in);
        return true;
    }
    // Reached when the text is not IPv4. A host name fits neither form and gives false, as no name
    // lookup is made.
    auto* v6 = reinterpret_cast<sockaddr_in6*>(out);
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = wire;
        *size = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// A port the server can listen on as given: 0 to 65535, or the default -1, which stands for 65535.
// Any other would listen on its low 16 bits, a port no tool typing the number finds.
bool IsListenablePort(int32_t port) {
    return port == -1 || (port >= 0 && port <= 0xFFFF);
}

bool IsLoopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const uint32_t host = ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr);
        return (host >> 24) == 127;
    }
    return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

}  // namespace

// Only changes the configuration. A running server stays on its old address, even through a
// StartServer call with the same port, until it is closed and started again.
void TaskYardComponent::SetListenAddress(const char* address) {
    Resource::ConfigFile::Instance().GetConfig().codingServerAddress.value =
        address && *address ? address : "127.0.0.1";
}

std::string TaskYardComponent::GetListenAddress() {
    return ListenAddress();
}

TaskYardComponent::TaskYardComponent() {
    properties.owner = this;
    // Lets the group's Apply reach StartServer after a load.
    properties.server = this;
    AddPropertyGroup(&properties);
    properties.port.changed.Add(this, &OnPortChanged);
    delegate.GetObservers().Add(this, &OnWindowMessage);
    commands.push_back(kEnableCommand);
    commands.push_back(kDisableCommand);
}

TaskYardComponent::~TaskYardComponent() {
    // The observers go first, so that neither a socket message nor a port change calls into the
    // component while it closes its sockets.
    delegate.GetObservers().Remove(this);
    properties.port.changed.Remove(this);
    block.clear();
    CloseServer();
}

// Answers 0 after a fresh start, the port in use when the server already runs as asked, and -1 on
// failure.
int32_t TaskYardComponent::StartServer() {
    portKept = properties.port.value;
    // Compares with the port asked for, not the one in use, as the two can differ: -1 listens on
    // 65535, and 0 on whatever port the system picked. Comparing with portInUse would restart such
    // a server on each call and drop its client.
    if (running && portAsked == properties.port.value)
        return portInUse;
    // Tested before the old server is closed, so a port out of range leaves a running server and
    // its client alone.
    if (!IsListenablePort(properties.port.value)) {
        if (running)
            Debugger::LogFiltered(kSocketLog,
                                  "TaskYard: port %d is outside 0 to 65535; the server stays on port %d\n",
                                  properties.port.value, portInUse);
        else
            Debugger::LogFiltered(kSocketLog, "TaskYard: port %d is outside 0 to 65535; no server started\n",
                                  properties.port.value);
        return -1;
    }
    // From here on the old server is gone: if a later step fails, no server runs, and the former
    // client has been disconnected.
    if (running)
        CloseServer();
    // Until it listens, no port is in use: a failed start answers -1 here as from StartServer.
    portInUse = -1;
    portAsked = properties.port.value;
    // The default -1 listens on its low 16 bits, 65535, the port a client has to be told.
    const int32_t port = portAsked & 0xFFFF;
    sockaddr_storage address;
    socklen_t size = 0;
    if (!MakeAddress(ListenAddress(), port, &address, &size)) {
        Debugger::LogFiltered(kSocketLog, "TaskYard: listen address \"%s\" is not an IP address\n",
                              ListenAddress().c_str());
        return -1;
    }
    const int socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        Debugger::LogFiltered(kSocketLog, "TaskYard: socket failed: %s\n", std::strerror(errno));
        return -1;
    }
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(socket, SOMAXCONN) != 0) {
        // The message is built before the socket is closed, as close may overwrite errno.
        Debugger::LogFiltered(kSocketLog, "TaskYard: cannot listen on %s port %d: %s\n",
                              ListenAddress().c_str(), port, std::strerror(errno));
        ::close(socket);
        return -1;
    }
    if (!IsLoopback(address))
        Debugger::LogFiltered(kSocketLog, "TaskYard: listening on %s port %d, reachable from other hosts\n",
                              ListenAddress().c_str(), port);
    portInUse = port;
    // Port 0 lets the system pick a free port: the port in use is the one it picked, which a
    // client has to be told.
    if (portInUse == 0) {
        sockaddr_storage bound;
        socklen_t boundSize = sizeof(bound);
        if (::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &boundSize) == 0)
            portInUse = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                          : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    }
    // The members are set only after all steps have succeeded, so a failed start leaves running
    // false and no listening socket to clean up.
    listenSocket = socket;
    Net::SocketNotifier::Instance().Select(socket, delegate.GetHandle(), kSocketMessage,
                                           Net::kSocketAccept | Net::kSocketClose);
    running = true;
    return 0;
}

void TaskYardComponent::CloseServer() {
    if (!running)
        return;
    // The client goes along with the listener, so closing the server also ends its connection and
    // discards unsent answers.
    DropClient();
    if (listenSocket >= 0) {
        AbortiveClose(listenSocket);
        listenSocket = -1;
    }
    running = false;
}

// Ends the connection and clears the state that belongs to it. Safe to repeat: without a client
// only the resets run.
void TaskYardComponent::DropClient() {
    if (clientSocket >= 0) {
        AbortiveClose(clientSocket);
        clientSocket = -1;
    }
    // A half-received block must not run into the next client's stream; this also revives a reader
    // that stopped at an oversized length.
    reader.Reset();
    output.clear();
    outputSent = 0;
    // Zero matches no event set that WatchClient asks for, so the next client's socket is
    // registered even if it wants the same events as this one.
    watchedEvents = 0;
    throttleLogged = false;
}

void TaskYardComponent::SetPort(int32_t value) {
    if (!IsListenablePort(value)) {
        Debugger::LogFiltered(kSocketLog, "TaskYard: port %d is outside 0 to 65535; the port stays %d\n",
                              value, properties.port.value);
        return;
    }
    properties.port.value = value;
    // Runs OnPortChanged, which restarts a running server; setting the value alone would not.
    properties.port.changed.Invoke(&properties.port);
}

bool TaskYardComponent::OnPortChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<TaskYardComponent*>(context);
    const int32_t given = self->properties.port.value;
    if (!IsListenablePort(given)) {
        // Refused as SetPort refuses it: the Port reads the port in force, not the refused one.
        self->properties.port.value = self->portKept;
        if (self->running)
            Debugger::LogFiltered(kSocketLog,
                                  "TaskYard: port %d is outside 0 to 65535; the server stays on port %d\n",
                                  given, self->portInUse);
        else
            Debugger::LogFiltered(kSocketLog, "TaskYard: port %d is outside 0 to 65535; the port stays %d\n",
                                  given, self->portKept);
        return true;
    }
    // A stopped server only remembers the port, and the next StartServer uses it.
    self->portKept = given;
    if (self->running)
        self->StartServer();
    return true;
}

void TaskYardComponent::SendSocketHeader(int32_t value) {
    if (clientSocket < 0)
        return;
    uint8_t bytes[4];
    // The four bytes go out in the machine's own order, without conversion to network order; the
    // block reader takes incoming words the same way.
    std::memcpy(bytes, &value, 4);
    Queue(bytes, 4);
}

// Sends a length word followed by the data: three bytes of data make seven on the wire. A negative
// length is sent as 0 with no data.
void TaskYardComponent::SendSocketData(const uint8_t* bytes, int32_t length) {
    if (clientSocket < 0)
        return;
    if (length < 0)
        length = 0;
    // One buffer for both parts, so that Queue accepts or refuses them together and no length goes
    // out without its data. It starts zeroed, so a null pointer with a positive length sends
    // zeros.
    std::vector<uint8_t> buffer(4 + static_cast<size_t>(length));
    std::memcpy(buffer.data(), &length, 4);
    if (length > 0 && bytes)
        std::memcpy(buffer.data() + 4, bytes, static_cast<size_t>(length));
    Queue(buffer.data(), buffer.size());
}

void TaskYardComponent::Queue(const uint8_t* bytes, size_t size) {
    // A client that leaves its answers unread would grow this buffer without end.
    const size_t unsent = output.size() - outputSent;
    // The limit looks at what already waits, not at the new bytes: a large answer is accepted
    // while the backlog is below the limit, and the buffer may then exceed it by that one answer.
    if (unsent >= kMaxUnsentOutput) {
        Debugger::LogFiltered(kSocketLog,
                              "TaskYard: the client does not read its answers (%zu bytes unsent); "
                              "connection closed\n",
                              unsent);
        DropClient();
        // DropClient has cleared the output; appending now would leave this answer for the next
        // client.
        return;
    }
    output.insert(output.end(), bytes, bytes + size);
    // With bytes already waiting the socket is full: its write event sends the rest.
    if (unsent == 0 && !reading)
        Flush();
}

// Sends what the socket takes now; the rest waits for its write event.
void TaskYardComponent::Flush() {
    while (clientSocket >= 0 && outputSent < output.size()) {
        const ssize_t n = ::send(clientSocket, output.data() + outputSent, output.size() - outputSent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outputSent += static_cast<size_t>(n);
            continue;
        }
        // A signal interrupted the call before anything was sent, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        Debugger::LogFiltered(kSocketLog, "TaskYard: send failed: %s\n", std::strerror(errno));
        DropClient();
        return;
    }
    // Sent bytes are cut from the front only once they make up more than half, which saves moving
    // the rest after each small send. Of 1000 bytes, 400 sent stay with outputSent at 400; 600
    // sent are erased, leaving 400 bytes and outputSent at 0.
    if (outputSent == output.size()) {
        output.clear();
        outputSent = 0;
    } else if (outputSent > output.size() / 2) {
        output.erase(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(outputSent));
        outputSent = 0;
    }
    if (clientSocket >= 0)
        WatchClient();
}

void TaskYardComponent::WatchClient() {
    // Write events are asked for only while bytes wait to be sent; reading and closing are watched
    // throughout.
    uint32_t events = Net::kSocketRead | Net::kSocketClose;
    if (outputSent < output.size())
        events |= Net::kSocketWrite;
    // A new registration would also forget the event already posted for this socket.
    if (events == watchedEvents)
        return;
    watchedEvents = events;
    Net::SocketNotifier::Instance().Select(clientSocket, delegate.GetHandle(), kSocketMessage, events);
}

void TaskYardComponent::OnAccept() {
    const int socket = ::accept4(listenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
        // No connection waiting is no error: the client may have gone between the event and this
        // call.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            Debugger::LogFiltered(kSocketLog, "TaskYard: accept failed: %s\n", std::strerror(errno));
        return;
    }
    // One client: the one before goes, so that its events never meet the new one.
    DropClient();
    MakeNonBlocking(socket);
    clientSocket = socket;
    WatchClient();
}

// The answers of one read go out together, in one send instead of one each.
void TaskYardComponent::OnReadable() {
    // While this is set, Queue only appends, so the answers to several blocks collect until the
    // read is over.
    reading = true;
    ReadSome();
    reading = false;
    if (clientSocket >= 0)
        Flush();
}

// Reads at most kReadBudget bytes: a client that floods waits for the next frame. Bytes are
// peeked and only what the reader used is taken, so that a pause leaves the rest in the socket,
// whose next read event brings them back.
void TaskYardComponent::ReadSome() {
    Component::ComponentBase* target = properties.GetEventTarget();
    // Asked once, then counted up with each event raised below. Without a target it stays 0, so
    // blocks are still read and acknowledged but raise no event.
    int pending = target ? target->GetQueuedCount() : 0;
    size_t budget = kReadBudget;
    uint8_t chunk[4096];
    while (clientSocket >= 0 && budget > 0) {
        if (pending >= kMaxPendingEvents) {
            Throttle(pending);
            return;
        }
        const size_t want = budget < sizeof(chunk) ? budget : sizeof(chunk);
        const ssize_t n = ::recv(clientSocket, chunk, want, MSG_PEEK | MSG_DONTWAIT);
        // Zero bytes mean that the client has closed its side.
        if (n == 0) {
            DropClient();
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Debugger::LogFiltered(kSocketLog, "TaskYard: receive failed: %s\n", std::strerror(errno));
                DropClient();
            }
            return;
        }
        // Answering may drop the client through Queue. The remembered number shows after each step
        // whether this is still the connection the bytes came from.
        const int socket = clientSocket;
        size_t at = 0;
        // Also stops in the middle of a chunk once enough events wait. If 4096 bytes were peeked
        // and the limit is reached after 1000, only those 1000 are taken, and 3096 stay in the
        // socket.
        while (clientSocket == socket && at < static_cast<size_t>(n) && pending < kMaxPendingEvents) {
            size_t used = 0;
            const auto outcome = reader.Feed(chunk + at, static_cast<size_t>(n) - at, &used);
            at += used;
            if (outcome == TaskYardBlockReader::Outcome::kBlock) {
                // A copy, as the reader reuses its own buffer for the next block.
                block = reader.GetBlock();
                hasBlock = true;
                // Acknowledges that the block arrived, not that the target has handled it.
                SendSocketHeader(TaskYardBlockReader::kReceived);
                if (RaiseEvent())
                    ++pending;
            } else if (outcome == TaskYardBlockReader::Outcome::kRejected) {
                SendSocketHeader(TaskYardBlockReader::kRejected);
            } else if (outcome == TaskYardBlockReader::Outcome::kFatal) {
                Debugger::LogFiltered(kSocketLog,
                                      "TaskYard: a block longer than %d bytes; connection closed\n",
                                      TaskYardBlockReader::kMaxBlock);
                SendSocketHeader(TaskYardBlockReader::kRejected);
                // Sent here, since DropClient clears the output and OnReadable would find no
                // client left to flush.
                Flush();
                DropClient();
                return;
            } else if (used == 0) {
                // Nothing used and nothing completed: another round would feed the same bytes
                // without end.
                break;
            }
        }
        if (clientSocket != socket)
            return;  // dropped while answering
        // Takes from the socket exactly what the reader used.
        size_t taken = 0;
        // These bytes are already processed, so chunk merely serves as a place to drop them. One
        // call may return fewer than asked, hence the loop.
        while (taken < at) {
            const ssize_t got = ::recv(clientSocket, chunk, at - taken, MSG_DONTWAIT);
            if (got > 0)
                taken += static_cast<size_t>(got);
            else if (!(got < 0 && errno == EINTR))
                break;
        }
        // With nothing taken, the next peek would return the same bytes again.
        if (at == 0)
            return;
        budget -= at < budget ? at : budget;
    }
}

void TaskYardComponent::Throttle(int pending) {
    // Logged once per connection; DropClient clears the flag.
    if (throttleLogged)
        return;
    throttleLogged = true;
    Debugger::LogFiltered(kSocketLog,
                          "TaskYard: client throttled: %d events wait for delivery; reading pauses until "
                          "they are delivered\n",
                          pending);
}

// Turns the last block into an event and tells whether one was posted, which ReadSome needs for
// its count of waiting events.
bool TaskYardComponent::RaiseEvent() {
    Component::ComponentBase* target = properties.GetEventTarget();
    if (!hasBlock || target == nullptr)
        return false;
    uint8_t head[8] = {};
    // Only the first eight bytes travel in the event. A shorter block is filled up with zeros, so
    // an empty one gives two zero words.
    if (!block.empty())
        std::memcpy(head, block.data(), block.size() < 8 ? block.size() : 8);
    Component::EventArguments event{};
    std::memcpy(&event.value, head, 4);
    int32_t second;
    std::memcpy(&second, head + 4, 4);
    // The second word is converted as a number, not copied as bits: an integer 2 arrives as 2.0.
    // Whole numbers beyond 2^24 may lose their last digits.
    event.a[0] = static_cast<float>(second);
    event.a[3] = static_cast<float>(portInUse);
    Component::MessageDelivery::Instance().PostNextFrame(target, "OnSocketMessage",
                                                         reinterpret_cast<const uint8_t*>(&event),
                                                         static_cast<int32_t>(sizeof(event)));
    return true;
}

bool TaskYardComponent::OnWindowMessage(void* context, Win::Message* message) {
    auto* self = static_cast<TaskYardComponent*>(context);
    if (!message || message->message != kSocketMessage)
        return false;
    const int socket = static_cast<int>(message->wParam);
    // Reported before the tests below, so that messages for a closed server or a dropped client
    // are acknowledged as well.
    Net::SocketNotifier::Instance().Handled(socket);
    if (!self->running)
        return false;
    const uint32_t event = Net::EventOf(message->lParam);
    const uint32_t error = Net::ErrorOf(message->lParam);
    if (event == Net::kSocketAccept) {
        // The comparison discards an accept message left over from an earlier listening socket.
        if (error == 0 && socket == self->listenSocket)
            self->OnAccept();
    } else if (socket != self->clientSocket) {
        // A connection already let go.
    } else if (event == Net::kSocketRead) {
        self->OnReadable();
    } else if (event == Net::kSocketWrite) {
        self->Flush();
    } else if (event == Net::kSocketClose) {
        // Reads what arrived before the close, as DropClient then resets the reader. If reading
        // has already dropped the client, the second drop finds no socket to close.
        self->OnReadable();
        self->DropClient();
    }
    return false;
}

// Only the two exact texts have an effect. The answer is true in either case, so it does not tell
// whether a server started.
bool TaskYardComponent::RunCommand(const char* command) {
    if (command && std::strcmp(command, kEnableCommand) == 0)
        StartServer();
    else if (command && std::strcmp(command, kDisableCommand) == 0)
        CloseServer();
    return true;
}

bool TaskYardComponent::Save(FileIO::Archive& ar) {
    if (!ComponentBase::Save(ar))
        return false;
    // The version follows the base class record, and Load reads the two in the same order.
    const uint32_t version = kRecordVersion;
    ar.Write(&version, 4);
    return true;
}

bool TaskYardComponent::Load(FileIO::Archive& ar) {
    if (!ComponentBase::Load(ar))
        return false;
    // The loaded port becomes the one that OnPortChanged returns to when a later change is
    // refused.
    portKept = properties.port.value;
    uint32_t version = 0;
    if (ar.Read(&version, 4) != 4)
        return false;
    return ar.CheckVersion(static_cast<int>(version), static_cast<int>(kRecordVersion), 404,
                           "Object\\TaskYardComponent\\TaskYardComponent");
}

bool TaskYardComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::TaskYardComponent || ContainerComponent::IsKindOfClass(className);
}

bool TaskYardComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString TaskYardComponent::GetClassName() const {
    return EngineNames::TaskYardComponent;
}

Component::ComponentBase* TaskYardComponent::Create() {
    return new TaskYardComponent;
}

}  // namespace Script
}  // namespace Tovra
