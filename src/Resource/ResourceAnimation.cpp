/*
 * Borrows one curve animation at a time from the context's animation pool and gives it back on
 * Release, reload or destruction.
 */
#include "Resource/ResourceAnimation.h"

#include "Resource/ResourceAnimationPool.h"
#include "Resource/ResourceHandleSupport.h"

namespace Tovra {
namespace Resource {

using Context::ContextImpl;

ResourceAnimation::~ResourceAnimation() {
    Release();
}

Animation::AnimationRoot* ResourceAnimation::Load(const Path& path) {
    // Given back first, so a failed load leaves the handle empty.
    Release();
    animation = AcquireByPath<ResourceAnimationPool, Animation::AnimationRoot>(
        *this, ContextImpl::AnimationPool, path, &key);
    return animation;
}

void ResourceAnimation::Release() {
    ReleaseToPool<ResourceAnimationPool>(*this, ContextImpl::AnimationPool, animation, key);
}

}  // namespace Resource
}  // namespace Tovra
