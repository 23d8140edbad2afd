#include "Device/Client/VRDIClientLoader.h"

#include "Device/Client/VRDIClient.h"
#include "Resource/ResourceVRDIClientPool.h"

namespace Tovra {
namespace Client {
namespace VRDIClientLoader {

namespace {

// The client is kept whether or not the open succeeded; its calls then fail with its texts.
VRDIClient* OpenPooledClient(const String& deviceId) {
    auto* client = new VRDIClient;
    client->OpenDevice(deviceId);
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
