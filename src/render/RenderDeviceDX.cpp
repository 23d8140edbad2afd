#include "render/RenderDeviceDX.h"

namespace Tovra {
namespace Renderer {

RenderDeviceDX::RenderDeviceDX() {}

RenderDeviceDX::~RenderDeviceDX() {}

}  // namespace Renderer
}  // namespace Tovra
