/*
 * Ties a texture's lifetime to its views: each takes a reference when constructed, drops it when
 * destroyed, and adds another for every GetResource caller.
 */
#include "platform/gpu/View.h"

#include "platform/gpu/Resource.h"

namespace Tovra {
namespace Gpu {

View::View(Device* device, const char* kind, Texture* texture, const ViewDesc& desc)
    : DeviceChild(device, kind), texture_(texture), desc_(desc) {
    texture_->AddRef();
}

View::~View() {
    texture_->Release();
}

void View::GetResource(Resource** resource) const {
    if (!resource) {
        return;
    }
    texture_->AddRef();
    *resource = texture_;
}

}  // namespace Gpu
}  // namespace Tovra
