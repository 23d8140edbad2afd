/*
 * Makes the animation pool and turns a Path into an animation through the installed loader,
 * refusing empty relative text with a message.
 */
#include "Resource/ResourceAnimationPool.h"

#include "Resource/ResourcePoolMessages.h"

namespace Tovra {
namespace Resource {

ResourceLoaderSeam<Animation::AnimationRoot, const Path&> ResourceAnimationPool::kind;

Context::ContextObject* ResourceAnimationPool::Create() {
    return new ResourceAnimationPool();
}

Animation::AnimationRoot* ResourceAnimationPool::LoadResource(const Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        LogPoolMessage(PoolMessage::AnimationError, path.GetWindowsPath().GetText());
        return nullptr;
    }
    // Null while no loader is installed.
    return kind.Load(path);
}

}  // namespace Resource
}  // namespace Tovra
