#pragma once
// The desktop device: one GPU device for the whole process and one swap chain
// per render window.
#include "render/RenderDeviceDXBase.h"

namespace Tovra {
namespace Renderer {

class RenderDeviceDX : public RenderDeviceDXBase {
public:
    RenderDeviceDX();
    ~RenderDeviceDX() override;
};

}  // namespace Renderer
}  // namespace Tovra
