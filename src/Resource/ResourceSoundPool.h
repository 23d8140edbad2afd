#pragma once
// The context's sound pool. A sound is prepared either positional or flat, so
// the mode is part of the key: a positional request never gets the flat sound.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class SoundFile;

// Keys: the sound Path and the mode (1 positional, 0 flat), taken from `positional`.
class ResourceSoundPool : public ResourcePoolDoubleKey<SoundFile, Path, int32_t>,
                          public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Makes the sound for the file's extension and prepares it in the given mode;
    // null for an extension no sound class takes.
    static ResourceLoaderSeam<SoundFile, const Path&, bool> kind;

    bool IsKeyValid(const Path& key) const override { return key.GetRelative().GetLength() > 0; }
    int CompareKeys(const Path& a1, const int32_t& a2, const Path& b1, const int32_t& b2) const override;
    String Key1ToText(const Path& key) const override { return PoolPathText(key); }
    String Key2ToText(const int32_t& mode) const override { return PoolIntText(mode); }
    SoundFile* LoadResource(const Path& path, const int32_t& mode) override;

    // Acquires the sound of the Path in the mode that `positional` holds.
    SoundFile* Acquire(const Path& path, const Path** out = nullptr);

    bool positional = false;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
