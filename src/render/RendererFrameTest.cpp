#include "render/RendererFrameTest.h"

namespace Tovra {
namespace Renderer {

RendererFrameTest::RendererFrameTest() {}

RendererFrameTest::~RendererFrameTest() {}

}  // namespace Renderer
}  // namespace Tovra
