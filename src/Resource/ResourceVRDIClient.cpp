/*
 * Holds one pooled device client by name, and gives it back on Release, on the next Open or on
 * destruction.
 */
#include "Resource/ResourceVRDIClient.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceVRDIClientPool.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceVRDIClient::~ResourceVRDIClient() {
    Release();
}

Client::VRDIClient* ResourceVRDIClient::Open(const String& deviceName) {
    // Comes before the name check, so Open with an empty name still gives back the old client and
    // leaves the handle empty.
    Release();
    if (!deviceName.IsNotEmpty())
        return nullptr;
    if (auto* pool = PoolOfContext<ResourceVRDIClientPool>(*this, ContextImpl::VRDIClientPool))
        client = pool->Acquire(deviceName, &key);
    pooled = client != nullptr;
    return client;
}

int ResourceVRDIClient::HolderCount() const {
    if (!pooled || !client)
        return 0;
    auto* pool = PoolOfContext<ResourceVRDIClientPool>(*this, ContextImpl::VRDIClientPool);
    // Read from the pool's record at each call, not cached here, since other handles change the
    // count; no pool or no record counts as 0.
    const ResourcePoolBase::ResourcePoolRecordBase* record = pool ? pool->FindRecord(client) : nullptr;
    return record ? record->refCount : 0;
}

void ResourceVRDIClient::Release() {
    if (pooled && client) {
        if (auto* pool = PoolOfContext<ResourceVRDIClientPool>(*this, ContextImpl::VRDIClientPool))
            pool->Release(client);
    }
    pooled = false;
    client = nullptr;
    key = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
