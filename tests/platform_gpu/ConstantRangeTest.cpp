// A constant buffer written in part: the registers written reach the draw, the
// others keep their values, for the shader that saw the previous contents and
// for one that never saw the buffer.
#include <cstring>

#include "GpuFixture.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

namespace {

// Checks that writing part of a 48-byte constant buffer reaches the next draw without losing the
// registers left alone. The fixture builds the same shader pair twice, so that one buffer feeds
// two programs that last saw it at different moments. DrawWith binds a program and the buffer,
// draws and hands back one texel whose channels show the three registers. The buffer lives through
// the whole step list, so every step builds on the writes before it.
const char* kRangeVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) { VS_OUTPUT o; o.Pos = float4(input.Position, 1.0); return o; }
)";

// One channel from each of three registers.
const char* kRangePixel = R"(
cbuffer SHADER_EXTERN { float4 First; float4 Second; float4 Third; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(First.x, Second.y, Third.z, 1.0); }
)";

}  // namespace

class ConstantRangeTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        target = MakeTarget(8, 8);
        context->OMSetRenderTargets(1, &target.view, nullptr);
        SetViewport(0, 0, 8, 8);
        const std::vector<InputElementDesc> elements = {{"POSITION", 0, Format::R32G32B32Float, 0, 0}};
        programs[0] = MakeProgram(kRangeVertex, kRangePixel, elements);
        programs[1] = MakeProgram(kRangeVertex, kRangePixel, elements);
        // Only the component that the shader reads from each register is set: 0.2, 0.4 and 0.6
        // times 255 give 51, 102 and 153.
        const float initial[12] = {0.2f, 0, 0, 0, 0, 0.4f, 0, 0, 0, 0, 0.6f, 0};
        constants = MakeConstantBuffer(48, initial);
    }
    void TearDown() override {
        SafeRelease(constants);
        programs[0].Release();
        programs[1].Release();
        target.Release();
        GpuTest::TearDown();
    }
    // The read-back is kept in a member because the returned pointer leads into it; the next call
    // replaces it.
    const uint8_t* DrawWith(int program) {
        Bind(programs[program]);
        context->PSSetConstantBuffers(0, 1, &constants);
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        DrawTriangles(FullViewportQuad());
        image = ReadBack(target.texture);
        return Texel(image, 8, 4, 4);
    }
    Target target;
    Program programs[2];
    Buffer* constants = nullptr;
    std::vector<uint8_t> image;
};

TEST_F(ConstantRangeTest, WrittenRegistersReachTheDrawAndTheOthersKeepTheirs) {
    ASSERT_NE(nullptr, programs[0].ps);
    ASSERT_NE(nullptr, programs[1].ps);
    ASSERT_NE(nullptr, constants);
    // The partial path is the one under test: the driver keeps the registers in a row (known
    // once the stage is compiled, which the first draw would do).
    ASSERT_NE(0u, programs[0].ps->GlProgram());
    ASSERT_FALSE(programs[0].ps->ConstantSlots().empty());
    EXPECT_TRUE(programs[0].ps->ConstantSlots()[0].contiguous);

    struct Step {
        const char* what;
        int reg;  // -1: no write
        float value;
        int program;
        uint8_t red, green, blue;
    };
    // Program 1 last drew at the third step, when Third.z was 0.6. At the fifth it must pick up
    // 0.2 there as well as the new First.x, hence 255, 255, 51.
    const Step steps[] = {
        {"first draw sends everything", -1, 0, 0, 51, 102, 153},
        {"the middle register", 1, 1.0f, 0, 51, 255, 153},
        {"a program that never saw the buffer gets all of it", -1, 0, 1, 51, 255, 153},
        {"the last register", 2, 0.2f, 0, 51, 255, 51},
        {"two writes, drawn by the program whose copy predates the last draw", 0, 1.0f, 1, 255, 255, 51},
        {"no write", -1, 0, 0, 255, 255, 51},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.reg >= 0) {
            // All four components get the value, so it does not matter which one the shader reads
            // from that register.
            float values[4] = {step.value, step.value, step.value, step.value};
            ASSERT_TRUE(context->UpdateBuffer(constants, uint32_t(step.reg) * 16, 16, values));
            if (step.reg == 0) {
                // A second write before any draw widens the range the next draw sends.
                values[0] = values[1] = values[2] = values[3] = 0.2f;
                ASSERT_TRUE(context->UpdateBuffer(constants, 32, 16, values));
            }
        }
        const uint8_t* texel = DrawWith(step.program);
        EXPECT_NEAR(step.red, texel[0], 1);
        EXPECT_NEAR(step.green, texel[1], 1);
        EXPECT_NEAR(step.blue, texel[2], 1);
    }
}

TEST_F(ConstantRangeTest, UpdateBufferRefusesRangesOutsideTheBufferAndImmutableBuffers) {
    ASSERT_NE(nullptr, constants);
    const uint64_t version = constants->Version();
    const float values[4] = {1, 1, 1, 1};
    struct Case {
        uint32_t offset, size;
        bool accepted;
    };
    // In order: 48 + 16 and 40 + 16 run past 48; 16 + 0xFFFFFFF8 wraps to 8 in 32 bits and must
    // not pass for a short range; an empty range is accepted at the end, 48, but not beyond it; 32
    // + 16 fits exactly.
    const Case cases[] = {{48, 16, false}, {40, 16, false}, {16, 0xFFFFFFF8u, false},
                          {64, 0, false},  {48, 0, true},   {32, 16, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.accepted, context->UpdateBuffer(constants, c.offset, c.size, values))
            << c.offset << "+" << c.size;
    }
    float third[4];
    std::memcpy(third, constants->CpuData() + 32, 16);
    EXPECT_FLOAT_EQ(1.0f, third[0]);
    EXPECT_NE(version, constants->Version());
    // The accepted write at 32 must leave the first register as it was created.
    const float first[4] = {0.2f, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(constants->CpuData(), first, 16));

    Buffer* fixed = MakeVertexBuffer({0, 0, 0});
    ASSERT_NE(nullptr, fixed);
    // Offset 0 and size 4 fit in the three floats, so only the kind of buffer can cause the
    // refusal.
    EXPECT_FALSE(context->UpdateBuffer(fixed, 0, 4, values));
    fixed->Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
