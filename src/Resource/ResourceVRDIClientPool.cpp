/*
 * Creates the device client pool and loads clients by name through the seam, refusing an empty
 * name with a logged message and a null before the loader is asked.
 */
#include "Resource/ResourceVRDIClientPool.h"

#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<Client::VRDIClient, const String&> ResourceVRDIClientPool::kind;

Context::ContextObject* ResourceVRDIClientPool::Create() {
    return new ResourceVRDIClientPool();
}

Client::VRDIClient* ResourceVRDIClientPool::LoadResource(const String& deviceName) {
    if (!deviceName.IsNotEmpty()) {
        LogPoolMessage(PoolMessage::VRDIClientError, deviceName.GetText());
        return nullptr;
    }
    return kind.Load(deviceName);
}

}  // namespace Resource
}  // namespace Tovra
