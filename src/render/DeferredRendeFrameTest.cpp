/*
 * Sets up the renderer's one shader program in the constructor from two fixed names.
 */
#include "render/DeferredRendeFrameTest.h"

namespace Tovra {
namespace Renderer {

DeferredRendeFrameTest::DeferredRendeFrameTest() {
    BuildProgram("DefaultFrame", "TestFrameRed");
}

DeferredRendeFrameTest::~DeferredRendeFrameTest() {}

}  // namespace Renderer
}  // namespace Tovra
