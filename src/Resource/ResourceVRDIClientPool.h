#pragma once
// The context's pool of device clients, keyed by device name. The client
// belongs to the device layer, which installs its loader.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePool.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Client {
class VRDIClient;
}
namespace Resource {

class ResourceVRDIClientPool : public ResourcePoolString<Client::VRDIClient>, public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Opens the named device; the client is kept even when opening failed.
    static ResourceLoaderSeam<Client::VRDIClient, const String&> kind;

    Client::VRDIClient* LoadResource(const String& deviceName) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
