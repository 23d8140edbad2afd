#pragma once
// The coding server: listens on a TCP port (127.0.0.1 unless configured
// otherwise), takes one client, answers each complete command block with 1001
// and raises "OnSocketMessage" on the EventHandler component; scripts answer
// through the send operations. Socket events arrive as messages of the
// delegate's hidden window on the UI thread; nothing here blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/ContainerComponent.h"
#include "Object/TaskYardComponent/PropertyTaskYard.h"
#include "Object/TaskYardComponent/TaskYardBlockReader.h"
#include "platform/win/WinMsgDelegate.h"

namespace Tovra {
namespace Script {

class TaskYardComponent : public Component::ContainerComponent {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr uint32_t kSocketMessage = 6024;
    // What one client may cost a frame and the process: bytes read per read event, events
    // waiting at the EventHandler before reading pauses, and answers left unread before the
    // client is dropped.
    static constexpr size_t kReadBudget = 64 * 1024;
    static constexpr int kMaxPendingEvents = 256;
    static constexpr size_t kMaxUnsentOutput = 4 * 1024 * 1024;

    TaskYardComponent();
    ~TaskYardComponent() override;

    // The port in use when already running on Port, 0 once listening, -1 on any failure. A Port
    // outside 0 to 65535 (but the default -1, which listens on 65535) starts nothing and leaves a
    // running server where it is. Port 0 listens on a free port the system picks.
    int32_t StartServer();
    void CloseServer();
    void SendSocketHeader(int32_t value);
    void SendSocketData(const uint8_t* bytes, int32_t length);

    bool IsRunning() const { return running; }
    bool IsConnected() const { return clientSocket >= 0; }
    // The port the server listens on (65535 for the default -1, the system's pick for 0), kept
    // after CloseServer; -1 before the first start and after a start that failed to listen.
    int32_t GetPortInUse() const { return portInUse; }
    // Port := value, then its change listeners (a running server moves at once); a port outside
    // 0 to 65535 other than -1 is refused with a line, the Port kept. A refused Port written into
    // the property (as SetProperty writes it) is refused the same way and the property restored.
    void SetPort(int32_t value);
    int GetListenSocket() const { return listenSocket; }
    int GetClientSocket() const { return clientSocket; }
    const std::vector<uint8_t>& GetBlock() const { return block; }

    // The address every server listens on; "127.0.0.1" unless the engine
    // configuration names another.
    static void SetListenAddress(const char* address);
    static std::string GetListenAddress();

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool RunCommand(const char* command) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    const std::vector<const char*>& GetCommands() const { return commands; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyTaskYard properties;

private:
    static bool OnWindowMessage(void* context, Win::Message* message);
    static bool OnPortChanged(void* context, Component::TypeBase* value);
    void OnAccept();
    void OnReadable();
    void ReadSome();
    void DropClient();
    void Queue(const uint8_t* bytes, size_t size);
    void Flush();
    bool RaiseEvent();
    void WatchClient();
    void Throttle(int pending);

    Utility::WinMsgDelegate delegate;
    int listenSocket = -1;
    int clientSocket = -1;
    bool running = false;
    int32_t portInUse = -1;
    int32_t portAsked = -1;  // the Port the server was started with
    int32_t portKept = -1;   // the Port before a write: what a refused write leaves it at
    std::vector<uint8_t> block;
    bool hasBlock = false;
    TaskYardBlockReader reader;
    std::vector<uint8_t> output;
    size_t outputSent = 0;       // bytes at the front of output already sent
    uint32_t watchedEvents = 0;  // the client's interest last given to the notifier
    bool throttleLogged = false;
    bool reading = false;  // answers wait for the end of the read
    std::vector<const char*> commands;
};

}  // namespace Script
}  // namespace Tovra
