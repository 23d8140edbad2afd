// Map, unmap and copies between resources.
#include "platform/gpu/DeviceContext.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/ContextGl.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {

namespace {

// D3D-style depth-stencil texels: depth in the low 24 bits, stencil on top.
void ToOriginalDepthLayout(std::vector<uint8_t>& image) {
    // Works in place, four bytes at a time; an empty image skips the loop and a tail shorter than
    // four bytes stays as it is.
    for (size_t i = 0; i + 4 <= image.size(); i += 4) {
        uint32_t v;
        // memcpy rather than a pointer cast: the bytes are not an array of uint32_t, and the copy
        // has no alignment or aliasing demands.
        std::memcpy(&v, &image[i], 4);
        // GL packs depth in the high 24 bits and stencil in the low 8, so the word is rotated
        // right by 8: 0xABCDEF12 becomes 0x12ABCDEF.
        v = (v >> 8) | ((v & 0xFFu) << 24);
        std::memcpy(&image[i], &v, 4);
    }
}

}  // namespace

// Gives the CPU a pointer to one subresource and marks the resource as mapped until Unmap.
// Arguments are checked against usage and access flags before anything changes on the resource.
// The output struct is cleared first, so a refused call leaves it in its default state. Staging
// textures hand out their own CPU image; dynamic textures hand out a CPU image that Unmap later
// sends to GL.
Result DeviceContext::Map(Resource* resource, uint32_t subresource, MapType type, uint32_t /*flags*/,
                          MappedSubresource* mapped) {
    if (!resource || !mapped) {
        return Results::InvalidArg;
    }
    *mapped = MappedSubresource{};
    // ReadWrite sets both flags, Read just the first, and the discard and no-overwrite types count
    // as writing.
    const bool reading = type == MapType::Read || type == MapType::ReadWrite;
    const bool writing = type != MapType::Read;
    if (resource->GetDimension() == ResourceDimension::Buffer) {
        Buffer* buffer = static_cast<Buffer*>(resource);
        const BufferDesc& desc = buffer->Desc();
        // A buffer has a single subresource, and a second Map before Unmap is refused because one
        // flag tracks the mapping.
        if (subresource != 0 || buffer->mapped) {
            return Results::InvalidArg;
        }
        // Dynamic buffers are write-only for the CPU: the caller must either drop the old contents
        // or promise not to touch data still in use.
        if (desc.usage == Usage::Dynamic) {
            if (type != MapType::WriteDiscard && type != MapType::WriteNoOverwrite) {
                return Results::InvalidArg;
            }
        } else if (desc.usage == Usage::Staging) {
            if ((reading && !(desc.cpuAccessFlags & CpuAccess::Read)) ||
                (writing && !(desc.cpuAccessFlags & CpuAccess::Write))) {
                return Results::InvalidArg;
            }
        } else {
            return Results::InvalidArg;
        }
        if (buffer->IsCpuOnly()) {
            mapped->data = buffer->CpuData();
        } else {
            TakeStateOwnership();
            GLbitfield access = GL_MAP_WRITE_BIT;
            if (type == MapType::WriteDiscard) {
                // Orphan the storage: draws still reading the old contents keep them.
                glNamedBufferData(buffer->GlName(), desc.byteWidth, nullptr, GL_STREAM_DRAW);
                access |= GL_MAP_INVALIDATE_BUFFER_BIT;
            } else {
                // GL does not wait for pending draws here, so under WriteNoOverwrite the caller
                // must keep away from ranges the GPU may still read.
                access |= GL_MAP_UNSYNCHRONIZED_BIT;
            }
            mapped->data = glMapNamedBufferRange(buffer->GlName(), 0, desc.byteWidth, access);
            // The mapped flag is still false at this point, so a failed mapping needs no Unmap and
            // can be tried again.
            if (!mapped->data) {
                return Results::Fail;
            }
        }
        // A buffer is one row and one slice, so both pitches are its whole byte width.
        mapped->rowPitch = mapped->depthPitch = desc.byteWidth;
        buffer->mapped = true;
        return Results::Ok;
    }
    Texture* texture = static_cast<Texture*>(resource);
    // A texture tracks one mapped subresource at a time; a second Map is refused even for a
    // different mip or layer.
    if (subresource >= texture->SubresourceCount() || texture->mapped) {
        return Results::InvalidArg;
    }
    // Subresources run through all mips of a layer before the next layer: with 4 mips, subresource
    // 6 is mip 2 of layer 1.
    const uint32_t mip = subresource % texture->MipLevels();
    const uint32_t texel = FormatSize(texture->GetFormat());
    if (texture->GetUsage() == Usage::Staging) {
        if (reading && !(texture->CpuAccessFlags() & CpuAccess::Read)) {
            return Results::InvalidArg;
        }
        if (writing && !(texture->CpuAccessFlags() & CpuAccess::Write)) {
            return Results::InvalidArg;
        }
        mapped->data = texture->CpuImage(subresource).data();
        mapped->rowPitch = texture->CpuRowPitch(subresource);
    } else if (texture->GetUsage() == Usage::Dynamic) {
        if (type != MapType::WriteDiscard) {
            return Results::InvalidArg;
        }
        // Padding can make the pitch larger than the texels of a row, so callers must step by
        // rowPitch and not by width. Ten 4-byte texels take 40 bytes plus the padding.
        const uint32_t pitch = texture->MipWidth(mip) * texel + TestSwitches::DynamicRowPitchPadding();
        std::vector<uint8_t>& image = texture->CpuImage(subresource);
        // Resize may move the storage, so the pointer is taken after it. The pitch is stored as
        // well because Unmap needs the same value to find the rows.
        image.resize(size_t(pitch) * texture->MipHeight(mip) * texture->MipDepth(mip));
        texture->SetCpuRowPitch(subresource, pitch);
        mapped->data = image.data();
        mapped->rowPitch = pitch;
    } else {
        return Results::InvalidArg;
    }
    // Slices follow each other without a gap, which is the layout the upload assumes when it is
    // given no slice pitch.
    mapped->depthPitch = mapped->rowPitch * texture->MipHeight(mip);
    texture->mapped = true;
    texture->mappedSubresource = subresource;
    return Results::Ok;
}

// Ends a mapping made by Map. Calls for a null or unmapped resource do nothing, and a texture must
// be named with the same subresource that was mapped.
void DeviceContext::Unmap(Resource* resource, uint32_t subresource) {
    if (!resource) {
        return;
    }
    if (resource->GetDimension() == ResourceDimension::Buffer) {
        Buffer* buffer = static_cast<Buffer*>(resource);
        if (!buffer->mapped) {
            return;
        }
        buffer->mapped = false;
        if (!buffer->IsCpuOnly()) {
            glUnmapNamedBuffer(buffer->GlName());
        }
        buffer->Touch();
        return;
    }
    Texture* texture = static_cast<Texture*>(resource);
    if (!texture->mapped || texture->mappedSubresource != subresource) {
        return;
    }
    texture->mapped = false;
    // A dynamic texture's writes reach GL here, from the CPU image and pitch set up by Map. A
    // staging texture needs no transfer because its CPU image is the texture itself.
    if (texture->GetUsage() == Usage::Dynamic) {
        TakeStateOwnership();
        UploadTextureSubresource(texture, subresource, texture->CpuImage(subresource).data(),
                                 texture->CpuRowPitch(subresource));
    }
}

// Writes a byte range of a buffer and reports whether the request was valid. Null data is accepted
// just for an empty range, and mapped or immutable buffers are refused.
bool DeviceContext::UpdateBuffer(Buffer* buffer, uint32_t offset, uint32_t size, const void* data) {
    if (!buffer || buffer->mapped || (!data && size > 0) || buffer->Desc().usage == Usage::Immutable) {
        return false;
    }
    const uint32_t width = buffer->Desc().byteWidth;
    // Comparing with the space left avoids a 32-bit overflow of offset + size. For a width of 256
    // and offset 240, 16 bytes fit and 17 are refused. The first test keeps the subtraction from
    // wrapping.
    if (offset > width || size > width - offset) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    if (buffer->IsCpuOnly()) {
        std::memcpy(buffer->CpuData() + offset, data, size);
        // The end of the touched range is exclusive: offset 16 with size 32 passes 16 and 48.
        buffer->TouchRange(offset, offset + size);
        return true;
    }
    TakeStateOwnership();
    glNamedBufferSubData(buffer->GlName(), offset, size, data);
    buffer->Touch();
    return true;
}

// Copies a whole resource into another of the same kind and shape. A mismatch returns silently, so
// the destination keeps its contents.
void DeviceContext::CopyResource(Resource* destination, Resource* source) {
    if (!destination || !source || destination == source ||
        destination->GetDimension() != source->GetDimension()) {
        return;
    }
    TakeStateOwnership();
    if (source->GetDimension() == ResourceDimension::Buffer) {
        Buffer* dst = static_cast<Buffer*>(destination);
        Buffer* src = static_cast<Buffer*>(source);
        const uint32_t size = dst->Desc().byteWidth;
        if (size != src->Desc().byteWidth || dst->Desc().usage == Usage::Immutable) {
            return;
        }
        // The four cases follow from which side has a GL buffer and which has CPU memory.
        if (!dst->IsCpuOnly() && !src->IsCpuOnly()) {
            glCopyNamedBufferSubData(src->GlName(), dst->GlName(), 0, 0, size);
        } else if (dst->IsCpuOnly() && src->IsCpuOnly()) {
            std::memcpy(dst->CpuData(), src->CpuData(), size);
        } else if (dst->IsCpuOnly()) {
            // A readback returns with the bytes in place, so it has to wait for GPU work that
            // still writes the source.
            glGetNamedBufferSubData(src->GlName(), 0, size, dst->CpuData());
        } else {
            glNamedBufferSubData(dst->GlName(), 0, size, src->CpuData());
        }
        dst->Touch();
        return;
    }
    Texture* dst = static_cast<Texture*>(destination);
    Texture* src = static_cast<Texture*>(source);
    // Formats may differ as long as their texels have the same size; texels are then carried over
    // without conversion between the two formats.
    if (dst->Width() != src->Width() || dst->Height() != src->Height() || dst->Depth() != src->Depth() ||
        dst->MipLevels() != src->MipLevels() || dst->ArraySize() != src->ArraySize() ||
        FormatSize(dst->GetFormat()) != FormatSize(src->GetFormat()) ||
        dst->SampleCount() != src->SampleCount() || dst->GetUsage() == Usage::Immutable) {
        return;
    }
    const bool dstCpu = dst->GetUsage() == Usage::Staging;
    const bool srcCpu = src->GetUsage() == Usage::Staging;
    const GlFormat gl = LookUpGlFormat(src->GetFormat());
    for (uint32_t s = 0; s < src->SubresourceCount(); ++s) {
        const uint32_t mip = s % src->MipLevels();
        const uint32_t layer = s / src->MipLevels();
        const uint32_t w = src->MipWidth(mip), h = src->MipHeight(mip), d = src->MipDepth(mip);
        if (dstCpu && srcCpu) {
            // Copying the image alone is enough: both staging textures have equal width and texel
            // size, hence equal row pitches.
            dst->CpuImage(s) = src->CpuImage(s);
        } else if (srcCpu) {
            UploadTextureSubresource(dst, s, src->CpuImage(s).data(), src->CpuRowPitch(s));
        } else if (dstCpu) {
            std::vector<uint8_t>& image = dst->CpuImage(s);
            const GLenum target = src->GlTarget();
            GLint y = 0, z = 0;
            GLsizei height = h, depth = d;
            // GL addresses the layers of a 1D array through y, and those of 2D arrays and cube
            // faces through z. Plain 1D, 2D and 3D textures start at zero.
            if (target == GL_TEXTURE_1D_ARRAY) {
                y = layer;
            } else if (target != GL_TEXTURE_3D && target != GL_TEXTURE_1D && target != GL_TEXTURE_2D) {
                z = layer;
            }
            glGetTextureSubImage(src->GlName(), mip, 0, y, z, w, height, depth, gl.format, gl.type,
                                 static_cast<GLsizei>(image.size()), image.data());
            if (gl.depth) {
                ToOriginalDepthLayout(image);
            }
        } else if (layer == 0) {
            // GPU to GPU: one call copies every layer of a level.
            const bool layered = src->GlTarget() != GL_TEXTURE_3D && src->ArraySize() > 1;
            glCopyImageSubData(src->GlName(), src->GlTarget(), mip, 0, 0, 0, dst->GlName(), dst->GlTarget(),
                               mip, 0, 0, 0, w, h, layered ? src->ArraySize() : d);
        }
    }
}

}  // namespace Gpu
}  // namespace Tovra
