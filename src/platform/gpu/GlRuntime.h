#pragma once
// Private: the one GL context of the layer, and the GL declarations. Included
// only by the layer's own .cpp files.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace Tovra {
namespace Gpu {

class DeviceContext;

namespace GlRuntime {
// Makes sure a GL 4.5 core context exists and is current; false when none can be made.
bool EnsureCurrent();
// Context that last issued GL commands; a device context that finds itself not
// the owner re-applies its whole state before drawing.
DeviceContext*& StateOwner();
}  // namespace GlRuntime

}  // namespace Gpu
}  // namespace Tovra
