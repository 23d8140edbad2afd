#pragma once
// A handle on a pooled device client, opened by device name.
#include "foundation/String.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Client {
class VRDIClient;
}
namespace Resource {

using BasicType::String;

class ResourceVRDIClient : public Context::ContextObject {
public:
    ResourceVRDIClient() {}
    ~ResourceVRDIClient() override;

    // Gives back the held client and acquires the one of the device name.
    Client::VRDIClient* Open(const String& deviceName);
    void Release();

    Client::VRDIClient* GetClient() const { return client; }
    bool IsPooled() const { return pooled; }
    const String* GetKey() const { return key; }
    // How many handles hold the pooled client, this one included; 0 without one.
    int HolderCount() const;

private:
    bool pooled = false;
    Client::VRDIClient* client = nullptr;
    const String* key = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
