/*
 * Makes the device and the objects it hands out. The Create calls that check a description refuse
 * bad arguments first, then answer Results::False when the out-pointer is null, so a caller can
 * test a description without making anything. The three view calls meet in MakeView, which a kind
 * value steers. The device keeps plain pointers to its live children, its shared samplers and its
 * immediate context, so the Forget calls have to run before a sampler or context is gone.
 * References run the other way: each live child holds one on the device, and Release compares its
 * count with the number of children to notice leftovers.
 */
#include "platform/gpu/Device.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "foundation/Debugger.h"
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

// A driver type not listed here gives 0, which no nonzero feature level can meet, so CreateDevice
// ends with Unsupported.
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

// Asked about the alpha factors only, after ValidFactor has already passed them.
bool IsColourFactor(BlendFactor f) {
    return f == BlendFactor::SrcColor || f == BlendFactor::InvSrcColor || f == BlendFactor::DestColor ||
           f == BlendFactor::InvDestColor;
}

// Takes 1 to 11, 14 and 15. A zeroed field fails, so a description that enables blending has to
// fill in all four factors.
bool ValidFactor(BlendFactor f) {
    uint32_t v = static_cast<uint32_t>(f);
    return (v >= 1 && v <= 11) || v == 14 || v == 15;
}

// The valid values start at 1, so a field left at zero is refused.
bool ValidOp(BlendOp op) {
    uint32_t v = static_cast<uint32_t>(op);
    return v >= 1 && v <= 5;
}

// Takes 1 to 8. Zero fails here too, which is why a zeroed depth-stencil description is refused
// even with its tests switched off.
bool ValidComparison(Comparison c) {
    uint32_t v = static_cast<uint32_t>(c);
    return v >= 1 && v <= 8;
}

}  // namespace

// Settles everything that can be refused before it makes a device: runtime, pairing of adapter and
// driver type, feature level, GL context, adapter. Only then are objects handed out, so device and
// context are never written on a failing return.
Result CreateDevice(Adapter* adapter, DriverType driverType, uint32_t /*flags*/,
                    const uint32_t* featureLevels, uint32_t featureLevelCount, Device** device,
                    uint32_t* featureLevel, DeviceContext** context) {
    const SystemDescription& system = CurrentSystemDescription();
    if (!system.runtimeAvailable) {
        return Results::RuntimeMissing;
    }
    // An adapter already decides the driver, so naming a type beside it is a contradiction. The
    // next check refuses the reverse, Unknown without an adapter, which leaves nothing to choose
    // by.
    if (adapter && driverType != DriverType::Unknown) {
        return Results::InvalidArg;
    }
    if (!adapter && driverType == DriverType::Unknown) {
        return Results::InvalidArg;
    }
    if (adapter && !adapter->Description().canCreateDevice) {
        return Results::Unsupported;
    }
    // An adapter counts as hardware at first; one marked as software is then held to the Warp
    // level instead.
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
    // The caller's order decides, not the highest level. With 10_1 reachable, the default list
    // skips 11_0 and takes 10_1; a list of 10_0 followed by 11_0 yields 10_0 even where 11_0 is
    // reachable.
    for (uint32_t i = 0; i < featureLevelCount; ++i) {
        if (featureLevels[i] <= reachable) {
            chosen = featureLevels[i];
            break;
        }
    }
    if (chosen == 0) {
        return Results::Unsupported;
    }
    // Has to come before the device context is built, since its constructor issues GL calls.
    if (!GlRuntime::EnsureCurrent()) {
        return Results::RuntimeMissing;
    }
    // Each branch that goes on leaves exactly one reference in deviceAdapter: added to the
    // caller's adapter, or the first one of a new object. The device takes it over. Without an
    // adapter, every type but Warp runs on the first adapter of the system.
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
    // Written before the test for null out-pointers, so a caller that passes only featureLevel
    // learns the level along with Results::False.
    if (featureLevel) {
        *featureLevel = chosen;
    }
    // No device will take over the adapter reference here, so it is given back at once.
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
        // Reached only with a context asked for, as both null returned above. The context holds
        // its own reference on the device, which keeps the device alive after this one is dropped.
        made->Release();
    }
    return Results::Ok;
}

// Takes over the caller's reference to the adapter without adding one; the destructor gives it
// back.
Device::Device(Adapter* adapter, uint32_t featureLevel) : adapter_(adapter), featureLevel_(featureLevel) {}

Device::~Device() {
    if (adapter_) {
        adapter_->Release();
    }
}

// With three live children and one owner the count is 4; the owner's release leaves 3, equal to
// the children, and they are logged. With a second owner it leaves 4 and nothing is said.
uint32_t Device::Release() {
    const uint32_t left = Object::Release();
    // At zero the object no longer exists, so no member may be read on this path.
    if (left == 0) {
        return 0;  // deleted
    }
    // Every live object holds one reference: equality means the owner has let go.
    if (left == children_.size() && !leakReported_) {
        leakReported_ = true;
        Debugger::Debugger::Instance()->Log("GPU: device released with %u live objects", left);
        for (const DeviceChild* child : children_) {
            Debugger::Debugger::Instance()->Log("GPU:   live %s, references %u", child->KindName(),
                                                child->RefCount());
        }
    }
    return left;
}

// Called from the context's destructor. If immediate_ kept the old pointer, the next
// GetImmediateContext would add a reference to a deleted object.
void Device::ForgetContext(DeviceContext* context) {
    if (immediate_ == context) {
        immediate_ = nullptr;
    }
}

// The device keeps the context by plain pointer; a reference here, besides the one the context
// holds on the device, would keep both alive forever. The first reference of a new context
// therefore goes to the caller. Once the last one is released, the next call builds a fresh
// context with default state.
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

// Each call makes a new wrapper, so two queries give two different pointers. They still agree on
// the frame latency, because that value lives in the device.
Result Device::QueryDxgiDevice(DxgiDevice** dxgiDevice) {
    if (!dxgiDevice) {
        return Results::InvalidArg;
    }
    if (TestSwitches::IsFailing(TestSwitches::Failure::DxgiDeviceQuery)) {
        return Results::NoInterface;
    }
    *dxgiDevice = new DxgiDevice(this);
    return Results::Ok;
}

// The wrapper is not registered as a child, so its reference counts like an owner's: while it
// lives, Device::Release sees more references than children and reports no leak.
DxgiDevice::DxgiDevice(Device* device) : device_(device) {
    device_->AddRef();
}

// Goes through Device::Release, so dropping the last wrapper can be the step that logs the
// leftover children.
DxgiDevice::~DxgiDevice() {
    device_->Release();
}

Result DxgiDevice::SetMaximumFrameLatency(uint32_t frames) {
    if (frames > 16) {
        return Results::InvalidArg;
    }
    // Presents never wait here, so the latency is kept for callers to read back only.
    device_->maxFrameLatency_ = frames == 0 ? 3 : frames;
    return Results::Ok;
}

Result DxgiDevice::GetMaximumFrameLatency(uint32_t* frames) const {
    if (!frames) {
        return Results::InvalidArg;
    }
    *frames = device_->MaximumFrameLatency();
    return Results::Ok;
}

// The set is ordered by pointer, so the lines come in address order, not in order of creation.
std::string Device::ReportLiveObjects() const {
    std::ostringstream text;
    for (const DeviceChild* child : children_) {
        text << "Live " << child->KindName() << " references=" << child->RefCount() << "\n";
    }
    return text.str();
}

// A format without a GL counterpart has internalFormat 0; it gets empty support bits as well as
// the error, so a caller that ignores the result still reads no support.
Result Device::CheckFormatSupport(Format format, uint32_t* support) const {
    if (!support) {
        return Results::InvalidArg;
    }
    GlFormat gl = LookUpGlFormat(format);
    if (gl.internalFormat == 0) {
        *support = 0;
        return Results::InvalidArg;
    }
    // Depth formats and colour formats get different target bits. The shared-exponent format gets
    // neither, as GL can sample it but not render to it, which mipmap generation would need too.
    uint32_t bits = FormatSupport::Texture2D | FormatSupport::Mip;
    if (gl.depth) {
        bits |= FormatSupport::DepthStencil;
    } else if (format != Format::R9G9B9E5SharedExp) {
        bits |= FormatSupport::RenderTarget | FormatSupport::MipAutogen;
    }
    *support = bits;
    return Results::Ok;
}

// An unsupported sample count is no error: the call succeeds with 0 levels. A count in the
// system's list gives 1 level, whatever the format, as long as GL knows that format.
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
    // Nothing could fill an immutable buffer after creation, so it has to bring its contents
    // along.
    if (desc->usage == Usage::Immutable && (!initialData || !initialData->data)) {
        return Results::InvalidArg;
    }
    if (desc->usage == Usage::Dynamic && !(desc->cpuAccessFlags & CpuAccess::Write)) {
        return Results::InvalidArg;
    }
    // The description has passed by now, so this answers a validation call without touching GL.
    if (!buffer) {
        return Results::False;
    }
    if (!GlRuntime::EnsureCurrent()) {
        return Results::DeviceRemoved;
    }
    Buffer* made = new Buffer(this, *desc);
    // Constant and staging buffers live in host memory and get no GL buffer here. They start
    // zeroed, while a GL buffer made without initial data has undefined contents. Initial data
    // must hold at least byteWidth bytes, as that many are copied.
    if (constant || desc->usage == Usage::Staging) {
        made->cpu_.assign(desc->byteWidth, 0);
        if (initialData && initialData->data) {
            std::memcpy(made->cpu_.data(), initialData->data, desc->byteWidth);
        }
    } else {
        glCreateBuffers(1, &made->glName_);
        // The usage is a hint to the driver about how often the contents change; it does not limit
        // what may be done with the buffer.
        GLenum usage = desc->usage == Usage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glNamedBufferData(made->glName_, desc->byteWidth, initialData ? initialData->data : nullptr, usage);
    }
    made->Touch();
    *buffer = made;
    return Results::Ok;
}

// ---- views ----

namespace {
// MakeView takes these as a plain uint32_t, since the header cannot name a type of this unnamed
// namespace. Its switch treats any value but the first two as the depth-stencil kind.
enum ViewKind : uint32_t { kViewShaderResource = 0, kViewRenderTarget = 1, kViewDepthStencil = 2 };

// The view dimension used when the caller names none. The cube test comes before the sample count;
// a plain 2D texture with 4 samples gives Texture2DMS.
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
    // Unknown means the texture's own format. For the two typeless formats that is refused, and so
    // is naming the typeless format itself, because neither says how to read the bits.
    if (view == Format::Unknown || view == texture) {
        return texture != Format::R24G8Typeless && texture != Format::R8G8B8A8Typeless;
    }
    if (texture == Format::R8G8B8A8Typeless) {
        return kind != kViewDepthStencil &&
               (view == Format::R8G8B8A8Unorm || view == Format::R8G8B8A8UnormSrgb);
    }
    // Here the kind decides: D24UnormS8Uint serves only depth-stencil views and R24UnormX8Typeless
    // only shader reads. A render-target view never fits.
    if (texture == Format::R24G8Typeless) {
        return (kind == kViewDepthStencil && view == Format::D24UnormS8Uint) ||
               (kind == kViewShaderResource && view == Format::R24UnormX8Typeless);
    }
    return false;
}
}  // namespace

// The kind fixes both the bind flag the texture must carry and the class that is made. The result
// goes out through an untyped pointer, so each caller has to pass the kind that matches its own
// view type.
Result Device::MakeView(Resource* resource, const ViewDesc* desc, uint32_t kind, void** view) {
    if (!resource || resource->GetDimension() == ResourceDimension::Buffer ||
        resource->GetDimension() == ResourceDimension::Unknown) {
        return Results::InvalidArg;
    }
    // The cast holds only because buffers and resources of unknown dimension were refused just
    // above.
    Texture* texture = static_cast<Texture*>(resource);
    if (texture->GetDeviceBorrowed() != this || texture->GetUsage() == Usage::Staging) {
        return Results::InvalidArg;
    }
    const uint32_t needed = kind == kViewShaderResource ? Bind::ShaderResource
                            : kind == kViewRenderTarget ? Bind::RenderTarget
                                                        : Bind::DepthStencil;
    if (!(texture->BindFlags() & needed)) {
        return Results::InvalidArg;
    }
    // Starts as a view of the whole texture in its own format, which is what a null description
    // means.
    ViewDesc full;
    full.format = texture->GetFormat();
    full.dimension = NaturalDimension(texture);
    full.mipLevels = texture->MipLevels();
    if (desc) {
        if (!ViewFormatFits(texture->GetFormat(), desc->format, static_cast<ViewKind>(kind))) {
            return Results::InvalidArg;
        }
        // This replaces the defaults entirely, so format and dimension are filled in again below
        // where the caller left them Unknown.
        full = *desc;
        if (full.format == Format::Unknown) {
            full.format = texture->GetFormat();
        }
        if (full.dimension == ViewDimension::Unknown) {
            full.dimension = NaturalDimension(texture);
        }
        // Levels count from 0: a texture with 4 levels accepts 0 to 3. Both fields are checked
        // whatever the kind, so the one a view does not use still has to be in range.
        if (full.mostDetailedMip >= texture->MipLevels() || full.mipSlice >= texture->MipLevels()) {
            return Results::InvalidArg;
        }
    } else if (texture->GetFormat() == Format::R24G8Typeless ||
               texture->GetFormat() == Format::R8G8B8A8Typeless) {
        return Results::InvalidArg;  // a typeless texture needs a typed view description
    }
    if (!view) {
        return Results::False;
    }
    switch (kind) {
        case kViewShaderResource:
            *view = new ShaderResourceView(this, texture, full);
            break;
        case kViewRenderTarget:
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
    return MakeView(resource, desc, kViewShaderResource, reinterpret_cast<void**>(view));
}

Result Device::CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc,
                                      RenderTargetView** view) {
    // The test switch is asked before the arguments are checked, so it gives OutOfMemory even for
    // a call that would be refused anyway.
    if (TestSwitches::IsFailing(TestSwitches::Failure::RenderTargetView)) {
        return Results::OutOfMemory;
    }
    return MakeView(resource, desc, kViewRenderTarget, reinterpret_cast<void**>(view));
}

Result Device::CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc,
                                      DepthStencilView** view) {
    return MakeView(resource, desc, kViewDepthStencil, reinterpret_cast<void**>(view));
}

// ---- state objects ----

Result Device::CreateSamplerState(const SamplerDesc* desc, SamplerState** state) {
    // Address modes 1 to 5 pass. Subtracting 1 as unsigned turns 0 into 0xFFFFFFFF, so a single
    // comparison refuses both ends of the range.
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
    const SamplerKey key = KeyOf(*desc);
    auto found = samplers_.find(key);
    // The map holds no references of its own, so the caller's has to be added here.
    if (found != samplers_.end()) {
        found->second->AddRef();
        *state = found->second;
        return Results::Ok;
    }
    SamplerState* made = new SamplerState(this, *desc);
    samplers_.emplace(key, made);
    *state = made;
    return Results::Ok;
}

// The 6 integer fields and 7 floats fill the 13 words of the key. Comparing bits keeps 0.0 and
// -0.0 apart and gives even NaN a fixed place in the map, which comparing floats would not.
Device::SamplerKey Device::KeyOf(const SamplerDesc& desc) {
    // By bits: descriptions that differ in any float make samplers of their own.
    SamplerKey key{};
    const float floats[7] = {desc.mipLodBias,     desc.borderColor[0], desc.borderColor[1],
                             desc.borderColor[2], desc.borderColor[3], desc.minLod,
                             desc.maxLod};
    key[0] = static_cast<uint32_t>(desc.filter);
    key[1] = static_cast<uint32_t>(desc.addressU);
    key[2] = static_cast<uint32_t>(desc.addressV);
    key[3] = static_cast<uint32_t>(desc.addressW);
    key[4] = desc.maxAnisotropy;
    key[5] = static_cast<uint32_t>(desc.comparisonFunc);
    std::memcpy(&key[6], floats, sizeof floats);
    return key;
}

// Rebuilds the key from the sampler's own description, so that must still have the bits it was
// created with. The pointer is compared as well, so that an entry belonging to another sampler
// stays.
void Device::ForgetSampler(SamplerState* sampler) {
    SamplerDesc desc;
    sampler->GetDesc(&desc);
    auto found = samplers_.find(KeyOf(desc));
    if (found != samplers_.end() && found->second == sampler)
        samplers_.erase(found);
}

Result Device::CreateRasterizerState(const RasterizerDesc* desc, RasterizerState** state) {
    // Cull modes 1 to 3 pass; 0 wraps to the largest unsigned value and fails.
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
    // Without independent blending only the first entry counts, so the other seven may hold
    // anything. Entries with blending off are skipped for the same reason.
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
    // The depth comparison is checked even when depth testing is off, the two stencil comparisons
    // only when stencil is on.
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

}  // namespace Gpu
}  // namespace Tovra
