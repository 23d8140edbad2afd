// The HLSL path: constants flattened at their HLSL offsets, matrices as the
// engine writes them, input layouts by semantic, errors as text.
#include <cstring>

#include "GpuFixture.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

namespace {

// The position goes to clip space unchanged with w = 1, so the tests give vertices directly in
// clip coordinates. The source defines VS and no PS, which MissingEntryPointFails depends on.
const char* kPositionVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    return output;
}
)";

// One tightly packed float3 per vertex in slot 0, matching the three floats per vertex that
// DrawFullScreen lists.
const std::vector<InputElementDesc> kPositionLayout = {{"POSITION", 0, Format::R32G32B32Float, 0, 0}};

}  // namespace

// Gives each test a cleared 16 x 16 target, already bound, with a viewport of the same size. One
// texel is therefore 2/16 = 0.125 clip units wide, and the centre of texel x lies at -1 + (2x +
// 1)/16; the texel positions checked below follow from that.
class ShaderCompilerTest : public GpuTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines after it already use the context.
        GpuTest::SetUp();
        target = MakeTarget(16, 16);
        // Alpha is zero as well, so a texel that no draw covers reads 0 in every channel and can
        // be told from a drawn one.
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        context->OMSetRenderTargets(1, &target.view, nullptr);
        SetViewport(0, 0, 16, 16);
    }
    void TearDown() override {
        // Released before the base class tears down, the reverse of the order in SetUp.
        target.Release();
        GpuTest::TearDown();
    }
    // A single oversized triangle: its long edge runs from (-1, 3) to (3, -1) and just touches the
    // corner (1, 1), so the whole clip square is covered. The corners run clockwise on screen, the
    // front-facing order of Direct3D's default rasterizer state, and depth 0.5 lies inside the
    // 0..1 range.
    void DrawFullScreen() { DrawTriangles({-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f}); }
    Target target;
};

TEST_F(ShaderCompilerTest, PixelShaderReturnsColourFromConstantBlock) {
    Program p = MakeProgram(kPositionVertex, R"(
cbuffer SHADER_EXTERN { float4 DiffuseColor; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return DiffuseColor; }
)",
                            kPositionLayout);
    // Four different values, so a swapped or missing channel shows up. Times 255 they give 51,
    // 102, 153 and 204.
    const float values[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    // 16 bytes is one float4 register; Direct3D wants constant buffer sizes in multiples of 16.
    Buffer* constants = MakeConstantBuffer(16, values);
    Bind(p);
    // The block has no register clause and is the only one in the shader, so it takes b0, which is
    // slot 0 here.
    context->PSSetConstantBuffers(0, 1, &constants);
    DrawFullScreen();
    std::vector<uint8_t> image = ReadBack(target.texture);
    const int expected[4] = {51, 102, 153, 204};
    for (int c = 0; c < 4; ++c) {
        // The tolerance of 1 leaves room for rounding when the float colour is stored in 8 bits.
        EXPECT_NEAR(expected[c], Texel(image, 16, 8, 8)[c], 1);
    }
    constants->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, Float3AfterFloatArrivesAtByteOffset36) {
    Program p = MakeProgram(kPositionVertex, R"(
cbuffer SHADER_EXTERN { float4 First; float4 Second; float Scale; float3 Tint; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(Tint * Scale, 1.0); }
)",
                            kPositionLayout);
    // Twelve floats are three registers. First and Second stay zero, so a read from a wrong lower
    // offset darkens the result.
    float image[12] = {};
    image[8] = 0.5f;  // Scale at byte 32
    image[9] = 1.0f;  // Tint at byte 36
    image[10] = 0.5f;
    image[11] = 0.25f;
    Buffer* constants = MakeConstantBuffer(48, image);
    Bind(p);
    context->PSSetConstantBuffers(0, 1, &constants);
    DrawFullScreen();
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    // Tint times Scale is (0.5, 0.25, 0.125), which times 255 is 127.5, 63.75 and 31.9.
    EXPECT_NEAR(128, Texel(pixels, 16, 3, 3)[0], 1);
    EXPECT_NEAR(64, Texel(pixels, 16, 3, 3)[1], 1);
    EXPECT_NEAR(32, Texel(pixels, 16, 3, 3)[2], 1);
    constants->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, TranslationMatrixInConstantImageMovesAPoint) {
    Program p = MakeProgram(
        R"(
cbuffer SHADER_EXTERN { float4x4 World; };
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = mul(float4(input.Position, 1.0), World);
    return output;
}
)",
        R"(float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(1, 1, 1, 1); })", kPositionLayout);
    // The engine's matrices act on row vectors with the translation in the fourth
    // row, and are written into the constant image transposed.
    const float dx = 0.5f, dy = -0.5f;
    // Element (r, c) is at r * 4 + c, so dx and dy sit at 12 and 13.
    const float rowMajor[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, dx, dy, 0, 1};
    float transposed[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Moves dx from index 12 to 3 and dy from 13 to 7. Each register then holds one matrix
            // column, the default HLSL packing, and mul(v, World) adds dx to x. Left untransposed,
            // dx and dy would feed w instead: w becomes 0.4375, x / w about -1.29, and the point
            // is clipped.
            transposed[c * 4 + r] = rowMajor[r * 4 + c];
        }
    }
    Buffer* constants = MakeConstantBuffer(64, transposed);
    Bind(p);
    context->VSSetConstantBuffers(0, 1, &constants);
    // A point at the centre of texel (3, 3) lands at the centre of texel (7, 7).
    const float h = 1.0f / 16;
    // The point is (-0.5625, 0.5625). Adding (0.5, -0.5) gives (-0.0625, 0.0625), and (1 - 0.0625)
    // * 8 = 7.5 is the centre of texel 7 on both axes.
    DrawTriangles({-1 + 7 * h, 1 - 7 * h, 0.5f}, PrimitiveTopology::PointList);
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Looks at the red byte of each 4-byte texel. The clear left it at 0 and the shader writes
        // white, so the sum is the number of texels drawn.
        lit += pixels[i] != 0;
    }
    // Exactly one lit texel rules out a point that is drawn twice, smeared or lost; the next check
    // fixes where it is.
    EXPECT_EQ(1, lit);
    EXPECT_EQ(255, Texel(pixels, 16, 7, 7)[0]);
    constants->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, SyntaxErrorReturnsCompilerTextAndNoShader) {
    // The last addition lacks its right operand and the call its closing parenthesis, so the
    // source cannot be parsed.
    const std::string source = "float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(1, 1 +; }";
    // A non-null marker that is not a real object and must not be dereferenced. It lets the check
    // below prove that a failed compile sets the output to null and does not merely leave it
    // alone.
    Blob* code = reinterpret_cast<Blob*>(1);
    Blob* errors = nullptr;
    Result r = CompileShader(source.data(), source.size(), "", "PS", "ps_5_0", 0, 0, &code, &errors);
    EXPECT_TRUE(Failed(r));
    EXPECT_EQ(nullptr, code);
    // Fatal on failure, because the following lines dereference errors.
    ASSERT_NE(nullptr, errors);
    // Built from pointer and size, so the text does not depend on a terminating zero.
    const std::string text(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    EXPECT_NE(std::string::npos, text.find("ERROR")) << text;
    errors->Release();
}

// A block the stage declares but never reads gets no binding from the compiler;
// the stage builds and draws without it, as a shared include often leaves it.
TEST_F(ShaderCompilerTest, ConstantBlockThatIsNeverReadDoesNotStopTheStage) {
    Program p = MakeProgram(kPositionVertex, R"(
cbuffer SHADER_EXTERN { float4 DiffuseColor; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(0.0, 1.0, 0.0, 1.0); }
)",
                            kPositionLayout);
    // This test sets no constant buffer; the draw has to work with the declared block left unfed.
    Bind(p);
    DrawFullScreen();
    std::vector<uint8_t> image = ReadBack(target.texture);
    EXPECT_EQ(0, Texel(image, 16, 8, 8)[0]);
    // The target was cleared to zero, so full green can only come from this draw.
    EXPECT_EQ(255, Texel(image, 16, 8, 8)[1]);
    p.Release();
}

TEST_F(ShaderCompilerTest, MissingEntryPointFails) {
    std::string errors;
    // The source is valid but has only VS, so the failure is about the entry name. Compile returns
    // null and puts the reason in errors, which leaves no blob to release.
    EXPECT_EQ(nullptr, Compile(kPositionVertex, "PS", "ps_5_0", &errors));
    EXPECT_FALSE(errors.empty());
}

// Both stages name their block SHADER_EXTERN, but it is 64 bytes in the vertex stage and 16 in the
// pixel stage. Each stage must keep its own layout and its own slot 0.
TEST_F(ShaderCompilerTest, StagesMayDeclareTheConstantBlockWithDifferentSizes) {
    Program p = MakeProgram(R"(
cbuffer SHADER_EXTERN { float4 Offset; float4 Unused[3]; };
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0) + Offset;
    return output;
}
)",
                            R"(
cbuffer SHADER_EXTERN { float4 Colour; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Colour; }
)",
                            kPositionLayout);
    // Sixteen floats cover Offset and the three Unused registers. A zero Offset leaves the
    // triangle where it is.
    const float vertexImage[16] = {};
    const float pixelImage[4] = {0, 1, 0, 1};
    Buffer* vsConstants = MakeConstantBuffer(64, vertexImage);
    Buffer* psConstants = MakeConstantBuffer(16, pixelImage);
    Bind(p);
    context->VSSetConstantBuffers(0, 1, &vsConstants);
    context->PSSetConstantBuffers(0, 1, &psConstants);
    DrawFullScreen();
    // Were the pixel stage to read the vertex stage's buffer, Colour would be zero and green would
    // not reach 255.
    EXPECT_EQ(255, Texel(ReadBack(target.texture), 16, 8, 8)[1]);
    psConstants->Release();
    vsConstants->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, ConstantsChangedBetweenDrawsReachEachDraw) {
    Program p = MakeProgram(kPositionVertex, R"(
cbuffer SHADER_EXTERN { float4 Colour; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Colour; }
)",
                            kPositionLayout);
    // Bound once for both draws; between them only the constants and the vertices change.
    Bind(p);
    SetColour(1, 0, 0, 1);
    // The triangle covers the upper left of the clip square. Texel (1, 1) has its centre at
    // (-0.8125, 0.8125), inside it.
    DrawTriangles({-1, 1, 0.5f, 0, 1, 0.5f, -1, -1, 0.5f});  // left part
    SetColour(0, 0, 1, 1);
    DrawTriangles({0, 1, 0.5f, 1, 1, 0.5f, 0, -1, 0.5f});  // right part
    // Read only after both draws, so the first draw must have kept its red although the colour was
    // set to blue before the read.
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    EXPECT_EQ(255, Texel(pixels, 16, 1, 1)[0]);
    // The centre of texel (9, 1) is (0.1875, 0.8125), inside the second triangle. Full blue with
    // no red shows that the draw did not reuse the earlier constants.
    EXPECT_EQ(255, Texel(pixels, 16, 9, 1)[2]);
    EXPECT_EQ(0, Texel(pixels, 16, 9, 1)[0]);
    p.Release();
}

// The shader declares position then colour, while the vertices hold colour then position. Matching
// by order would feed (0, 1, 1) as the position of every vertex, the triangle would shrink to a
// point, and the green check would fail.
TEST_F(ShaderCompilerTest, InputLayoutMatchesBySemanticNotByOrder) {
    const char* vertex = R"(
struct VS_INPUT { float3 Position : POSITION; float4 Color : COLOR0; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.Color = input.Color;
    return output;
}
)";
    const char* pixel = R"(
struct PS_INPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
float4 PS(PS_INPUT input) : SV_Target { return input.Color; }
)";
    // Colour first in memory, position after it.
    Program p = MakeProgram(vertex, pixel,
                            {{"COLOR", 0, Format::R32G32B32A32Float, 0, 0},
                             {"POSITION", 0, Format::R32G32B32Float, 0, kAppendAlignedElement}});
    std::vector<float> vertices;
    const float corners[3][3] = {{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}};
    for (const auto& corner : corners) {
        // Four colour floats, then three position floats: seven per vertex, the same order as the
        // layout above.
        vertices.insert(vertices.end(), {0.0f, 1.0f, 1.0f, 1.0f});
        vertices.insert(vertices.end(), corner, corner + 3);
    }
    Buffer* vb = MakeVertexBuffer(vertices);
    // 28 bytes is 16 for the colour plus 12 for the position. The appended element therefore
    // starts at byte 16.
    const uint32_t stride = 28, offset = 0;
    Bind(p);
    // Bound by hand, since these vertices carry a colour as well as the three position floats that
    // DrawFullScreen lists.
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(PrimitiveTopology::TriangleList);
    context->Draw(3, 0);
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    EXPECT_EQ(0, Texel(pixels, 16, 8, 8)[0]);
    EXPECT_EQ(255, Texel(pixels, 16, 8, 8)[1]);
    // A layout that lacks an input the shader reads is refused.
    Blob* code = Compile(vertex, "VS", "vs_4_0");
    ASSERT_NE(nullptr, code);
    // The vertex shader also reads COLOR0, which this single element does not supply.
    InputElementDesc onlyPosition{"POSITION", 0, Format::R32G32B32Float, 0, 0};
    InputLayout* layout = nullptr;
    EXPECT_EQ(Results::InvalidArg, device->CreateInputLayout(&onlyPosition, 1, code->GetBufferPointer(),
                                                             code->GetBufferSize(), &layout));
    code->Release();
    vb->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, ShaderCreationRefusesForeignBytes) {
    // An array and not a pointer, so sizeof below gives the length of the text with its
    // terminating zero.
    const char junk[] = "not byte code at all";
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    EXPECT_EQ(Results::InvalidArg, device->CreateVertexShader(junk, sizeof junk, &vs));
    EXPECT_EQ(Results::InvalidArg, device->CreatePixelShader(junk, sizeof junk, &ps));
    // Vertex code is not pixel code, and truncated code is refused.
    Blob* code = Compile(kPositionVertex, "VS", "vs_4_0");
    ASSERT_NE(nullptr, code);
    // The same blob is genuine vertex code, so the refusal has to come from its stage and not from
    // damaged bytes.
    EXPECT_EQ(Results::InvalidArg,
              device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), &ps));
    // The lengths run from nothing, through a 3-byte stub and half the code, to one byte short of
    // the whole, so even the smallest loss must be noticed. The length is printed when a check
    // fails.
    for (size_t cut : {size_t(0), size_t(3), code->GetBufferSize() / 2, code->GetBufferSize() - 1}) {
        EXPECT_EQ(Results::InvalidArg, device->CreateVertexShader(code->GetBufferPointer(), cut, &vs)) << cut;
    }
    code->Release();
}

// The texture is at t3 and the sampler at s2, both away from 0 and from each other, so mixing up
// the two numbers or ignoring them breaks the picture.
TEST_F(ShaderCompilerTest, SamplesTextureAtItsRegisterWithTheSamplerOfItsRegister) {
    Program p = MakeProgram(R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT o;
    o.Pos = float4(input.Position, 1.0);
    o.UV = input.Position.xy * float2(0.5, -0.5) + 0.5;
    return o;
}
)",
                            R"(
Texture2D TextureDiffuse : register(t3);
SamplerState SamplerDiffuse : register(s2);
struct PS_INPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
float4 PS(PS_INPUT input) : SV_Target { return TextureDiffuse.Sample(SamplerDiffuse, input.UV * 4.0); }
)",
                            kPositionLayout);
    // 2 x 1 texture: left texel red, right texel blue; point sampling with wrap.
    const uint32_t texels[2] = {0xFF0000FFu, 0xFFFF0000u};
    // Stored little-endian, 0xFF0000FF is the bytes FF 00 00 FF, red in R8G8B8A8 order, and
    // 0xFFFF0000 is blue.
    ShaderTexture redBlue = MakeShaderTexture(2, 1, texels);
    ASSERT_NE(nullptr, redBlue.view);
    SamplerDesc samplerDesc;
    // With linear filtering texel 0 would mix some blue into its red and miss 255, so the exact
    // checks need point sampling.
    samplerDesc.filter = Filter::MinMagMipPoint;
    samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = TextureAddress::Wrap;
    SamplerState* sampler = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateSamplerState(&samplerDesc, &sampler));
    Bind(p);
    // Slot numbers follow the registers in the shader: 3 for t3 here and 2 for s2 below.
    context->PSSetShaderResources(3, 1, &redBlue.view);
    context->PSSetSamplers(2, 1, &sampler);
    DrawFullScreen();
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    // UV x 4 wraps four times across 16 texels: texels 0 and 1 red, 2 and 3 blue.
    EXPECT_EQ(255, Texel(pixels, 16, 0, 5)[0]);
    // The centre of texel 2 gives u = 2.5 / 16 * 4 = 0.625, in the right half of the texture.
    EXPECT_EQ(255, Texel(pixels, 16, 2, 5)[2]);
    // Here u = 4.5 / 16 * 4 = 1.125, which wraps to 0.125 and is red again. Clamping would give
    // blue, so this check proves the address mode.
    EXPECT_EQ(255, Texel(pixels, 16, 4, 5)[0]);
    sampler->Release();
    redBlue.Release();
    p.Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra

namespace Tovra {
namespace Gpu {
namespace Testing {

TEST_F(ShaderCompilerTest, ArraysOfVectorsAndMatricesKeepTheirRegisters) {
    Program p = MakeProgram(kPositionVertex, R"(
cbuffer SHADER_EXTERN { float Pad; float4 Values[3]; float4x4 Bones[2]; };
float4 PS(float4 pos : SV_POSITION) : SV_Target {
    return float4(Values[2].y, mul(float4(0, 0, 0, 1), Bones[1]).x, Pad, 1);
}
)",
                            kPositionLayout);
    // Registers: Pad 0, Values 1..3, Bones 4..11. Bones[1] is registers 8..11,
    // stored transposed, so its translation x is the w of register 8.
    float image[48] = {};
    // A constant array starts on a fresh register, so Pad has register 0 to itself and the three
    // floats after it are unused.
    image[0] = 0.25f;          // Pad
    // Values starts at register 1, so Values[2] is register 3 and its y is float 13.
    image[3 * 4 + 1] = 0.5f;   // Values[2].y
    // The row vector (0, 0, 0, 1) picks the translation row, and its x is the last entry of the
    // first column: register 8, w, float 35.
    image[8 * 4 + 3] = 0.75f;  // Bones[1] translation x
    Buffer* constants = MakeConstantBuffer(sizeof image, image);
    Bind(p);
    context->PSSetConstantBuffers(0, 1, &constants);
    DrawFullScreen();
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    // Red is Values[2].y, green the bone translation and blue Pad: 0.5, 0.75 and 0.25 times 255.
    // Three different values show which of them lost its register.
    EXPECT_NEAR(128, Texel(pixels, 16, 4, 4)[0], 1);
    EXPECT_NEAR(191, Texel(pixels, 16, 4, 4)[1], 1);
    EXPECT_NEAR(64, Texel(pixels, 16, 4, 4)[2], 1);
    constants->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, SourcesWithWindowsLineEndsCompile) {
    // The line ends are written out as \r\n, so the test does not depend on how this source file
    // itself is stored.
    const std::string source =
        "cbuffer SHADER_EXTERN { float4 Colour; };\r\n"
        "float4 PS(float4 pos : SV_POSITION) : SV_Target\r\n{\r\n    return Colour;\r\n}\r\n";
    std::string errors;
    Blob* code = Compile(source, "PS", "ps_5_0", &errors);
    EXPECT_NE(nullptr, code) << errors;
    // EXPECT_NE lets the test run on after a failure, so code may be null here, and a plain
    // code->Release() would dereference it.
    SafeRelease(code);
}

TEST_F(ShaderCompilerTest, LoadReadsTexelsWithoutASampler) {
    Program p = MakeProgram(kPositionVertex, R"(
Texture2D TextureFrameDepth : register(t1);
float4 PS(float4 pos : SV_POSITION) : SV_Target { return TextureFrameDepth.Load(int3(1, 0, 0)); }
)",
                            kPositionLayout);
    // Texel 0 is black and texel 1 green. Load takes x, y and mip level, so int3(1, 0, 0) must
    // return the green one.
    const uint32_t texels[2] = {0xFF000000u, 0xFF00FF00u};
    Texture2DDesc desc;
    desc.width = 2;
    desc.height = 1;
    desc.format = Format::R8G8B8A8Unorm;
    // An immutable texture cannot be written later, so its texels have to be passed at creation.
    desc.usage = Usage::Immutable;
    desc.bindFlags = Bind::ShaderResource;
    // The row pitch is 2 texels of 4 bytes = 8; the slice pitch has no meaning for a 2D texture.
    SubresourceData data{texels, 8, 0};
    Texture2D* texture = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&desc, &data, &texture));
    ShaderResourceView* view = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateShaderResourceView(texture, nullptr, &view));
    Bind(p);
    context->PSSetShaderResources(1, 1, &view);
    DrawFullScreen();
    // Green can only come from texel 1; reading texel 0 would give 0.
    EXPECT_EQ(255, Texel(ReadBack(target.texture), 16, 8, 8)[1]);
    view->Release();
    texture->Release();
    p.Release();
}

TEST_F(ShaderCompilerTest, SamplesCubeFacesAndDepthTextures) {
    Program p = MakeProgram(kPositionVertex, R"(
TextureCube TextureEnvironment : register(t0);
Texture2D TextureFrameDepth : register(t1);
SamplerState Sampler : register(s0);
float4 PS(float4 pos : SV_POSITION) : SV_Target {
    float4 face = TextureEnvironment.Sample(Sampler, float3(0, 0, -1));
    float depth = TextureFrameDepth.Sample(Sampler, float2(0.5, 0.5)).r;
    return float4(face.r, face.g, depth, 1);
}
)",
                            kPositionLayout);
    // Faces in the order +X, -X, +Y, -Y, +Z, -Z; only -Z is green.
    std::vector<uint32_t> red(4 * 4, 0xFF0000FFu), green(4 * 4, 0xFF00FF00u);
    SubresourceData faces[6];
    for (int f = 0; f < 6; ++f) {
        // Face 5 is -Z, the one the direction (0, 0, -1) selects. The pitch is 4 texels of 4 bytes
        // = 16. The entries only point into the two vectors, which must live until CreateTexture2D
        // returns.
        faces[f] = {f == 5 ? green.data() : red.data(), 16, 0};
    }
    Texture2DDesc cubeDesc;
    cubeDesc.width = cubeDesc.height = 4;
    // Six array slices together with the TextureCube flag make this a cube and not a plain array.
    cubeDesc.arraySize = 6;
    cubeDesc.format = Format::R8G8B8A8Unorm;
    cubeDesc.usage = Usage::Immutable;
    cubeDesc.bindFlags = Bind::ShaderResource;
    cubeDesc.miscFlags = Misc::TextureCube;
    Texture2D* cube = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&cubeDesc, faces, &cube));
    ShaderResourceView* cubeView = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateShaderResourceView(cube, nullptr, &cubeView));
    DepthTarget depth = MakeDepthTarget(4, 4);
    // Gives the whole depth texture one value, 0.5, which the shader reads back through r.
    context->ClearDepthStencilView(depth.view, ClearFlag::Depth, 0.5f, 0);
    Bind(p);
    // The array order is the slot order: the cube goes to t0 and the depth texture to t1.
    ShaderResourceView* views[2] = {cubeView, depth.shaderView};
    context->PSSetShaderResources(0, 2, views);
    // The sampled face and the depth texture are each uniform, so the result does not hang on the
    // filter. SetUp bound the target with a null depth view, so the depth texture is read here
    // without being an output.
    DrawFullScreen();
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    EXPECT_EQ(0, Texel(pixels, 16, 8, 8)[0]);
    // The other five faces are red, so green without red proves that the right face was chosen.
    EXPECT_EQ(255, Texel(pixels, 16, 8, 8)[1]);
    EXPECT_NEAR(128, Texel(pixels, 16, 8, 8)[2], 1);
    depth.Release();
    cubeView->Release();
    cube->Release();
    p.Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra

namespace Tovra {
namespace Gpu {
namespace Testing {

TEST_F(ShaderCompilerTest, RegisterClassesAreSeparateSlotSpaces) {
    // The texture takes register t0, the sampler s0 and the constant block b0 (implicitly):
    // each must land in slot 0 of its own kind.
    Program p = MakeProgram(kPositionVertex, R"(
Texture2D TextureDiffuse : register(t0);
SamplerState SamplerDiffuse : register(s0);
cbuffer SHADER_EXTERN { float4 Tint; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return TextureDiffuse.Sample(SamplerDiffuse, float2(0.5, 0.5)) * Tint; }
)",
                            kPositionLayout);
    const uint32_t white = 0xFFFFFFFFu;
    Texture2DDesc desc;
    desc.width = desc.height = 1;
    desc.format = Format::R8G8B8A8Unorm;
    desc.usage = Usage::Immutable;
    desc.bindFlags = Bind::ShaderResource;
    // One texel of 4 bytes makes the row pitch 4. The data points at the local variable white.
    SubresourceData data{&white, 4, 0};
    Texture2D* texture = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&desc, &data, &texture));
    ShaderResourceView* view = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateShaderResourceView(texture, nullptr, &view));
    const float tint[4] = {0, 1, 0, 1};
    Buffer* constants = MakeConstantBuffer(16, tint);
    Bind(p);
    // Slot 0 is used twice, for a view here and for a buffer below; neither binding may displace
    // the other.
    context->PSSetShaderResources(0, 1, &view);
    context->PSSetConstantBuffers(0, 1, &constants);
    DrawFullScreen();
    std::vector<uint8_t> pixels = ReadBack(target.texture);
    // White times the tint is the tint itself. Red at 0 shows that the constants arrived, and
    // green at 255 that the texture did too, since either one read as zero would leave black.
    EXPECT_EQ(0, Texel(pixels, 16, 8, 8)[0]);
    EXPECT_EQ(255, Texel(pixels, 16, 8, 8)[1]);
    constants->Release();
    view->Release();
    texture->Release();
    p.Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
