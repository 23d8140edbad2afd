#pragma once
// A handle on a pooled sound, prepared positional or flat.
#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class SoundFile;
using FileIO::Path;

class ResourceSound : public Context::ContextObject {
public:
    ResourceSound() {}
    ~ResourceSound() override;

    // Gives back the held sound and acquires the one of the Path in the given mode.
    SoundFile* Load(const Path& path, bool positional);
    void Release();

    SoundFile* GetSound() const { return sound; }
    bool IsPooled() const { return pooled; }
    const Path* GetKey() const { return key; }

private:
    bool pooled = false;
    SoundFile* sound = nullptr;
    const Path* key = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
