/*
 * Keeps one pooled sound at a time for its holder: Load gives back the old one first, and Release
 * clears sound, key and flag together.
 */
#include "Resource/ResourceSound.h"

#include "Resource/ResourceHandleSupport.h"
#include "Resource/ResourceSoundPool.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceSound::~ResourceSound() {
    Release();
}

SoundFile* ResourceSound::Load(const Path& path, bool positional) {
    Release();
    if (path.GetRelative().GetLength() == 0)
        return nullptr;
    ResourceSoundPool* pool = PoolOfContext<ResourceSoundPool>(*this, ContextImpl::SoundPool);
    if (!pool)
        return nullptr;
    // The pool's Acquire takes no mode argument and reads this member instead, so it has to be set
    // first.
    pool->positional = positional;
    sound = pool->Acquire(path, &key);
    pooled = sound != nullptr;
    return sound;
}

void ResourceSound::Release() {
    if (pooled)
        ReleaseToPool<ResourceSoundPool>(*this, ContextImpl::SoundPool, sound, key);
    pooled = false;
    sound = nullptr;
    key = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
