#pragma once
#include "render/RenderDevice.h"

namespace Tovra {
namespace Renderer {

// The common base of the desktop and head-mounted-display devices.
class RenderDeviceDXBase : public RenderDevice {};

}  // namespace Renderer
}  // namespace Tovra
