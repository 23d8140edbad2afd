#include "Device/Client/VRDIClientLoader.h"

#include <map>
#include <set>
#include <string>

#include "Device/Client/VRDIClient.h"
#include "Resource/ResourceVRDIClientPool.h"

namespace Tovra {
namespace Client {
namespace VRDIClientLoader {

namespace {

constexpr size_t kMostToldDevices = 1024;

// Failures told already, by device and reason. A scene opens its devices more than once (when
// it is loaded and again when it starts): each failure is told once, until the device opens.
std::map<std::string, std::set<std::string>>& ToldFailures() {
    static std::map<std::string, std::set<std::string>> told;
    return told;
}

// The client is kept whether or not the open succeeded; its calls then fail with its texts.
VRDIClient* OpenPooledClient(const String& deviceId) {
    auto* client = new VRDIClient;
    const std::string id = deviceId.GetText() ? deviceId.GetText() : "";
    if (client->OpenDevice(deviceId, false)) {
        ToldFailures().erase(id);
    } else {
        if (ToldFailures().size() >= kMostToldDevices)
            ToldFailures().clear();  // ids made up without end by a script are not all kept
        if (ToldFailures()[id].insert(client->GetErrorText()).second)
            client->LogOpenFailure();
    }
    return client;
}

void DestroyPooledClient(VRDIClient* client) {
    delete client;
}

}  // namespace

void Install() {
    if (!Resource::ResourceVRDIClientPool::kind.IsInstalled())
        Resource::ResourceVRDIClientPool::kind.Install(&OpenPooledClient, &DestroyPooledClient);
}

}  // namespace VRDIClientLoader
}  // namespace Client
}  // namespace Tovra
