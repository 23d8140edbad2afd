/*
 * Owns the device side of a texture: its resource, the view shaders read it through, and an
 * optional animated source. Create1D, Create2D and Create3D release what was there before, so a
 * change of size or dimension leaves nothing behind. Writing goes through Lock, which maps the
 * resource and records its pitch, and ends with Unlock. Changes to the mip-map and gamma settings
 * arrive through handlers added in the constructor and can reload the image. RestoreDeviceObjects
 * builds the objects again from the name or the path.
 */
#include "Resource/Texture/Base/TextureImpl.h"

#include <cstring>

#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureNameRules.h"
#include "foundation/Debugger.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/GpuAccess.h"

namespace Tovra {
namespace Resource {

using Renderer::GpuAccess;

namespace {

// Shared by all instances, so the settings are logged once.
bool firstImplLogged = false;

Gpu::Format ToFormat(int format) {
    return static_cast<Gpu::Format>(format);
}

}  // namespace

// Runs before the owner has stored its impl, so owner->GetImpl() is still null here; the settings
// already exist.
TextureImpl::TextureImpl(Texture* owner) : owner(owner) {
    PropertyTexture& settings = owner->GetProperties();
    gamma = settings.textureGamma.value;
    // The handlers are static functions and get this object back as their context.
    settings.useMipMap.changed.Add(this, &ReloadOnMipMapChange);
    settings.textureGamma.changed.Add(this, &ReloadOnGammaChange);
    if (!firstImplLogged) {
        firstImplLogged = true;
        Debugger::Log("TextureImpl : ForceDynamicTexture = %d ForceGPUTexture = %d UseMipMap(default) = %d",
                      1, 0, useMipMap ? 1 : 0);
    }
}

TextureImpl::~TextureImpl() {
    ReleaseDeviceObjects();
}

bool TextureImpl::ReleaseDeviceObjects() {
    // Unlock needs the resource to unmap it, so it comes before the releases.
    if (locked)
        Unlock();
    animatedSource.reset();
    Gpu::SafeRelease(view);
    Gpu::SafeRelease(texture1D);
    Gpu::SafeRelease(texture2D);
    Gpu::SafeRelease(textureCube);
    Gpu::SafeRelease(texture3D);
    return true;
}

// Returns true whether or not the objects could be made. A named texture comes back without its
// former texels.
bool TextureImpl::RestoreDeviceObjects() {
    const char* name = owner->path.GetRelative().GetText();
    if (IsPlaceholderTextureName(name) || IsProceduralTextureName(name)) {
        owner->CreateNamedTexture();
        return true;
    }
    if (!path.IsEmpty())
        LoadFile(path, useMipMap);
    return true;
}

bool TextureImpl::Create1D(int w, int textureFormat) {
    ReleaseDeviceObjects();
    Gpu::Device* device = GpuAccess::GetDevice();
    Gpu::Texture1DDesc desc;
    // A negative width becomes 0 instead of wrapping: -1 would turn into 4294967295.
    desc.width = w > 0 ? uint32_t(w) : 0;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = ToFormat(textureFormat);
    desc.usage = Gpu::Usage::Dynamic;
    desc.bindFlags = Gpu::Bind::ShaderResource;
    desc.cpuAccessFlags = Gpu::CpuAccess::Write;
    if (!device || Gpu::Failed(device->CreateTexture1D(&desc, nullptr, &texture1D)) || !texture1D) {
        texture1D = nullptr;
        Debugger::Log("CreateTexture1D11 Texture Create Failed\r\n");
        return false;
    }
    Gpu::ShaderResourceViewDesc viewDesc;
    viewDesc.format = desc.format;
    viewDesc.dimension = Gpu::ViewDimension::Texture1D;
    // A failed view does not fail the call: the texture stays, with a null view.
    if (Gpu::Failed(device->CreateShaderResourceView(texture1D, &viewDesc, &view)))
        view = nullptr;
    return true;
}

// Uses dynamic usage and a single level, so that Lock can map the texture for writing.
bool TextureImpl::Create2D(int w, int h, int textureFormat) {
    ReleaseDeviceObjects();
    texture2D = CreateTexture2D11(w, h, 1, kUsageDynamic, textureFormat);
    if (!texture2D) {
        Debugger::Log("CreateTexture2D11 Texture Create Failed\r\n");
        return false;
    }
    view = CreateShaderSource11Texture2D(texture2D, textureFormat);
    return true;
}

// Follows Create1D: sizes below 0 become 0, and a missing view does not count as failure.
bool TextureImpl::Create3D(int w, int h, int d, int textureFormat) {
    ReleaseDeviceObjects();
    Gpu::Device* device = GpuAccess::GetDevice();
    Gpu::Texture3DDesc desc;
    desc.width = w > 0 ? uint32_t(w) : 0;
    desc.height = h > 0 ? uint32_t(h) : 0;
    desc.depth = d > 0 ? uint32_t(d) : 0;
    desc.mipLevels = 1;
    desc.format = ToFormat(textureFormat);
    desc.usage = Gpu::Usage::Dynamic;
    desc.bindFlags = Gpu::Bind::ShaderResource;
    desc.cpuAccessFlags = Gpu::CpuAccess::Write;
    if (!device || Gpu::Failed(device->CreateTexture3D(&desc, nullptr, &texture3D)) || !texture3D) {
        texture3D = nullptr;
        Debugger::Log("CreateTexture3D11 Texture Create Failed\r\n");
        return false;
    }
    Gpu::ShaderResourceViewDesc viewDesc;
    viewDesc.format = desc.format;
    viewDesc.dimension = Gpu::ViewDimension::Texture3D;
    if (Gpu::Failed(device->CreateShaderResourceView(texture3D, &viewDesc, &view)))
        view = nullptr;
    return true;
}

// Makes the resource without touching the members; the caller takes over the returned reference.
// Null means there is no device or it refused the description.
Gpu::Texture2D* TextureImpl::CreateTexture2D11(int w, int h, int mipLevels, int usage, int textureFormat) {
    Gpu::Device* device = GpuAccess::GetDevice();
    Gpu::Texture2DDesc desc;
    desc.width = w > 0 ? uint32_t(w) : 0;
    desc.height = h > 0 ? uint32_t(h) : 0;
    desc.mipLevels = mipLevels > 0 ? uint32_t(mipLevels) : 0;
    desc.arraySize = 1;
    desc.format = ToFormat(textureFormat);
    desc.usage = static_cast<Gpu::Usage>(usage);
    desc.bindFlags = Gpu::Bind::ShaderResource;
    desc.cpuAccessFlags = Gpu::CpuAccess::Write;
    desc.miscFlags = 0;
    // Only a Default texture in a format with mip support departs from the description above: it
    // gives up CPU writes and is bound as a render target too, with generated mips where the
    // format allows them.
    uint32_t support = 0;
    if (device && Gpu::Succeeded(device->CheckFormatSupport(desc.format, &support)) &&
        (support & Gpu::FormatSupport::Mip) && desc.usage == Gpu::Usage::Default) {
        desc.cpuAccessFlags = 0;
        if (support & Gpu::FormatSupport::MipAutogen)
            desc.miscFlags = Gpu::Misc::GenerateMips;
        desc.bindFlags = Gpu::Bind::ShaderResource | Gpu::Bind::RenderTarget;
    }
    Debugger::Log("CreateTexture2D11 - w = %d, h = %d, MipLevels = %d, Format = %s", w, h, mipLevels,
                  desc.usage == Gpu::Usage::Dynamic ? "DYNAMIC" : "DEFAULT");
    Gpu::Texture2D* made = nullptr;
    if (!device || Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &made)))
        return nullptr;
    return made;
}

// The view shows level 0 alone, even if the texture has more levels.
Gpu::ShaderResourceView* TextureImpl::CreateShaderSource11Texture2D(Gpu::Texture2D* resource,
                                                                    int textureFormat) {
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device || !resource)
        return nullptr;
    Gpu::ShaderResourceViewDesc desc;
    desc.format = ToFormat(textureFormat);
    desc.dimension = Gpu::ViewDimension::Texture2D;
    desc.mostDetailedMip = 0;
    desc.mipLevels = 1;
    Debugger::Log("CreateShaderSource11Texture2D - MipLevels = %d MostDetailedMip = %d", 1, 0);
    Gpu::ShaderResourceView* made = nullptr;
    if (Gpu::Failed(device->CreateShaderResourceView(resource, &desc, &made)))
        return nullptr;
    return made;
}

// Builds a cube map from six square faces in one step. Immutable usage means the texels must be
// given at creation and cannot be written later.
Gpu::Texture2D* TextureImpl::CreateTextureCube11Data(int edge, const uint32_t* const faces[6],
                                                     int textureFormat) {
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device || edge <= 0)
        return nullptr;
    Gpu::Texture2DDesc desc;
    desc.width = desc.height = uint32_t(edge);
    desc.mipLevels = 1;
    desc.arraySize = 6;
    desc.format = ToFormat(textureFormat);
    desc.usage = Gpu::Usage::Immutable;
    desc.bindFlags = Gpu::Bind::ShaderResource;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = Gpu::Misc::TextureCube;
    Gpu::SubresourceData data[6];
    for (int i = 0; i < 6; ++i) {
        data[i].data = faces[i];
        // Rows are packed at 4 bytes per texel: an edge of 256 gives 1024 bytes a row and 262144 a
        // face.
        data[i].rowPitch = uint32_t(edge) * 4;
        data[i].slicePitch = uint32_t(edge) * uint32_t(edge) * 4;
    }
    Gpu::Texture2D* made = nullptr;
    if (Gpu::Failed(device->CreateTexture2D(&desc, data, &made)))
        return nullptr;
    return made;
}

// Maps the first resource that exists; a cube map is not considered. A second call before Unlock
// returns null, so one mapping is open at a time.
void* TextureImpl::Lock() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    Gpu::Texture* resource = texture2D   ? static_cast<Gpu::Texture*>(texture2D)
                             : texture1D ? static_cast<Gpu::Texture*>(texture1D)
                                         : static_cast<Gpu::Texture*>(texture3D);
    if (!context || !resource || locked)
        return nullptr;
    Gpu::MappedSubresource mapped;
    // WriteDiscard gives up the old texels, so the caller has to write the whole image.
    if (Gpu::Failed(context->Map(resource, 0, Gpu::MapType::WriteDiscard, 0, &mapped)) || !mapped.data)
        return nullptr;
    locked = true;
    // The device chooses the pitch, which may exceed width x 4; row offsets must use it.
    rowPitch = int(mapped.rowPitch);
    depthPitch = int(mapped.depthPitch);
    return mapped.data;
}

// Clears the flags even when no context or resource is left to unmap, so a stale flag does not
// block a later Lock.
bool TextureImpl::Unlock() {
    if (!locked)
        return false;
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    Gpu::Resource* resource = texture1D   ? static_cast<Gpu::Resource*>(texture1D)
                              : texture2D ? static_cast<Gpu::Resource*>(texture2D)
                              : texture3D ? static_cast<Gpu::Resource*>(texture3D)
                                          : static_cast<Gpu::Resource*>(textureCube);
    if (context && resource)
        context->Unmap(resource, 0);
    locked = false;
    // The owner's flag follows, so that the texture can be locked again.
    owner->locked = false;
    return true;
}

// Copies packed rows of 4-byte texels into the mapping, so the given size has to match the
// texture.
bool TextureImpl::Upload(const uint32_t* texels, int texelWidth, int texelHeight) {
    uint8_t* memory = static_cast<uint8_t*>(Lock());
    if (!memory)
        return false;
    const size_t rowBytes = size_t(texelWidth) * 4;
    if (texels && texelWidth > 0 && size_t(rowPitch) >= rowBytes) {
        // With 100 texels a row and a pitch of 512, row 3 is read at texel 300 and written at byte
        // 1536.
        for (int y = 0; y < texelHeight; ++y)
            std::memcpy(memory + size_t(y) * size_t(rowPitch), texels + size_t(y) * size_t(texelWidth),
                        rowBytes);
    }
    Unlock();
    return true;
}

// Passes the owner's new setting on to LoadFile, since the impl keeps a copy of its own.
bool TextureImpl::ReloadOnMipMapChange(void* context, Component::TypeBase*) {
    TextureImpl* impl = static_cast<TextureImpl*>(context);
    // Textures made from a name have no image to load again.
    const char* name = impl->owner->path.GetRelative().GetText();
    if (impl->path.IsEmpty() || IsPlaceholderTextureName(name) || IsProceduralTextureName(name))
        return true;
    impl->LoadFile(impl->path, impl->owner->GetProperties().useMipMap.value);
    return true;
}

// Reloads only an image of kind KindHdr whose gamma really changed: going from 1.0 to 2.2 reloads
// once, and a repeated call with 2.2 does nothing.
bool TextureImpl::ReloadOnGammaChange(void* context, Component::TypeBase*) {
    TextureImpl* impl = static_cast<TextureImpl*>(context);
    const float ownerGamma = impl->owner->GetProperties().textureGamma.value;
    if (impl->imageKind == KindHdr && ownerGamma != impl->gamma) {
        impl->ReleaseDeviceObjects();
        impl->LoadHdrImage();
        impl->gamma = ownerGamma;
    }
    return true;
}

}  // namespace Resource
}  // namespace Tovra
