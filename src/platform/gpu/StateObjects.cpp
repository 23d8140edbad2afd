/*
 * Builds a GL sampler object from a sampler description and owns it until destruction. The
 * constructor translates the whole description once, so later use needs just the GL name. The
 * description stays behind for ReadsZerosFromBlank, which answers from it without asking GL.
 */
#include "platform/gpu/StateObjects.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/GlRuntime.h"

namespace Tovra {
namespace Gpu {

namespace {

// A value outside the listed modes clamps to the edge, the same as Clamp.
GLenum GlAddress(TextureAddress a) {
    switch (a) {
        case TextureAddress::Wrap:
            return GL_REPEAT;
        case TextureAddress::Mirror:
            return GL_MIRRORED_REPEAT;
        case TextureAddress::Border:
            return GL_CLAMP_TO_BORDER;
        case TextureAddress::MirrorOnce:
            return GL_MIRROR_CLAMP_TO_EDGE;
        case TextureAddress::Clamp:
        default:
            return GL_CLAMP_TO_EDGE;
    }
}

}  // namespace

SamplerState::SamplerState(Device* device, const SamplerDesc& desc)
    : DeviceChild(device, "SamplerState"), desc_(desc) {
    glCreateSamplers(1, &glName_);
    // The filter is read as bits: 0x10 linear minification, 0x04 linear magnification, 0x01 linear
    // between mips, 0x40 anisotropic, which forces all three. For example 0x14 gives
    // GL_LINEAR_MIPMAP_NEAREST with GL_LINEAR, and 0x15 gives GL_LINEAR_MIPMAP_LINEAR.
    const uint32_t f = static_cast<uint32_t>(desc.filter);
    const bool anisotropic = (f & 0x40) != 0;
    const bool minLinear = anisotropic || (f & 0x10);
    const bool magLinear = anisotropic || (f & 0x04);
    const bool mipLinear = anisotropic || (f & 0x01);
    GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                 : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(glName_, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(glName_, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(glName_, GL_TEXTURE_WRAP_S, GlAddress(desc.addressU));
    glSamplerParameteri(glName_, GL_TEXTURE_WRAP_T, GlAddress(desc.addressV));
    glSamplerParameteri(glName_, GL_TEXTURE_WRAP_R, GlAddress(desc.addressW));
    glSamplerParameterf(glName_, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
    glSamplerParameterf(glName_, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(glName_, GL_TEXTURE_MAX_LOD, desc.maxLod);
    glSamplerParameterfv(glName_, GL_TEXTURE_BORDER_COLOR, desc.borderColor);
    // A maximum of 0 or 1 leaves GL's default of 1; GL rejects values below 1.
    if (anisotropic && desc.maxAnisotropy > 1) {
        glSamplerParameterf(glName_, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(desc.maxAnisotropy));
    }
    if (f & 0x80) {  // comparison filters
        glSamplerParameteri(glName_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(glName_, GL_TEXTURE_COMPARE_FUNC, GlComparison(desc.comparisonFunc));
    }
}

bool SamplerState::ReadsZerosFromBlank() const {
    if (static_cast<uint32_t>(desc_.filter) & 0x80) {
        return false;
    }
    // One bordered axis is enough, even W, which a 2D texture does not use.
    const bool border = desc_.addressU == TextureAddress::Border ||
                        desc_.addressV == TextureAddress::Border || desc_.addressW == TextureAddress::Border;
    if (!border) {
        return true;
    }
    // Alpha counts too: a border of (0, 0, 0, 1) answers false.
    for (float c : desc_.borderColor) {
        if (c != 0.0f) {
            return false;
        }
    }
    return true;
}

SamplerState::~SamplerState() {
    // The device hears of it while the GL name still exists, since GL may give a deleted name to a
    // new sampler.
    GetDeviceBorrowed()->ForgetSampler(this);
    glDeleteSamplers(1, &glName_);
}

}  // namespace Gpu
}  // namespace Tovra
