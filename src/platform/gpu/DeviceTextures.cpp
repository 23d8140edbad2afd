// Texture creation and transfers of the device.
#include <algorithm>
#include <cstring>

#include "platform/gpu/Device.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/Resource.h"

namespace Tovra {
namespace Gpu {

namespace {

// Creates 1D, 2D and 3D textures and moves texel data into them. Each create call checks its
// description, records the shape in a new texture, allocates storage and then uploads the initial
// data; this order matters because allocation reads the shape and uploading needs the storage.
// Staging textures stay in CPU memory, while the others get a GL texture of fixed size and format.
// Subresources are numbered mip first, then layer, throughout. The same upload routine also serves
// the device context.
Result CheckTextureCommon(Format format, Usage usage, uint32_t bindFlags, uint32_t cpuAccess,
                          const SubresourceData* initialData) {
    GlFormat gl = LookUpGlFormat(format);
    // An internal format of 0 marks a format with no GL counterpart here.
    if (gl.internalFormat == 0) {
        return Results::InvalidArg;
    }
    // Immutable contents cannot be written later, so they must arrive with the creation.
    if (usage == Usage::Immutable && (!initialData || !initialData->data)) {
        return Results::InvalidArg;
    }
    if (usage == Usage::Dynamic && !(cpuAccess & CpuAccess::Write)) {
        return Results::InvalidArg;
    }
    // A staging texture has no GL object to bind, and without CPU access it could not be mapped.
    if (usage == Usage::Staging && (bindFlags != 0 || cpuAccess == 0)) {
        return Results::InvalidArg;
    }
    if ((bindFlags & Bind::DepthStencil) && !gl.depth) {
        return Results::InvalidArg;
    }
    // Depth formats cannot be color targets, and GL does not require the shared-exponent format to
    // be renderable.
    if ((bindFlags & Bind::RenderTarget) && (gl.depth || format == Format::R9G9B9E5SharedExp)) {
        return Results::InvalidArg;
    }
    // These bindings belong to buffers, so a texture asking for one is refused.
    if (bindFlags & (Bind::VertexBuffer | Bind::IndexBuffer | Bind::ConstantBuffer)) {
        return Results::InvalidArg;
    }
    return Results::Ok;
}

// Counts the levels down to a single texel by halving the largest side. 256 x 64 gives 9 levels; a
// side of 5 goes 5, 2, 1 and gives 3.
uint32_t FullMipCount(uint32_t w, uint32_t h, uint32_t d) {
    uint32_t largest = std::max(w, std::max(h, d));
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

// Holds the steps that fill in a Texture: Shape, then Allocate, then Upload for each subresource
// with data. It has no state of its own.
class TextureBuilder {
public:
    // Stores the dimensions and flags without touching GL. A mip count of 0 asks for the full
    // chain and a sample count of 0 means 1, so later steps see the real counts.
    static void Shape(Texture* t, uint32_t w, uint32_t h, uint32_t d, uint32_t mips, uint32_t array,
                      Format format, Usage usage, uint32_t bind, uint32_t cpu, bool cube, uint32_t samples) {
        t->width_ = w;
        t->height_ = h;
        t->depth_ = d;
        t->mipLevels_ = mips == 0 ? FullMipCount(w, h, d) : mips;
        t->arraySize_ = array;
        t->format_ = format;
        t->usage_ = usage;
        t->bindFlags_ = bind;
        t->cpuAccess_ = cpu;
        t->cube_ = cube;
        t->sampleCount_ = samples == 0 ? 1 : samples;
    }
    static void Allocate(Texture* t);
    static void Upload(Texture* t, uint32_t subresource, const void* data, uint32_t rowPitch,
                       uint32_t slicePitch);
};

// Creates the storage for the shape already recorded. Staging textures get zeroed CPU images; the
// others get one GL texture with all levels and layers.
void TextureBuilder::Allocate(Texture* t) {
    GlFormat gl = LookUpGlFormat(t->format_);
    const uint32_t subresources = t->SubresourceCount();
    t->rowPitch_.assign(subresources, 0);
    // The images start empty. Those of dynamic textures get their size when they are mapped.
    t->cpu_.resize(subresources);
    if (t->usage_ == Usage::Staging) {
        // Staging textures live on the CPU only: the mapped image is the texture.
        for (uint32_t s = 0; s < subresources; ++s) {
            uint32_t mip = s % t->mipLevels_;
            // Staging rows are tightly packed: mip 1 of a 16-texel-wide texture with 4-byte texels
            // has a pitch of 32.
            t->rowPitch_[s] = t->MipWidth(mip) * gl.size;
            t->cpu_[s].assign(size_t(t->rowPitch_[s]) * t->MipHeight(mip) * t->MipDepth(mip), 0);
        }
        return;
    }
    switch (t->GetDimension()) {
        case ResourceDimension::Texture1D:
            t->glTarget_ = t->arraySize_ > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
            break;
        case ResourceDimension::Texture3D:
            t->glTarget_ = GL_TEXTURE_3D;
            break;
        default:
            if (t->cube_) {
                // Six layers make one plain cube map; 12 or more need the array target.
                t->glTarget_ = t->arraySize_ > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
            } else if (t->sampleCount_ > 1) {
                t->glTarget_ = GL_TEXTURE_2D_MULTISAMPLE;
            } else {
                // A single layer uses the non-array target, and uploads and copies choose their
                // coordinates by this target.
                t->glTarget_ = t->arraySize_ > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
            }
            break;
    }
    glCreateTextures(t->glTarget_, 1, &t->glName_);
    switch (t->glTarget_) {
        case GL_TEXTURE_1D:
            glTextureStorage1D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_);
            break;
        case GL_TEXTURE_1D_ARRAY:
            // GL takes the layer count of a 1D array as its height.
            glTextureStorage2D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->arraySize_);
            break;
        case GL_TEXTURE_2D:
        case GL_TEXTURE_CUBE_MAP:
            // For a cube map this one call allocates all six faces.
            glTextureStorage2D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->height_);
            break;
        case GL_TEXTURE_2D_MULTISAMPLE:
            glTextureStorage2DMultisample(t->glName_, t->sampleCount_, gl.internalFormat, t->width_,
                                          t->height_, GL_TRUE);
            break;
        case GL_TEXTURE_2D_ARRAY:
        case GL_TEXTURE_CUBE_MAP_ARRAY:
            // For cube arrays the last size counts faces, not cubes, which is what arraySize_
            // already holds.
            glTextureStorage3D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->height_,
                               t->arraySize_);
            break;
        case GL_TEXTURE_3D:
            glTextureStorage3D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->height_,
                               t->depth_);
            break;
    }
    // Levels count from 0, so 5 levels give a maximum of 4. A multisample texture has a single
    // level and is left out.
    if (t->glTarget_ != GL_TEXTURE_2D_MULTISAMPLE) {
        glTextureParameteri(t->glName_, GL_TEXTURE_MAX_LEVEL, t->mipLevels_ - 1);
    }
    if (gl.depth) {
        // Sampling a combined depth-stencil texture returns the depth part, not the stencil.
        glTextureParameteri(t->glName_, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
    }
}

// Copies one subresource from caller memory into the staging image or the GL texture. The data
// must cover every row and slice at the given pitches.
void TextureBuilder::Upload(Texture* t, uint32_t subresource, const void* data, uint32_t rowPitch,
                            uint32_t slicePitch) {
    GlFormat gl = LookUpGlFormat(t->format_);
    const uint32_t mip = subresource % t->mipLevels_;
    const uint32_t layer = subresource / t->mipLevels_;
    const uint32_t w = t->MipWidth(mip), h = t->MipHeight(mip), d = t->MipDepth(mip);
    // A pitch of 0 means tightly packed, and the slice default builds on the row pitch, so this
    // order is needed.
    if (rowPitch == 0) {
        rowPitch = w * gl.size;
    }
    if (slicePitch == 0) {
        slicePitch = rowPitch * h;
    }
    if (t->usage_ == Usage::Staging) {
        std::vector<uint8_t>& image = t->cpu_[subresource];
        // The source may have padded rows but the image has none. With 3 texels of 4 bytes and a
        // source pitch of 16, row 2 is read at byte 32 and stored at 24.
        const uint32_t row = w * gl.size;
        for (uint32_t z = 0; z < d; ++z) {
            for (uint32_t y = 0; y < h; ++y) {
                std::memcpy(image.data() + (size_t(z) * h + y) * row,
                            static_cast<const uint8_t*>(data) + size_t(z) * slicePitch + size_t(y) * rowPitch,
                            row);
            }
        }
        return;
    }
    // GL takes the row length in texels and the image height in rows, so both divisions must come
    // out even. With 4-byte texels a pitch of 260 is 65 texels, while 262 has no such value. The
    // slice pitch matters just when there is more than one slice.
    if (rowPitch % gl.size != 0 || (d > 1 && slicePitch % rowPitch != 0)) {
        // Pitches GL cannot express: upload one row at a time.
        for (uint32_t z = 0; z < d; ++z) {
            for (uint32_t y = 0; y < h; ++y) {
                const uint8_t* row =
                    static_cast<const uint8_t*>(data) + size_t(z) * slicePitch + size_t(y) * rowPitch;
                if (t->glTarget_ == GL_TEXTURE_2D) {
                    glTextureSubImage2D(t->glName_, mip, 0, y, w, 1, gl.format, gl.type, row);
                } else if (t->glTarget_ == GL_TEXTURE_1D) {
                    glTextureSubImage1D(t->glName_, mip, 0, w, gl.format, gl.type, row);
                } else {
                    // The third coordinate is the slice in a 3D texture, and the layer or face in
                    // 2D arrays and cubes.
                    uint32_t zOffset = t->glTarget_ == GL_TEXTURE_3D ? z : layer;
                    glTextureSubImage3D(t->glName_, mip, 0, y, zOffset, w, 1, 1, gl.format, gl.type, row);
                }
            }
        }
        return;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch / gl.size);
    // An image height of 0 tells GL to use the height of the uploaded region.
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, d > 1 ? slicePitch / rowPitch : 0);
    switch (t->glTarget_) {
        case GL_TEXTURE_1D:
            glTextureSubImage1D(t->glName_, mip, 0, w, gl.format, gl.type, data);
            break;
        case GL_TEXTURE_1D_ARRAY:
            // The layer of a 1D array is passed as y, with a height of one row.
            glTextureSubImage2D(t->glName_, mip, 0, layer, w, 1, gl.format, gl.type, data);
            break;
        case GL_TEXTURE_2D:
            glTextureSubImage2D(t->glName_, mip, 0, 0, w, h, gl.format, gl.type, data);
            break;
        case GL_TEXTURE_3D:
            glTextureSubImage3D(t->glName_, mip, 0, 0, 0, w, h, d, gl.format, gl.type, data);
            break;
        case GL_TEXTURE_2D_ARRAY:
        case GL_TEXTURE_CUBE_MAP:
        case GL_TEXTURE_CUBE_MAP_ARRAY:
            // The direct-access upload call treats a cube map as layered, so the face number goes
            // in as z.
            glTextureSubImage3D(t->glName_, mip, 0, 0, layer, w, h, 1, gl.format, gl.type, data);
            break;
        default:
            break;
    }
    // These settings belong to the context, not the texture; left in place they would skew later
    // uploads that expect packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

// Used by the device context for dynamic-texture uploads.
void UploadTextureSubresource(Texture* t, uint32_t subresource, const void* data, uint32_t rowPitch) {
    // A slice pitch of 0 becomes row pitch times height, which matches the depth pitch handed out
    // by Map.
    TextureBuilder::Upload(t, subresource, data, rowPitch, 0);
}

// Allocates and then fills the texture. When initialData is given it must have one entry per
// subresource, mips of layer 0 first; entries with null data are skipped.
Result Device::FinishTexture(Texture* texture, const SubresourceData* initialData) {
    TextureBuilder::Allocate(texture);
    if (initialData) {
        for (uint32_t s = 0; s < texture->SubresourceCount(); ++s) {
            if (initialData[s].data) {
                TextureBuilder::Upload(texture, s, initialData[s].data, initialData[s].rowPitch,
                                       initialData[s].slicePitch);
            }
        }
    }
    return Results::Ok;
}

// Refuses zero sizes, then runs the shared checks. A null output returns False after those checks,
// before any GL context is needed.
Result Device::CreateTexture1D(const Texture1DDesc* desc, const SubresourceData* initialData,
                               Texture1D** texture) {
    if (!desc || desc->width == 0 || desc->arraySize == 0) {
        return Results::InvalidArg;
    }
    Result check =
        CheckTextureCommon(desc->format, desc->usage, desc->bindFlags, desc->cpuAccessFlags, initialData);
    if (Failed(check)) {
        return check;
    }
    if (!texture) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    Texture1D* made = new Texture1D(this, *desc);
    // Height and depth are 1, so the mip chain depends on the width alone.
    TextureBuilder::Shape(made, desc->width, 1, 1, desc->mipLevels, desc->arraySize, desc->format,
                          desc->usage, desc->bindFlags, desc->cpuAccessFlags, false, 1);
    // Writes the resolved count back, so a description that asked for 0 mips reports the real
    // number.
    made->desc_.mipLevels = made->MipLevels();
    FinishTexture(made, initialData);
    *texture = made;
    return Results::Ok;
}

Result Device::CreateTexture2D(const Texture2DDesc* desc, const SubresourceData* initialData,
                               Texture2D** texture) {
    if (!desc || desc->width == 0 || desc->height == 0 || desc->arraySize == 0) {
        return Results::InvalidArg;
    }
    Result check =
        CheckTextureCommon(desc->format, desc->usage, desc->bindFlags, desc->cpuAccessFlags, initialData);
    if (Failed(check)) {
        return check;
    }
    const bool cube = (desc->miscFlags & Misc::TextureCube) != 0;
    // Cube faces must be square and come in sixes; an array size of 12 makes two cubes.
    if (cube && (desc->arraySize % 6 != 0 || desc->width != desc->height)) {
        return Results::InvalidArg;
    }
    const uint32_t samples = desc->sampleDesc.count == 0 ? 1 : desc->sampleDesc.count;
    if (samples > 1) {
        // Starts at 0, so a sample count for which no quality level is reported is refused. Valid
        // qualities run from 0 to one below the reported count.
        uint32_t quality = 0;
        CheckMultisampleQualityLevels(desc->format, samples, &quality);
        // Multisample textures must have exactly one level and one layer. They cannot take initial
        // data because the upload path has no case for them.
        if (quality == 0 || desc->sampleDesc.quality >= quality || desc->mipLevels != 1 ||
            desc->arraySize != 1 || desc->usage != Usage::Default || initialData) {
            return Results::InvalidArg;
        }
    }
    if (!texture) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    Texture2D* made = new Texture2D(this, *desc);
    TextureBuilder::Shape(made, desc->width, desc->height, 1, desc->mipLevels, desc->arraySize, desc->format,
                          desc->usage, desc->bindFlags, desc->cpuAccessFlags, cube, samples);
    made->desc_.mipLevels = made->MipLevels();
    FinishTexture(made, initialData);
    *texture = made;
    return Results::Ok;
}

Result Device::CreateTexture3D(const Texture3DDesc* desc, const SubresourceData* initialData,
                               Texture3D** texture) {
    if (!desc || desc->width == 0 || desc->height == 0 || desc->depth == 0) {
        return Results::InvalidArg;
    }
    Result check =
        CheckTextureCommon(desc->format, desc->usage, desc->bindFlags, desc->cpuAccessFlags, initialData);
    if (Failed(check)) {
        return check;
    }
    // GL has no depth formats for 3D textures, so this binding is refused whatever the format.
    if (desc->bindFlags & Bind::DepthStencil) {
        return Results::InvalidArg;
    }
    if (!texture) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    Texture3D* made = new Texture3D(this, *desc);
    // The array size is fixed at 1. Depth counts towards the full mip chain: 32 x 32 x 64 gives 7
    // levels.
    TextureBuilder::Shape(made, desc->width, desc->height, desc->depth, desc->mipLevels, 1, desc->format,
                          desc->usage, desc->bindFlags, desc->cpuAccessFlags, false, 1);
    made->desc_.mipLevels = made->MipLevels();
    FinishTexture(made, initialData);
    *texture = made;
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
