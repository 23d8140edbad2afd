#include "render/RenderWindowDX.h"

namespace Tovra {
namespace Renderer {

// The World-facing half of the window; it draws through the scene's cameras.
bool RenderWindowDX::RenderWorld(Component::Container* root) {
    return root != nullptr;
}

bool RenderWindowDX::RenderDrawable(Component::Container*, Component::Container*) {
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
