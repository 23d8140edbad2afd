/*
 * Defines the vocabulary that the GPU layer and its callers share: result codes, formats, flag
 * bits, state descriptions and slot limits. It holds almost no logic; callers fill a description,
 * whose defaults cover the fields they leave alone, and pass it to the layer. The enum and flag
 * values are fixed numbers, so renumbering or reordering them changes the meaning of stored data.
 * Several enums start at 1 or have gaps, so zeroed memory is not a valid value for them and they
 * cannot index a dense table directly.
 */
#pragma once
// Plain descriptions and codes of the GPU layer. Numbers that the engine stores
// or compares (formats, result codes, feature levels) keep the values the
// renderer's data and logic were written against.
#include <cstddef>
#include <cstdint>

namespace Tovra {
namespace Gpu {

using Result = int32_t;

// Tests only the sign, so success is wider than Ok: False (1) and PresentOccluded (0x087A0001)
// pass too.
inline bool Succeeded(Result r) {
    return r >= 0;
}
inline bool Failed(Result r) {
    return r < 0;
}

namespace Results {
constexpr Result Ok = 0;
constexpr Result False = 1;
// The literal does not fit a signed 32-bit integer; the cast keeps its bits, giving -2147467259.
// The set top bit is what makes Failed true.
constexpr Result Fail = static_cast<Result>(0x80004005u);
constexpr Result InvalidArg = static_cast<Result>(0x80070057u);
constexpr Result OutOfMemory = static_cast<Result>(0x8007000Eu);
constexpr Result NotImplemented = static_cast<Result>(0x80004001u);
constexpr Result NoInterface = static_cast<Result>(0x80004002u);
// The top bit is clear, so Failed does not catch this code. A caller that cares about an occluded
// window has to compare with it directly.
constexpr Result PresentOccluded = 0x087A0001;
constexpr Result NotFound = static_cast<Result>(0x887A0002u);
constexpr Result MoreData = static_cast<Result>(0x887A0003u);
constexpr Result Unsupported = static_cast<Result>(0x887A0004u);
constexpr Result DeviceRemoved = static_cast<Result>(0x887A0005u);
constexpr Result DeviceReset = static_cast<Result>(0x887A0007u);
constexpr Result InvalidCall = static_cast<Result>(0x887A0001u);
constexpr Result NotCurrentlyAvailable = static_cast<Result>(0x887A0022u);
// The runtime could not be loaded (no usable GL on this machine).
constexpr Result RuntimeMissing = static_cast<Result>(0x80040090u);
}  // namespace Results

enum class Format : uint32_t {
    Unknown = 0,
    R32G32B32A32Float = 2,
    R32G32B32Float = 6,
    R16G16B16A16Float = 10,
    R32G32Float = 16,
    R10G10B10A2Unorm = 24,
    R8G8B8A8Typeless = 27,
    R8G8B8A8Unorm = 28,
    R8G8B8A8UnormSrgb = 29,
    D32Float = 40,
    R32Float = 41,
    R32Uint = 42,
    R24G8Typeless = 44,
    D24UnormS8Uint = 45,
    R24UnormX8Typeless = 46,
    R16Uint = 57,
    R9G9B9E5SharedExp = 67,
    B8G8R8A8Unorm = 87,
    B8G8R8A8UnormSrgb = 91,
};

// Bytes of one texel (or vertex element) of a format; 0 for formats the layer does not know.
uint32_t FormatSize(Format format);

enum class Usage : uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };

namespace Bind {
// Single bits that combine with |, for example VertexBuffer | ShaderResource = 0x9.
constexpr uint32_t VertexBuffer = 0x1;
constexpr uint32_t IndexBuffer = 0x2;
constexpr uint32_t ConstantBuffer = 0x4;
constexpr uint32_t ShaderResource = 0x8;
constexpr uint32_t RenderTarget = 0x20;
constexpr uint32_t DepthStencil = 0x40;
}  // namespace Bind

namespace CpuAccess {
constexpr uint32_t Write = 0x10000;
constexpr uint32_t Read = 0x20000;
}  // namespace CpuAccess

namespace Misc {
constexpr uint32_t GenerateMips = 0x1;
constexpr uint32_t TextureCube = 0x4;
}  // namespace Misc

// Compare for equality, not by bits: ReadWrite (3) happens to equal Read | Write, but
// WriteNoOverwrite (5) also contains the bit of Read (1).
enum class MapType : uint32_t { Read = 1, Write = 2, ReadWrite = 3, WriteDiscard = 4, WriteNoOverwrite = 5 };

enum class PrimitiveTopology : uint32_t {
    Undefined = 0,
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
};

enum class DriverType : uint32_t {
    Unknown = 0,
    Hardware = 1,
    Reference = 2,
    Null = 3,
    Software = 4,
    Warp = 5
};

namespace FeatureLevel {
// The top hex digit is the major version and the next one the minor: 0x9300 is 9.3 and 0xA100 is
// 10.1. Newer levels are therefore larger numbers and can be compared with < and >.
constexpr uint32_t Level9_1 = 0x9100;
constexpr uint32_t Level9_2 = 0x9200;
constexpr uint32_t Level9_3 = 0x9300;
constexpr uint32_t Level10_0 = 0xA000;
constexpr uint32_t Level10_1 = 0xA100;
constexpr uint32_t Level11_0 = 0xB000;
}  // namespace FeatureLevel

namespace FormatSupport {
// A separate set of bits from Bind: RenderTarget is 0x8000 here but 0x20 there, so the two kinds
// of mask cannot be tested against each other.
constexpr uint32_t Texture2D = 0x20;
constexpr uint32_t Mip = 0x2000;
constexpr uint32_t MipAutogen = 0x4000;
constexpr uint32_t RenderTarget = 0x8000;
constexpr uint32_t DepthStencil = 0x10000;
}  // namespace FormatSupport

struct SampleDesc {
    uint32_t count = 1;
    uint32_t quality = 0;
};

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
    uint32_t structureByteStride = 0;
};

struct SubresourceData {
    // Points to const, so initial data can only be read through it; MappedSubresource holds the
    // writable counterpart.
    const void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
};

struct MappedSubresource {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

struct Texture1DDesc {
    uint32_t width = 0;
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1;
    Format format = Format::Unknown;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture2DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1;
    Format format = Format::Unknown;
    SampleDesc sampleDesc;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture3DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 1;
    Format format = Format::Unknown;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

// Numbered differently from ResourceDimension: Texture2D is 4 here and 3 there, so converting
// between the two needs a mapping, not a cast.
enum class ViewDimension : uint32_t {
    Unknown = 0,
    Buffer = 1,
    Texture1D = 2,
    Texture2D = 4,
    Texture2DMS = 6,
    Texture3D = 8,
    TextureCube = 9,
};

// One description serves the three view kinds; unused fields stay 0.
struct ViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t mostDetailedMip = 0;  // shader views
    // The default covers one mip; a view of a longer chain has to set its own count.
    uint32_t mipLevels = 1;        // shader views
    uint32_t mipSlice = 0;         // target views
};
using ShaderResourceViewDesc = ViewDesc;
using RenderTargetViewDesc = ViewDesc;
using DepthStencilViewDesc = ViewDesc;

// Built from bits: 0x1 is linear between mips, 0x4 linear magnification and 0x10 linear
// minification. MinLinearMagPointMipLinear is thus 0x10 + 0x1 = 0x11, and Anisotropic is the
// all-linear 0x15 plus 0x40.
enum class Filter : uint32_t {
    MinMagMipPoint = 0x0,
    MinMagPointMipLinear = 0x1,
    MinPointMagLinearMipPoint = 0x4,
    MinPointMagMipLinear = 0x5,
    MinLinearMagMipPoint = 0x10,
    MinLinearMagPointMipLinear = 0x11,
    MinMagLinearMipPoint = 0x14,
    MinMagMipLinear = 0x15,
    Anisotropic = 0x55,
};

enum class TextureAddress : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5 };

// One less than the value is a mask of less (1), equal (2) and greater (4). LessEqual is 4, and 4
// - 1 = 3 = 1 + 2; Always is 8, and 7 has all three bits. The order also matches GL's comparison
// constants, which run consecutively from GL_NEVER.
enum class Comparison : uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

struct SamplerDesc {
    Filter filter = Filter::MinMagMipLinear;
    TextureAddress addressU = TextureAddress::Clamp;
    TextureAddress addressV = TextureAddress::Clamp;
    TextureAddress addressW = TextureAddress::Clamp;
    float mipLodBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    Comparison comparisonFunc = Comparison::Never;
    float borderColor[4] = {0, 0, 0, 0};
    float minLod = 0.0f;
    // The largest finite float, so by default the upper end of the mip range is not limited.
    float maxLod = 3.402823466e+38f;
};

enum class FillMode : uint32_t { Wireframe = 2, Solid = 3 };
enum class CullMode : uint32_t { None = 1, Front = 2, Back = 3 };

// Defaults are those the device applies when no rasterizer state is bound.
struct RasterizerDesc {
    FillMode fillMode = FillMode::Solid;
    CullMode cullMode = CullMode::Back;
    // With false, clockwise triangles face front, and the default CullMode::Back drops the
    // counter-clockwise ones.
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClipEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = false;
    bool antialiasedLineEnable = false;
};

// Not contiguous: 12 and 13 are skipped before the constant blend factors.
enum class BlendFactor : uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSat = 11,
    BlendFactor = 14,
    InvBlendFactor = 15,
};

enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };

namespace ColorWrite {
constexpr uint8_t Red = 1;
constexpr uint8_t Green = 2;
constexpr uint8_t Blue = 4;
constexpr uint8_t Alpha = 8;
constexpr uint8_t All = 15;
}  // namespace ColorWrite

struct RenderTargetBlendDesc {
    bool blendEnable = false;
    // One and Zero with Add give source * 1 + destination * 0, so enabling blending alone still
    // just overwrites the target.
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor destBlend = BlendFactor::Zero;
    BlendOp blendOp = BlendOp::Add;
    BlendFactor srcBlendAlpha = BlendFactor::One;
    BlendFactor destBlendAlpha = BlendFactor::Zero;
    BlendOp blendOpAlpha = BlendOp::Add;
    uint8_t renderTargetWriteMask = ColorWrite::All;
};

struct BlendDesc {
    bool alphaToCoverageEnable = false;
    bool independentBlendEnable = false;
    // The length repeats kRenderTargetSlots, which is declared further down; the two must change
    // together.
    RenderTargetBlendDesc renderTarget[8];
};

// IncrSat and DecrSat clamp while Incr and Decr wrap: an 8-bit value of 255 stays 255 with IncrSat
// and becomes 0 with Incr.
enum class StencilOp : uint32_t {
    Keep = 1,
    Zero = 2,
    Replace = 3,
    IncrSat = 4,
    DecrSat = 5,
    Invert = 6,
    Incr = 7,
    Decr = 8,
};

// The defaults pass every test and keep the stored value, so switching stencil on without further
// settings changes nothing.
struct DepthStencilOpDesc {
    StencilOp stencilFailOp = StencilOp::Keep;
    StencilOp stencilDepthFailOp = StencilOp::Keep;
    StencilOp stencilPassOp = StencilOp::Keep;
    Comparison stencilFunc = Comparison::Always;
};

enum class DepthWriteMask : uint32_t { Zero = 0, All = 1 };

struct DepthStencilDesc {
    bool depthEnable = true;
    DepthWriteMask depthWriteMask = DepthWriteMask::All;
    // Strict, so a second pass over the same geometry at equal depth is rejected unless it selects
    // LessEqual or Equal.
    Comparison depthFunc = Comparison::Less;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    DepthStencilOpDesc frontFace;
    DepthStencilOpDesc backFace;
};

namespace ClearFlag {
constexpr uint32_t Depth = 0x1;
constexpr uint32_t Stencil = 0x2;
}  // namespace ClearFlag

struct Viewport {
    float topLeftX = 0;
    float topLeftY = 0;
    float width = 0;
    float height = 0;
    // The 0 to 1 default agrees with the zero-to-one clip depth that PrepareContext sets.
    float minDepth = 0;
    float maxDepth = 1;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

enum class InputClassification : uint32_t { PerVertex = 0, PerInstance = 1 };

// Marker for alignedByteOffset that asks for placement after the preceding element. It has to be
// set explicitly, as that field defaults to 0.
constexpr uint32_t kAppendAlignedElement = 0xFFFFFFFFu;

struct InputElementDesc {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    Format format = Format::Unknown;
    uint32_t inputSlot = 0;
    uint32_t alignedByteOffset = 0;
    InputClassification inputSlotClass = InputClassification::PerVertex;
    uint32_t instanceDataStepRate = 0;
};

// ParseBytecode accepts only texture slots below 32, fewer than the 128 counted here, and checks
// sampler and constant buffer slots against the constants below.
constexpr uint32_t kShaderResourceSlots = 128;
constexpr uint32_t kSamplerSlots = 16;
constexpr uint32_t kConstantBufferSlots = 14;
constexpr uint32_t kVertexBufferSlots = 16;
constexpr uint32_t kRenderTargetSlots = 8;

// Native window handle of the window system (an SDL window, or any key when headless).
using WindowHandle = void*;

}  // namespace Gpu
}  // namespace Tovra
