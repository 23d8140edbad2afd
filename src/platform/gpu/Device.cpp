#include "platform/gpu/Device.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/ShaderBytecode.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {

namespace {

uint32_t LevelFor(DriverType type, const SystemDescription& system) {
    switch (type) {
        case DriverType::Hardware:
        case DriverType::Unknown:
            return system.hardwareLevel;
        case DriverType::Warp:
            return system.warpLevel;
        case DriverType::Reference:
            return system.referenceLevel;
        default:
            return 0;
    }
}

bool IsColourFactor(BlendFactor f) {
    return f == BlendFactor::SrcColor || f == BlendFactor::InvSrcColor || f == BlendFactor::DestColor ||
           f == BlendFactor::InvDestColor;
}

bool ValidFactor(BlendFactor f) {
    uint32_t v = static_cast<uint32_t>(f);
    return (v >= 1 && v <= 11) || v == 14 || v == 15;
}

bool ValidOp(BlendOp op) {
    uint32_t v = static_cast<uint32_t>(op);
    return v >= 1 && v <= 5;
}

bool ValidComparison(Comparison c) {
    uint32_t v = static_cast<uint32_t>(c);
    return v >= 1 && v <= 8;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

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

GLenum GlComparison(Comparison c) {
    switch (c) {
        case Comparison::Never:
            return GL_NEVER;
        case Comparison::Less:
            return GL_LESS;
        case Comparison::Equal:
            return GL_EQUAL;
        case Comparison::LessEqual:
            return GL_LEQUAL;
        case Comparison::Greater:
            return GL_GREATER;
        case Comparison::NotEqual:
            return GL_NOTEQUAL;
        case Comparison::GreaterEqual:
            return GL_GEQUAL;
        case Comparison::Always:
        default:
            return GL_ALWAYS;
    }
}

Result CreateDevice(Adapter* adapter, DriverType driverType, uint32_t /*flags*/,
                    const uint32_t* featureLevels, uint32_t featureLevelCount, Device** device,
                    uint32_t* featureLevel, DeviceContext** context) {
    const SystemDescription& system = CurrentSystemDescription();
    if (!system.runtimeAvailable) {
        return Results::RuntimeMissing;
    }
    if (adapter && driverType != DriverType::Unknown) {
        return Results::InvalidArg;
    }
    if (!adapter && driverType == DriverType::Unknown) {
        return Results::InvalidArg;
    }
    if (adapter && !adapter->Description().canCreateDevice) {
        return Results::Unsupported;
    }
    uint32_t reachable = LevelFor(adapter ? DriverType::Hardware : driverType, system);
    if (adapter && adapter->Description().software) {
        reachable = system.warpLevel;
    }
    static const uint32_t kDefaultLevels[] = {FeatureLevel::Level11_0, FeatureLevel::Level10_1,
                                              FeatureLevel::Level10_0};
    if (!featureLevels || featureLevelCount == 0) {
        featureLevels = kDefaultLevels;
        featureLevelCount = 3;
    }
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < featureLevelCount; ++i) {
        if (featureLevels[i] <= reachable) {
            chosen = featureLevels[i];
            break;
        }
    }
    if (chosen == 0) {
        return Results::Unsupported;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::RuntimeMissing;
    }
    Adapter* deviceAdapter = adapter;
    if (deviceAdapter) {
        deviceAdapter->AddRef();
    } else if (driverType == DriverType::Warp) {
        deviceAdapter = new Adapter(system.warpAdapter, 0);
    } else if (!system.adapters.empty()) {
        deviceAdapter = new Adapter(system.adapters.front(), 0);
    } else {
        return Results::Unsupported;
    }
    if (featureLevel) {
        *featureLevel = chosen;
    }
    if (!device && !context) {
        deviceAdapter->Release();
        return Results::False;
    }
    Device* made = new Device(deviceAdapter, chosen);
    if (context) {
        made->GetImmediateContext(context);
    }
    if (device) {
        *device = made;
    } else {
        made->Release();
    }
    return Results::Ok;
}

Device::Device(Adapter* adapter, uint32_t featureLevel) : adapter_(adapter), featureLevel_(featureLevel) {}

Device::~Device() {
    if (adapter_) {
        adapter_->Release();
    }
}

void Device::ForgetContext(DeviceContext* context) {
    if (immediate_ == context) {
        immediate_ = nullptr;
    }
}

void Device::GetImmediateContext(DeviceContext** context) {
    if (!context) {
        return;
    }
    if (immediate_) {
        immediate_->AddRef();
    } else {
        immediate_ = new DeviceContext(this);
    }
    *context = immediate_;
}

Result Device::GetAdapter(Adapter** adapter) const {
    if (!adapter) {
        return Results::InvalidArg;
    }
    adapter_->AddRef();
    *adapter = adapter_;
    return Results::Ok;
}

std::string Device::ReportLiveObjects() const {
    std::ostringstream text;
    for (const DeviceChild* child : children_) {
        text << "Live " << child->KindName() << " references=" << child->RefCount() << "\n";
    }
    return text.str();
}

Result Device::CheckFormatSupport(Format format, uint32_t* support) const {
    if (!support) {
        return Results::InvalidArg;
    }
    GlFormat gl = LookUpGlFormat(format);
    if (gl.internalFormat == 0) {
        *support = 0;
        return Results::InvalidArg;
    }
    uint32_t bits = FormatSupport::Texture2D | FormatSupport::Mip;
    if (gl.depth) {
        bits |= FormatSupport::DepthStencil;
    } else if (format != Format::R9G9B9E5SharedExp) {
        bits |= FormatSupport::RenderTarget | FormatSupport::MipAutogen;
    }
    *support = bits;
    return Results::Ok;
}

Result Device::CheckMultisampleQualityLevels(Format format, uint32_t sampleCount,
                                             uint32_t* qualityLevels) const {
    if (!qualityLevels) {
        return Results::InvalidArg;
    }
    *qualityLevels = 0;
    if (LookUpGlFormat(format).internalFormat == 0) {
        return Results::InvalidArg;
    }
    const std::vector<uint32_t>& counts = CurrentSystemDescription().sampleCounts;
    if (std::find(counts.begin(), counts.end(), sampleCount) != counts.end()) {
        *qualityLevels = 1;
    }
    return Results::Ok;
}

Result Device::CheckComputeShaders4x(bool* supported) const {
    if (!supported) {
        return Results::InvalidArg;
    }
    *supported = CurrentSystemDescription().computeShaders4x;
    return Results::Ok;
}

// ---- buffers ----

Result Device::CreateBuffer(const BufferDesc* desc, const SubresourceData* initialData, Buffer** buffer) {
    if (!desc || desc->byteWidth == 0) {
        return Results::InvalidArg;
    }
    const bool constant = (desc->bindFlags & Bind::ConstantBuffer) != 0;
    // The original refuses constant buffers whose size is not a multiple of 16
    // and constant buffers that also carry another binding.
    if (constant && (desc->byteWidth % 16 != 0 || desc->bindFlags != Bind::ConstantBuffer)) {
        return Results::InvalidArg;
    }
    if (desc->usage == Usage::Immutable && (!initialData || !initialData->data)) {
        return Results::InvalidArg;
    }
    if (desc->usage == Usage::Dynamic && !(desc->cpuAccessFlags & CpuAccess::Write)) {
        return Results::InvalidArg;
    }
    if (!buffer) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    Buffer* made = new Buffer(this, *desc);
    if (constant || desc->usage == Usage::Staging) {
        made->cpu_.assign(desc->byteWidth, 0);
        if (initialData && initialData->data) {
            std::memcpy(made->cpu_.data(), initialData->data, desc->byteWidth);
        }
    } else {
        glCreateBuffers(1, &made->glName_);
        GLenum usage = desc->usage == Usage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glNamedBufferData(made->glName_, desc->byteWidth, initialData ? initialData->data : nullptr, usage);
    }
    made->Touch();
    *buffer = made;
    return Results::Ok;
}

// ---- textures ----

namespace {

Result CheckTextureCommon(Format format, Usage usage, uint32_t bindFlags, uint32_t cpuAccess,
                          const SubresourceData* initialData) {
    GlFormat gl = LookUpGlFormat(format);
    if (gl.internalFormat == 0) {
        return Results::InvalidArg;
    }
    if (usage == Usage::Immutable && (!initialData || !initialData->data)) {
        return Results::InvalidArg;
    }
    if (usage == Usage::Dynamic && !(cpuAccess & CpuAccess::Write)) {
        return Results::InvalidArg;
    }
    if (usage == Usage::Staging && (bindFlags != 0 || cpuAccess == 0)) {
        return Results::InvalidArg;
    }
    if ((bindFlags & Bind::DepthStencil) && !gl.depth) {
        return Results::InvalidArg;
    }
    if ((bindFlags & Bind::RenderTarget) && (gl.depth || format == Format::R9G9B9E5SharedExp)) {
        return Results::InvalidArg;
    }
    if (bindFlags & (Bind::VertexBuffer | Bind::IndexBuffer | Bind::ConstantBuffer)) {
        return Results::InvalidArg;
    }
    return Results::Ok;
}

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

class TextureBuilder {
public:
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

void TextureBuilder::Allocate(Texture* t) {
    GlFormat gl = LookUpGlFormat(t->format_);
    const uint32_t subresources = t->SubresourceCount();
    t->rowPitch_.assign(subresources, 0);
    t->cpu_.resize(subresources);
    if (t->usage_ == Usage::Staging) {
        // Staging textures live on the CPU only: the mapped image is the texture.
        for (uint32_t s = 0; s < subresources; ++s) {
            uint32_t mip = s % t->mipLevels_;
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
                t->glTarget_ = t->arraySize_ > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
            } else if (t->sampleCount_ > 1) {
                t->glTarget_ = GL_TEXTURE_2D_MULTISAMPLE;
            } else {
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
            glTextureStorage2D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->arraySize_);
            break;
        case GL_TEXTURE_2D:
        case GL_TEXTURE_CUBE_MAP:
            glTextureStorage2D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->height_);
            break;
        case GL_TEXTURE_2D_MULTISAMPLE:
            glTextureStorage2DMultisample(t->glName_, t->sampleCount_, gl.internalFormat, t->width_,
                                          t->height_, GL_TRUE);
            break;
        case GL_TEXTURE_2D_ARRAY:
        case GL_TEXTURE_CUBE_MAP_ARRAY:
            glTextureStorage3D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->height_,
                               t->arraySize_);
            break;
        case GL_TEXTURE_3D:
            glTextureStorage3D(t->glName_, t->mipLevels_, gl.internalFormat, t->width_, t->height_,
                               t->depth_);
            break;
    }
    if (t->glTarget_ != GL_TEXTURE_2D_MULTISAMPLE) {
        glTextureParameteri(t->glName_, GL_TEXTURE_MAX_LEVEL, t->mipLevels_ - 1);
    }
    if (gl.depth) {
        glTextureParameteri(t->glName_, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
    }
}

void TextureBuilder::Upload(Texture* t, uint32_t subresource, const void* data, uint32_t rowPitch,
                            uint32_t slicePitch) {
    GlFormat gl = LookUpGlFormat(t->format_);
    const uint32_t mip = subresource % t->mipLevels_;
    const uint32_t layer = subresource / t->mipLevels_;
    const uint32_t w = t->MipWidth(mip), h = t->MipHeight(mip), d = t->MipDepth(mip);
    if (rowPitch == 0) {
        rowPitch = w * gl.size;
    }
    if (slicePitch == 0) {
        slicePitch = rowPitch * h;
    }
    if (t->usage_ == Usage::Staging) {
        std::vector<uint8_t>& image = t->cpu_[subresource];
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
                    uint32_t zOffset = t->glTarget_ == GL_TEXTURE_3D ? z : layer;
                    glTextureSubImage3D(t->glName_, mip, 0, y, zOffset, w, 1, 1, gl.format, gl.type, row);
                }
            }
        }
        return;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch / gl.size);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, d > 1 ? slicePitch / rowPitch : 0);
    switch (t->glTarget_) {
        case GL_TEXTURE_1D:
            glTextureSubImage1D(t->glName_, mip, 0, w, gl.format, gl.type, data);
            break;
        case GL_TEXTURE_1D_ARRAY:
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
            glTextureSubImage3D(t->glName_, mip, 0, 0, layer, w, h, 1, gl.format, gl.type, data);
            break;
        default:
            break;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

// Used by the device context for dynamic-texture uploads.
void UploadTextureSubresource(Texture* t, uint32_t subresource, const void* data, uint32_t rowPitch) {
    TextureBuilder::Upload(t, subresource, data, rowPitch, 0);
}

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
    TextureBuilder::Shape(made, desc->width, 1, 1, desc->mipLevels, desc->arraySize, desc->format,
                          desc->usage, desc->bindFlags, desc->cpuAccessFlags, false, 1);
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
    if (cube && (desc->arraySize % 6 != 0 || desc->width != desc->height)) {
        return Results::InvalidArg;
    }
    const uint32_t samples = desc->sampleDesc.count == 0 ? 1 : desc->sampleDesc.count;
    if (samples > 1) {
        uint32_t quality = 0;
        CheckMultisampleQualityLevels(desc->format, samples, &quality);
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
    TextureBuilder::Shape(made, desc->width, desc->height, desc->depth, desc->mipLevels, 1, desc->format,
                          desc->usage, desc->bindFlags, desc->cpuAccessFlags, false, 1);
    made->desc_.mipLevels = made->MipLevels();
    FinishTexture(made, initialData);
    *texture = made;
    return Results::Ok;
}

// ---- views ----

namespace {
enum ViewKind : uint32_t { kShaderResource = 0, kRenderTarget = 1, kDepthStencil = 2 };

ViewDimension NaturalDimension(const Texture* t) {
    switch (t->GetDimension()) {
        case ResourceDimension::Texture1D:
            return ViewDimension::Texture1D;
        case ResourceDimension::Texture3D:
            return ViewDimension::Texture3D;
        default:
            if (t->IsCube()) {
                return ViewDimension::TextureCube;
            }
            return t->SampleCount() > 1 ? ViewDimension::Texture2DMS : ViewDimension::Texture2D;
    }
}

// Formats a view may take on a texture: the texture's own, or the typed forms
// of the depth texture's typeless format.
bool ViewFormatFits(Format texture, Format view, ViewKind kind) {
    if (view == Format::Unknown || view == texture) {
        return texture != Format::R24G8Typeless;
    }
    if (texture == Format::R24G8Typeless) {
        return (kind == kDepthStencil && view == Format::D24UnormS8Uint) ||
               (kind == kShaderResource && view == Format::R24UnormX8Typeless);
    }
    return false;
}
}  // namespace

Result Device::MakeView(Resource* resource, const ViewDesc* desc, uint32_t kind, void** view) {
    if (!resource || resource->GetDimension() == ResourceDimension::Buffer ||
        resource->GetDimension() == ResourceDimension::Unknown) {
        return Results::InvalidArg;
    }
    Texture* texture = static_cast<Texture*>(resource);
    if (texture->GetDeviceBorrowed() != this || texture->GetUsage() == Usage::Staging) {
        return Results::InvalidArg;
    }
    const uint32_t needed = kind == kShaderResource ? Bind::ShaderResource
                            : kind == kRenderTarget ? Bind::RenderTarget
                                                    : Bind::DepthStencil;
    if (!(texture->BindFlags() & needed)) {
        return Results::InvalidArg;
    }
    ViewDesc full;
    full.format = texture->GetFormat();
    full.dimension = NaturalDimension(texture);
    full.mipLevels = texture->MipLevels();
    if (desc) {
        if (!ViewFormatFits(texture->GetFormat(), desc->format, static_cast<ViewKind>(kind))) {
            return Results::InvalidArg;
        }
        full = *desc;
        if (full.format == Format::Unknown) {
            full.format = texture->GetFormat();
        }
        if (full.dimension == ViewDimension::Unknown) {
            full.dimension = NaturalDimension(texture);
        }
        if (full.mostDetailedMip >= texture->MipLevels() || full.mipSlice >= texture->MipLevels()) {
            return Results::InvalidArg;
        }
    } else if (texture->GetFormat() == Format::R24G8Typeless) {
        return Results::InvalidArg;  // a typeless texture needs a typed view description
    }
    if (!view) {
        return Results::False;
    }
    switch (kind) {
        case kShaderResource:
            *view = new ShaderResourceView(this, texture, full);
            break;
        case kRenderTarget:
            *view = new RenderTargetView(this, texture, full);
            break;
        default:
            *view = new DepthStencilView(this, texture, full);
            break;
    }
    return Results::Ok;
}

Result Device::CreateShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                        ShaderResourceView** view) {
    return MakeView(resource, desc, kShaderResource, reinterpret_cast<void**>(view));
}

Result Device::CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc,
                                      RenderTargetView** view) {
    return MakeView(resource, desc, kRenderTarget, reinterpret_cast<void**>(view));
}

Result Device::CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc,
                                      DepthStencilView** view) {
    return MakeView(resource, desc, kDepthStencil, reinterpret_cast<void**>(view));
}

// ---- state objects ----

SamplerState::SamplerState(Device* device, const SamplerDesc& desc)
    : DeviceChild(device, "SamplerState"), desc_(desc) {
    glCreateSamplers(1, &glName_);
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
    if (anisotropic && desc.maxAnisotropy > 1) {
        glSamplerParameterf(glName_, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(desc.maxAnisotropy));
    }
    if (f & 0x80) {  // comparison filters
        glSamplerParameteri(glName_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(glName_, GL_TEXTURE_COMPARE_FUNC, GlComparison(desc.comparisonFunc));
    }
}

SamplerState::~SamplerState() {
    glDeleteSamplers(1, &glName_);
}

Result Device::CreateSamplerState(const SamplerDesc* desc, SamplerState** state) {
    if (!desc || desc->maxAnisotropy > 16 || (static_cast<uint32_t>(desc->addressU) - 1) > 4 ||
        (static_cast<uint32_t>(desc->addressV) - 1) > 4 || (static_cast<uint32_t>(desc->addressW) - 1) > 4) {
        return Results::InvalidArg;
    }
    if (!state) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    *state = new SamplerState(this, *desc);
    return Results::Ok;
}

Result Device::CreateRasterizerState(const RasterizerDesc* desc, RasterizerState** state) {
    if (!desc || (desc->fillMode != FillMode::Solid && desc->fillMode != FillMode::Wireframe) ||
        (static_cast<uint32_t>(desc->cullMode) - 1) > 2) {
        return Results::InvalidArg;
    }
    if (!state) {
        return Results::False;
    }
    *state = new RasterizerState(this, *desc);
    return Results::Ok;
}

Result Device::CreateBlendState(const BlendDesc* desc, BlendState** state) {
    if (!desc) {
        return Results::InvalidArg;
    }
    const int used = desc->independentBlendEnable ? 8 : 1;
    for (int i = 0; i < used; ++i) {
        const RenderTargetBlendDesc& rt = desc->renderTarget[i];
        if (!rt.blendEnable) {
            continue;
        }
        if (!ValidFactor(rt.srcBlend) || !ValidFactor(rt.destBlend) || !ValidFactor(rt.srcBlendAlpha) ||
            !ValidFactor(rt.destBlendAlpha) || !ValidOp(rt.blendOp) || !ValidOp(rt.blendOpAlpha)) {
            return Results::InvalidArg;
        }
        // The alpha channel takes no colour factors: the original refuses such descriptions.
        if (IsColourFactor(rt.srcBlendAlpha) || IsColourFactor(rt.destBlendAlpha)) {
            return Results::InvalidArg;
        }
    }
    if (!state) {
        return Results::False;
    }
    *state = new BlendState(this, *desc);
    return Results::Ok;
}

Result Device::CreateDepthStencilState(const DepthStencilDesc* desc, DepthStencilState** state) {
    if (!desc || !ValidComparison(desc->depthFunc) ||
        (desc->stencilEnable &&
         (!ValidComparison(desc->frontFace.stencilFunc) || !ValidComparison(desc->backFace.stencilFunc)))) {
        return Results::InvalidArg;
    }
    if (!state) {
        return Results::False;
    }
    *state = new DepthStencilState(this, *desc);
    return Results::Ok;
}

// ---- shaders and input layouts ----

namespace {

uint32_t BuildProgram(GLenum stage, const std::string& glsl) {
    const char* text = glsl.c_str();
    GLuint program = glCreateShaderProgramv(stage, 1, &text);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void ResolveConstants(uint32_t program, std::vector<ShaderConstantSlot>& constants) {
    for (ShaderConstantSlot& constant : constants) {
        constant.location = glGetUniformLocation(program, constant.name.c_str());
        if (constant.location < 0) {
            constant.location = glGetUniformLocation(program, (constant.name + "[0]").c_str());
        }
    }
}

}  // namespace

Shader::Shader(Device* device, const char* kind) : DeviceChild(device, kind) {
    id_ = device->NextId();
}

Shader::~Shader() {
    if (program_) {
        glDeleteProgram(program_);
    }
}

Result Device::CreateVertexShader(const void* bytecode, size_t length, VertexShader** shader) {
    ShaderBytecode code;
    if (!ParseBytecode(bytecode, length, &code) || code.stage != ShaderStage::Vertex) {
        return Results::InvalidArg;
    }
    if (!shader) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    uint32_t program = BuildProgram(GL_VERTEX_SHADER, code.glsl);
    if (!program) {
        return Results::InvalidArg;
    }
    VertexShader* made = new VertexShader(this);
    made->program_ = program;
    made->constants_ = code.constants;
    ResolveConstants(program, made->constants_);
    made->inputs_ = code.inputs;
    *shader = made;
    return Results::Ok;
}

Result Device::CreatePixelShader(const void* bytecode, size_t length, PixelShader** shader) {
    ShaderBytecode code;
    if (!ParseBytecode(bytecode, length, &code) || code.stage != ShaderStage::Pixel) {
        return Results::InvalidArg;
    }
    if (!shader) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    uint32_t program = BuildProgram(GL_FRAGMENT_SHADER, code.glsl);
    if (!program) {
        return Results::InvalidArg;
    }
    PixelShader* made = new PixelShader(this);
    made->program_ = program;
    made->constants_ = code.constants;
    ResolveConstants(program, made->constants_);
    made->samplers_ = code.samplers;
    *shader = made;
    return Results::Ok;
}

InputLayout::~InputLayout() {
    if (vertexArray_) {
        glDeleteVertexArrays(1, &vertexArray_);
    }
}

Result Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* bytecode,
                                 size_t length, InputLayout** layout) {
    ShaderBytecode code;
    if ((count > 0 && !elements) || count > 32 || !ParseBytecode(bytecode, length, &code) ||
        code.stage != ShaderStage::Vertex) {
        return Results::InvalidArg;
    }
    std::vector<InputLayout::Attribute> attributes;
    uint32_t nextOffset[kVertexBufferSlots] = {};
    std::vector<bool> matched(code.inputs.size(), false);
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& e = elements[i];
        GlVertexFormat vf = LookUpGlVertexFormat(e.format);
        if (!e.semanticName || vf.components == 0 || e.inputSlot >= kVertexBufferSlots) {
            return Results::InvalidArg;
        }
        uint32_t offset =
            e.alignedByteOffset == kAppendAlignedElement ? nextOffset[e.inputSlot] : e.alignedByteOffset;
        nextOffset[e.inputSlot] = offset + FormatSize(e.format);
        for (size_t k = 0; k < code.inputs.size(); ++k) {
            const ShaderInput& input = code.inputs[k];
            if (input.semanticIndex == e.semanticIndex &&
                EqualsIgnoringCase(input.semantic, e.semanticName)) {
                InputLayout::Attribute a;
                a.location = input.location;
                a.slot = e.inputSlot;
                a.offset = offset;
                a.format = e.format;
                a.perInstance = e.inputSlotClass == InputClassification::PerInstance;
                a.stepRate = e.instanceDataStepRate;
                attributes.push_back(a);
                matched[k] = true;
            }
        }
    }
    // Every input the shader reads must come from the layout.
    for (bool m : matched) {
        if (!m) {
            return Results::InvalidArg;
        }
    }
    if (!layout) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    InputLayout* made = new InputLayout(this);
    made->attributes_ = attributes;
    glCreateVertexArrays(1, &made->vertexArray_);
    for (const InputLayout::Attribute& a : attributes) {
        GlVertexFormat vf = LookUpGlVertexFormat(a.format);
        glEnableVertexArrayAttrib(made->vertexArray_, a.location);
        if (vf.integer) {
            glVertexArrayAttribIFormat(made->vertexArray_, a.location, vf.components, vf.type, a.offset);
        } else {
            glVertexArrayAttribFormat(made->vertexArray_, a.location, vf.components, vf.type,
                                      vf.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, a.offset);
        }
        glVertexArrayAttribBinding(made->vertexArray_, a.location, a.slot);
        glVertexArrayBindingDivisor(made->vertexArray_, a.slot, a.perInstance ? std::max(1u, a.stepRate) : 0);
    }
    *layout = made;
    return Results::Ok;
}

}  // namespace Gpu
}  // namespace Tovra
