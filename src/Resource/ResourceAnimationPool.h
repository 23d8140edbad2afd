#pragma once
// The context's pool of curve animations, keyed by the animation Path. The
// animation belongs to the animation layer, which installs its loader.
#include "Resource/ResourceLoaderSeam.h"
#include "Resource/ResourcePoolFile.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Animation {
class AnimationRoot;
}
namespace Resource {

class ResourceAnimationPool : public ResourcePoolFile<Animation::AnimationRoot>,
                              public Context::ContextObject {
public:
    static Context::ContextObject* Create();
    // Loads the animation; a failed load deletes it and answers null, without a message.
    static ResourceLoaderSeam<Animation::AnimationRoot, const Path&> kind;

    Animation::AnimationRoot* LoadResource(const Path& path) override;

protected:
    Destroyer GetResourceDestroyer() const override { return kind.destroy; }
};

}  // namespace Resource
}  // namespace Tovra
