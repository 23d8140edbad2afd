// Constant blocks whose last registers no stage reads: a driver may drop them, and
// a draw sends only the registers it keeps, the changed ones alone where only
// some changed, with the picture every register written draws. How many it keeps
// is asked of GL itself.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>

#include "GpuFixture.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

namespace {

// Reads register 0 of its block and passes it on; registers 1..6 are never read.
const char* kLiveVertex = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 VertexTail[6]; };
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Tint : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT o;
    o.Pos = float4(input.Position, 1.0);
    o.Tint = Tint;
    return o;
}
)";

// Reads registers 0 and 2: register 1 is unread but inside the live length, 3..7 are past it.
const char* kLivePixel = R"(
cbuffer SHADER_EXTERN { float4 First; float4 Skipped; float4 Third; float4 PixelTail[5]; };
float4 PS(float4 pos : SV_POSITION, float4 tint : COLOR0) : SV_Target {
    return float4(First.x, Third.y, tint.z, 1.0);
}
)";

constexpr uint32_t kVertexRegisters = 7;
constexpr uint32_t kVertexRead = 1;  // Tint
constexpr uint32_t kPixelRegisters = 8;
constexpr uint32_t kPixelRead = 3;  // First .. Third

// The length GL gives the stage's one constant array: its registers up to the last one read at
// least, or all of them on a driver that keeps an array's unread tail.
uint32_t DriverArrayLength(GLuint program) {
    GLint uniforms = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniforms);
    EXPECT_EQ(1, uniforms) << "one constant array per stage";
    const GLenum properties[2] = {GL_TYPE, GL_ARRAY_SIZE};
    GLint values[2] = {};
    if (uniforms > 0) {
        glGetProgramResourceiv(program, GL_UNIFORM, 0, 2, properties, 2, nullptr, values);
    }
    EXPECT_EQ(GL_FLOAT_VEC4, values[0]);
    return uint32_t(std::max(values[1], 0));
}

// Of the registers begin..end written, those a draw sends: the ones below the live length.
uint64_t LiveInRange(uint32_t begin, uint32_t end, uint32_t live) {
    return std::min(end, live) - std::min(begin, live);
}

}  // namespace

class ConstantLiveLengthTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        target = MakeTarget(8, 8);
        context->OMSetRenderTargets(1, &target.view, nullptr);
        SetViewport(0, 0, 8, 8);
        const std::vector<InputElementDesc> elements = {{"POSITION", 0, Format::R32G32B32Float, 0, 0}};
        program = MakeProgram(kLiveVertex, kLivePixel, elements);
        const float vertexInitial[kVertexRegisters * 4] = {0, 0, 0.6f, 0};
        const float pixelInitial[kPixelRegisters * 4] = {0.2f, 0,    0,    0,     // First
                                                         0.9f, 0.9f, 0.9f, 0.9f,  // Skipped
                                                         0,    0.4f, 0,    0};    // Third
        vertexConstants = MakeConstantBuffer(kVertexRegisters * 16, vertexInitial);
        pixelConstants = MakeConstantBuffer(kPixelRegisters * 16, pixelInitial);
    }
    void TearDown() override {
        SafeRelease(vertexConstants);
        SafeRelease(pixelConstants);
        program.Release();
        target.Release();
        GpuTest::TearDown();
    }
    // Draws the quad; returns the registers the draw sent, the centre texel in texel.
    uint64_t Draw(uint8_t texel[4]) {
        Bind(program);
        context->VSSetConstantBuffers(0, 1, &vertexConstants);
        context->PSSetConstantBuffers(0, 1, &pixelConstants);
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        const uint64_t before = context->ConstantRegistersSent();
        DrawTriangles(FullViewportQuad());
        const uint64_t sent = context->ConstantRegistersSent() - before;
        const std::vector<uint8_t> image = ReadBack(target.texture);
        std::memcpy(texel, Texel(image, 8, 4, 4), 4);
        return sent;
    }
    Target target;
    Program program;
    Buffer* vertexConstants = nullptr;
    Buffer* pixelConstants = nullptr;
};

TEST_F(ConstantLiveLengthTest, DrawsSendOnlyTheLiveRegistersAndOfThemOnlyTheChangedOnes) {
    ASSERT_NE(nullptr, program.vs);
    ASSERT_NE(nullptr, program.ps);
    ASSERT_NE(nullptr, vertexConstants);
    ASSERT_NE(nullptr, pixelConstants);
    const uint32_t vertexLive = std::min(kVertexRegisters, DriverArrayLength(program.vs->GlProgram()));
    const uint32_t pixelLive = std::min(kPixelRegisters, DriverArrayLength(program.ps->GlProgram()));
    ASSERT_GE(vertexLive, kVertexRead);
    ASSERT_GE(pixelLive, kPixelRead);

    struct Write {
        bool pixel;  // else the vertex stage's block
        uint32_t reg;
        float value;
    };
    struct Step {
        const char* what;
        bool everything;  // else the registers written, from the lowest to the highest of each block
        std::vector<Write> writes;
        uint8_t red, green, blue;
    };
    const Step steps[] = {
        {"first draw: each stage's live registers, not the declared ones", true, {}, 51, 102, 153},
        {"no write sends nothing", false, {}, 51, 102, 153},
        {"one live pixel register", false, {{true, 2, 0.8f}}, 51, 204, 153},
        {"one live vertex register", false, {{false, 0, 0.2f}}, 51, 204, 51},
        {"a register the stage does not read, sent only inside the live length",
         false,
         {{true, 6, 1.0f}},
         51,
         204,
         51},
        {"the unread register inside the live length", false, {{true, 1, 0.0f}}, 51, 204, 51},
        {"a range reaching past the live length stops at it",
         false,
         {{true, 2, 0.6f}, {true, 7, 1.0f}},
         51,
         153,
         51},
        {"two live registers apart send the range between them",
         false,
         {{true, 0, 1.0f}, {true, 2, 0.2f}},
         255,
         51,
         51},
        {"both ends of the vertex block written: its live registers only",
         false,
         {{false, 6, 0.0f}, {false, 0, 1.0f}},
         255,
         51,
         255},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const Write& write : step.writes) {
            const float values[4] = {write.value, write.value, write.value, write.value};
            ASSERT_TRUE(context->UpdateBuffer(write.pixel ? pixelConstants : vertexConstants, write.reg * 16,
                                              16, values));
        }
        uint64_t sent = 0;
        for (const bool pixel : {false, true}) {
            const uint32_t live = pixel ? pixelLive : vertexLive;
            uint32_t begin = step.everything ? 0 : UINT32_MAX;
            uint32_t end = step.everything ? (pixel ? kPixelRegisters : kVertexRegisters) : 0;
            for (const Write& write : step.writes) {
                if (write.pixel == pixel) {
                    begin = std::min(begin, write.reg);
                    end = std::max(end, write.reg + 1);
                }
            }
            sent += end > begin ? LiveInRange(begin, end, live) : 0;
        }
        uint8_t texel[4] = {};
        EXPECT_EQ(sent, Draw(texel)) << "live registers: vertex " << vertexLive << ", pixel " << pixelLive;
        EXPECT_NEAR(step.red, texel[0], 1);
        EXPECT_NEAR(step.green, texel[1], 1);
        EXPECT_NEAR(step.blue, texel[2], 1);
    }
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
