#pragma once
// A handle on a pooled curve animation.
#include "render/ContextObject.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Animation {
class AnimationRoot;
}
namespace Resource {

using FileIO::Path;

class ResourceAnimation : public Context::ContextObject {
public:
    ResourceAnimation() {}
    ~ResourceAnimation() override;
    Animation::AnimationRoot* Load(const Path& path);
    void Release();
    Animation::AnimationRoot* GetAnimation() const { return animation; }
    const Path* GetKey() const { return key; }
    // Drops the animation without giving it back: for a handle whose render context (and pool) has gone.
    void Forget() {
        animation = nullptr;
        key = nullptr;
    }

private:
    Animation::AnimationRoot* animation = nullptr;
    const Path* key = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
