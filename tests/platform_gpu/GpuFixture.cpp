/*
 * Gives every GPU test a fresh device and context, with helpers that create resources, compile
 * shaders, draw and read pixels back. SetUp makes the device first, then a one-colour program and
 * its constant buffer, and the helpers work on these shared members. Most helpers record a failure
 * and carry on, so they can return null pointers. The caller owns what they return: TearDown
 * releases only the fixture's members and then expects no reference to the device to remain.
 */
#include "GpuFixture.h"

#include <cstring>

namespace Tovra {
namespace Gpu {
namespace Testing {

namespace {

// Positions pass through unchanged with w set to 1, so tests give vertices directly in clip space,
// where x and y run from -1 to 1 across the viewport.
const char* kSolidVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    return output;
}
)";

// Colour fills 16 bytes, the size of the buffer made in SetUp, and is read from the slot that
// SetColour binds.
const char* kSolidPixel = R"(
cbuffer SHADER_EXTERN { float4 Colour; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Colour; }
)";

}  // namespace

void GpuTest::SetUp() {
    ResetSystemDescription();
    const uint32_t level = FeatureLevel::Level11_0;
    // A failure here returns at once, with the program and buffer not made. TearDown still runs,
    // hence its null checks.
    ASSERT_EQ(Results::Ok,
              CreateDevice(nullptr, DriverType::Hardware, 0, &level, 1, &device, nullptr, &context));
    // One element of three floats at offset 0 matches the float3 input of the shader and the
    // 12-byte stride in DrawTriangles.
    solid = MakeProgram(kSolidVertex, kSolidPixel, {{"POSITION", 0, Format::R32G32B32Float, 0, 0}});
    colour = MakeConstantBuffer(16);
}

void GpuTest::TearDown() {
    if (context) {
        // The context holds references to whatever is bound. Dropping them first lets the releases
        // below, and those already done by the test, really free the objects.
        context->ClearState();
    }
    SafeRelease(colour);
    solid.Release();
    SafeRelease(context);
    if (device) {
        // Every test releases what it made: a leak shows here.
        EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
        device = nullptr;
    }
    ResetSystemDescription();
}

Target GpuTest::MakeTarget(uint32_t width, uint32_t height, Format format) {
    Target t;
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    // The name before the double colon is looked up among scopes only, so the method GpuTest::Bind
    // does not get in the way. Both flags are needed to draw into the texture and later sample it.
    desc.bindFlags = Bind::RenderTarget | Bind::ShaderResource;
    EXPECT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &t.texture));
    EXPECT_EQ(Results::Ok, device->CreateRenderTargetView(t.texture, nullptr, &t.view));
    EXPECT_EQ(Results::Ok, device->CreateShaderResourceView(t.texture, nullptr, &t.shaderView));
    return t;
}

DepthTarget GpuTest::MakeDepthTarget(uint32_t width, uint32_t height) {
    DepthTarget t;
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    // A typeless texture lets two views read the same bits differently: as depth and stencil for
    // drawing, and as a 24-bit normalised value for shaders. Each view must name its format,
    // because the texture has none to inherit.
    desc.format = Format::R24G8Typeless;
    desc.bindFlags = Bind::DepthStencil | Bind::ShaderResource;
    EXPECT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &t.texture));
    ViewDesc dsv;
    dsv.format = Format::D24UnormS8Uint;
    dsv.dimension = ViewDimension::Texture2D;
    EXPECT_EQ(Results::Ok, device->CreateDepthStencilView(t.texture, &dsv, &t.view));
    ViewDesc srv;
    srv.format = Format::R24UnormX8Typeless;
    srv.dimension = ViewDimension::Texture2D;
    EXPECT_EQ(Results::Ok, device->CreateShaderResourceView(t.texture, &srv, &t.shaderView));
    return t;
}

// Copies the texture into a staging one the CPU can map, and returns the first subresource with
// row padding removed. Pixel x, y therefore starts at (y * width + x) * FormatSize. The optional
// rowPitch receives the pitch of the mapped memory, not of the returned bytes. A failure gives an
// empty vector.
std::vector<uint8_t> GpuTest::ReadBack(Texture2D* texture, uint32_t* rowPitch) {
    Texture2DDesc desc;
    texture->GetDesc(&desc);
    // Size and format stay as they were because CopyResource needs matching textures; a staging
    // texture may not have bind flags.
    desc.usage = Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = CpuAccess::Read;
    desc.miscFlags = 0;
    Texture2D* staging = nullptr;
    EXPECT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &staging));
    if (!staging) {
        return {};
    }
    context->CopyResource(staging, texture);
    MappedSubresource mapped;
    std::vector<uint8_t> bytes;
    if (context->Map(staging, 0, MapType::Read, 0, &mapped) == Results::Ok) {
        // A row of 40 RGBA8 pixels is 160 bytes, while the mapped pitch may be larger, so rows are
        // copied one by one.
        const uint32_t row = desc.width * FormatSize(desc.format);
        for (uint32_t y = 0; y < desc.height; ++y) {
            const uint8_t* from = static_cast<const uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch;
            bytes.insert(bytes.end(), from, from + row);
        }
        if (rowPitch) {
            *rowPitch = mapped.rowPitch;
        }
        context->Unmap(staging, 0);
    }
    staging->Release();
    return bytes;
}

std::vector<float> GpuTest::ReadBackFloats(Texture2D* texture) {
    std::vector<uint8_t> bytes = ReadBack(texture);
    // Meant for formats made of 32-bit floats: every 4 bytes become one element.
    std::vector<float> floats(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
}

// Returns null when compilation yields no code. errors is written only if there are messages, so
// it may keep earlier text.
Blob* GpuTest::Compile(const std::string& source, const char* entry, const char* target,
                       std::string* errors) {
    Blob* code = nullptr;
    Blob* messages = nullptr;
    CompileShader(source.data(), source.size(), "", entry, target, CompileFlag::EnableBackwardsCompatibility,
                  0, &code, &messages);
    if (messages) {
        if (errors) {
            *errors = static_cast<const char*>(messages->GetBufferPointer());
        }
        messages->Release();
    }
    return code;
}

// The sources must name their entry points VS and PS. A stage that fails to compile is reported
// and its members are not created.
Program GpuTest::MakeProgram(const std::string& vertexSource, const std::string& pixelSource,
                             const std::vector<InputElementDesc>& elements) {
    Program p;
    std::string errors;
    Blob* vs = Compile(vertexSource, "VS", "vs_4_0", &errors);
    EXPECT_NE(nullptr, vs) << errors;
    Blob* ps = Compile(pixelSource, "PS", "ps_5_0", &errors);
    EXPECT_NE(nullptr, ps) << errors;
    if (vs) {
        EXPECT_EQ(Results::Ok,
                  device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), &p.vs));
        // The layout is checked against the input signature in the vertex shader's bytecode, so it
        // has to be made before the blob is released.
        EXPECT_EQ(Results::Ok,
                  device->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()),
                                            vs->GetBufferPointer(), vs->GetBufferSize(), &p.layout));
        vs->Release();
    }
    if (ps) {
        EXPECT_EQ(Results::Ok, device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), &p.ps));
        ps->Release();
    }
    return p;
}

Buffer* GpuTest::MakeVertexBuffer(const std::vector<float>& floats) {
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(floats.size() * 4);
    // Immutable buffers cannot be written later, so the data must be given at creation. Nine
    // floats, one triangle, make 36 bytes.
    desc.usage = Usage::Immutable;
    desc.bindFlags = Bind::VertexBuffer;
    SubresourceData data;
    data.data = floats.data();
    Buffer* buffer = nullptr;
    EXPECT_EQ(Results::Ok, device->CreateBuffer(&desc, &data, &buffer));
    return buffer;
}

ShaderTexture GpuTest::MakeShaderTexture(uint32_t width, uint32_t height, const uint32_t* texels) {
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = Format::R8G8B8A8Unorm;
    desc.usage = Usage::Immutable;
    desc.bindFlags = Bind::ShaderResource;
    // Rows are tightly packed at 4 bytes a texel, so texels must hold width * height values.
    SubresourceData data{texels, width * 4, 0};
    ShaderTexture made;
    EXPECT_EQ(Results::Ok, device->CreateTexture2D(&desc, &data, &made.texture));
    if (made.texture != nullptr) {
        EXPECT_EQ(Results::Ok, device->CreateShaderResourceView(made.texture, nullptr, &made.view));
    }
    return made;
}

Buffer* GpuTest::MakeConstantBuffer(uint32_t bytes, const void* data) {
    BufferDesc desc;
    desc.byteWidth = bytes;
    // Dynamic usage with CPU write access is what allows SetColour to map the buffer. Without data
    // the contents are undefined until the first write.
    desc.usage = Usage::Dynamic;
    desc.bindFlags = Bind::ConstantBuffer;
    desc.cpuAccessFlags = CpuAccess::Write;
    SubresourceData initial;
    initial.data = data;
    Buffer* buffer = nullptr;
    EXPECT_EQ(Results::Ok, device->CreateBuffer(&desc, data ? &initial : nullptr, &buffer));
    return buffer;
}

void GpuTest::Bind(const Program& program) {
    context->IASetInputLayout(program.layout);
    context->VSSetShader(program.vs);
    context->PSSetShader(program.ps);
}

void GpuTest::SetViewport(float x, float y, float w, float h) {
    Viewport v{x, y, w, h, 0.0f, 1.0f};
    context->RSSetViewports(1, &v);
}

void GpuTest::SetColour(float r, float g, float b, float a) {
    MappedSubresource mapped;
    // WriteDiscard throws the old contents away, so all 16 bytes are written again.
    ASSERT_EQ(Results::Ok, context->Map(colour, 0, MapType::WriteDiscard, 0, &mapped));
    const float values[4] = {r, g, b, a};
    std::memcpy(mapped.data, values, sizeof values);
    context->Unmap(colour, 0);
    context->PSSetConstantBuffers(0, 1, &colour);
}

// Takes three floats per vertex, so nine floats draw 3 vertices. Shaders, viewport and target must
// already be set.
void GpuTest::DrawTriangles(const std::vector<float>& xyz, PrimitiveTopology topology) {
    Buffer* vb = MakeVertexBuffer(xyz);
    const uint32_t stride = 12, offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(topology);
    context->Draw(static_cast<uint32_t>(xyz.size() / 3), 0);
    // The context keeps its own reference while the buffer stays bound, so releasing ours here is
    // enough.
    vb->Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
