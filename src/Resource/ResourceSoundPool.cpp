/*
 * Pools sounds by Path and mode: Acquire turns the positional flag into the second key, 1 or 0,
 * and LoadResource turns it back into a bool for the loader.
 */
#include "Resource/ResourceSoundPool.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<SoundFile, const Path&, bool> ResourceSoundPool::kind;

Context::ContextObject* ResourceSoundPool::Create() {
    return new ResourceSoundPool();
}

int ResourceSoundPool::CompareKeys(const Path& a1, const int32_t& a2, const Path& b1,
                                   const int32_t& b2) const {
    // The mode only breaks a tie between equal paths.
    const int c = ComparePoolPaths(a1, b1);
    return c != 0 ? c : ComparePoolValues(a2, b2);
}

SoundFile* ResourceSoundPool::Acquire(const Path& path, const Path** out) {
    return ResourcePoolDoubleKey::Acquire(path, positional ? 1 : 0, out, nullptr);
}

SoundFile* ResourceSoundPool::LoadResource(const Path& path, const int32_t& mode) {
    // Works on a copy, because SetText below must not alter the key.
    Path file(path);
    // A Path whose alias resolves to nothing is set again from its own text.
    if (file.GetFullPath().GetLength() == 0)
        file.SetText(file.ToAliasText().GetText());
    return kind.Load(file, mode != 0);
}

}  // namespace Resource
}  // namespace Tovra
