#include "Resource/Material/MaterialTextureAccess.h"

namespace Tovra {
namespace Resource {
namespace MaterialTextureAccess {

Gpu::ShaderResourceView* View(const Texture*) {
    return nullptr;
}

bool IsHdr(const Texture*) {
    return false;
}

float Gamma(const Texture*) {
    return 1.0f;
}

void MipMapInfo(const Texture*, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}

void EnvironmentProjection(const Texture*, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}

Texture* AtlasPage(Atlas*, const BasicType::String&, float[4]) {
    return nullptr;
}

}  // namespace MaterialTextureAccess
}  // namespace Resource
}  // namespace Tovra
