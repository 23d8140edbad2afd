/*
 * Looks up what a material needs from a texture or atlas while drawing: the view to bind, gamma,
 * mip-map and projection settings, and the page of an atlas image. Settings come from the
 * texture's property object, the level count and view from its TextureImpl, which may be absent.
 * The public functions accept null and return a neutral value; the two local helpers need a real
 * texture.
 */
#include "Resource/Material/MaterialTextureAccess.h"

#include "Resource/Texture/Atlas/Atlas.h"
#include "Resource/Texture/Base/PropertyTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"

namespace Tovra {
namespace Resource {
namespace MaterialTextureAccess {

namespace {

// The const_cast is there to call GetProperties on a const texture; the callers here only read
// from the result.
PropertyTexture& Settings(const Texture* texture) {
    return const_cast<Texture*>(texture)->GetProperties();
}

float MipLevels(const Texture* texture) {
    const TextureImpl* impl = texture->GetImpl();
    return impl ? static_cast<float>(impl->mipCount) : 0.0f;
}

}  // namespace

Gpu::ShaderResourceView* View(const Texture* texture) {
    return texture && texture->GetImpl() ? texture->GetImpl()->GetView() : nullptr;
}

bool IsHdr(const Texture* texture) {
    return texture && texture->GetImpl() && texture->GetImpl()->imageKind == TextureImpl::KindHdr;
}

float Gamma(const Texture* texture) {
    return texture ? Settings(texture).textureGamma.value : 1.0f;
}

void MipMapInfo(const Texture* texture, float out[4]) {
    // Zeroing first gives a null texture defined values, and out[3] keeps its zero in every case.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!texture)
        return;
    PropertyTexture& settings = Settings(texture);
    out[0] = settings.useMipMap.value ? 1.0f : 0.0f;
    out[1] = static_cast<float>(settings.mipMapType.value);
    out[2] = MipLevels(texture);
}

void EnvironmentProjection(const Texture* texture, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!texture)
        return;
    PropertyTexture& settings = Settings(texture);
    // The projection takes the first place, so the mip-map values sit one place later than in
    // MipMapInfo.
    out[0] = static_cast<float>(settings.mapProjection.value);
    out[1] = settings.useMipMap.value ? 1.0f : 0.0f;
    out[2] = static_cast<float>(settings.mipMapType.value);
    out[3] = MipLevels(texture);
}

Texture* AtlasPage(Atlas* atlas, const BasicType::String& imageName, float uvTransform[4]) {
    if (!atlas || imageName.GetLength() == 0)
        return nullptr;
    Texture* page = atlas->SelectImage(imageName.GetText());
    if (!page)
        return nullptr;
    // Copied only once a page is found, so the caller's defaults survive a miss.
    for (int i = 0; i < 4; ++i)
        uvTransform[i] = page->uvTransform[i];
    return page;
}

}  // namespace MaterialTextureAccess
}  // namespace Resource
}  // namespace Tovra
