#pragma once
// What a material asks of its textures and atlases while it draws, in one
// place so that the per-draw code reads plainly.
#include "foundation/String.h"

namespace Tovra {
namespace Gpu {
class ShaderResourceView;
}
namespace Resource {

class Atlas;
class Texture;

namespace MaterialTextureAccess {

// The view a sampler binds; null for a null texture or one without a device texture.
Gpu::ShaderResourceView* View(const Texture* texture);
// True for a texture decoded from a Radiance HDR image.
bool IsHdr(const Texture* texture);
// The texture's gamma setting; 1 for a null texture.
float Gamma(const Texture* texture);
// (UseMipMap, MipMapType, levels of its mip-map atlas, 0); zeros for a null texture.
void MipMapInfo(const Texture* texture, float out[4]);
// (MapProjection, UseMipMap, MipMapType, levels of its mip-map atlas).
void EnvironmentProjection(const Texture* texture, float out[4]);
// The page texture holding the named image of the atlas, with the image's UV
// transform; null (and the transform untouched) when the atlas lacks the name.
Texture* AtlasPage(Atlas* atlas, const BasicType::String& imageName, float uvTransform[4]);

}  // namespace MaterialTextureAccess
}  // namespace Resource
}  // namespace Tovra
