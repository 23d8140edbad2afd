#pragma once
// For the handles' sources only: the pool of a slot of the handle's own context.
#include "render/Context.h"
#include "render/ContextImpl.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

// Null when the handle has no context or the context has no such pool (any
// more: the context clears each slot after destroying its pool).
template <class Pool>
Pool* PoolOfContext(const Context::ContextObject& handle, Context::ContextImpl::Slot slot) {
    Context::Context* context = handle.GetContext();
    if (!context || !context->GetImpl())
        return nullptr;
    return dynamic_cast<Pool*>(context->GetImpl()->GetSlot(slot));
}

// The common Load of the handles keyed by one Path (the caller gives back what it held once
// this answered); an empty relative text never reaches the pool.
template <class Pool, class T, class PathKey>
T* AcquireByPath(const Context::ContextObject& handle, Context::ContextImpl::Slot slot, const PathKey& path,
                 const PathKey** key) {
    *key = nullptr;
    if (path.GetRelative().GetLength() == 0)
        return nullptr;
    Pool* pool = PoolOfContext<Pool>(handle, slot);
    return pool ? pool->Acquire(path, key) : nullptr;
}

// The common Release: back to the pool of the handle's context, if it still has one.
template <class Pool, class T, class Key>
void ReleaseToPool(const Context::ContextObject& handle, Context::ContextImpl::Slot slot, T*& resource,
                   const Key*& key) {
    if (resource) {
        if (Pool* pool = PoolOfContext<Pool>(handle, slot))
            pool->Release(resource);
    }
    resource = nullptr;
    key = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
