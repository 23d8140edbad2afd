#include "Object/Animation/Base/AnimationResourceLoader.h"

#include "Object/Animation/Base/AnimationRoot.h"
#include "Resource/ResourceAnimationPool.h"

namespace Tovra {
namespace Animation {
namespace AnimationResourceLoader {

namespace {

// A file that cannot be read gives no animation, quietly: the component stays idle.
AnimationRoot* Load(const FileIO::Path& path) {
    AnimationRoot* root = new AnimationRoot();
    if (root->LoadFromPath(path))
        return root;
    delete root;
    return nullptr;
}

void Destroy(AnimationRoot* root) {
    delete root;
}

}  // namespace

void Install() {
    if (!Resource::ResourceAnimationPool::kind.IsInstalled())
        Resource::ResourceAnimationPool::kind.Install(&Load, &Destroy);
}

}  // namespace AnimationResourceLoader
}  // namespace Animation
}  // namespace Tovra
