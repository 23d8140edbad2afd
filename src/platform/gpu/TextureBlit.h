#pragma once
// A scaled copy of one 2D texture into a rectangle of another, as a display
// compositor does; the bytes go across unconverted (no sRGB encoding).
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class Texture2D;

// The whole source is stretched over the destination rectangle (linear
// filtering). InvalidArg for a null, staging or multisampled texture.
Result BlitTexture(Texture2D* destination, const Rect& destinationRect, Texture2D* source);

}  // namespace Gpu
}  // namespace Tovra
