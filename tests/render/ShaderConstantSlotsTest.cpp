// A provider's constants found once per program: the places follow whichever program draws and a
// stage rebuilt with its constants in another order, and a program without both stages takes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "Resource/ResourceShaderHandles.h"
#include "ShaderTestSupport.h"
#include "foundation/Matrix.h"
#include "render/Shader.h"
#include "render/ShaderConstantSlots.h"
#include "render/ShaderProgram.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Renderer::ShaderConstantSlots;
using Tovra::Renderer::ShaderProgram;

// Gain is the stage's sole constant and lies at offset 0; Tint is missing here, so a write to it
// can reach the pixel stage alone.
const char* kVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float4 Gain; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) * Gain; }
)";
const char* kTintFirst = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 Gain; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint * Gain; }
)";
const char* kTintSecond = R"(
cbuffer SHADER_EXTERN { float4 Gain; float4 Tint; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint * Gain; }
)";

class ShaderConstantSlotsTest : public ShaderTest::GpuShaderTest {};

// Reads one float at a byte offset of the stage's constant image, bypassing any lookup by name, so
// the check is independent of the places that the slots resolved.
float FloatAt(const Tovra::Renderer::ShaderImpl& stage, size_t offset) {
    float value = 0;
    std::memcpy(&value, stage.uniforms.cpuCopy.data() + offset, sizeof value);
    return value;
}

TEST_F(ShaderConstantSlotsTest, PlacesFollowTheDrawingProgramAndARebuiltStage) {
    WriteShader("SlotsA", kVertex, kTintFirst);
    WriteShader("SlotsB", kVertex, kTintSecond);
    Tovra::Resource::ResourceShaderProgram a, b;
    ASSERT_TRUE(a.Load(InternString("SlotsA"), InternString("SlotsA")));
    ASSERT_TRUE(b.Load(InternString("SlotsB"), InternString("SlotsB")));
    ShaderProgram* programA = a.GetProgram();
    ShaderProgram* programB = b.GetProgram();

    struct Step {
        ShaderProgram* program;
        const char* rebuildPixel;  // the pixel stage's new text, or null
        size_t tintOffset;         // in the pixel stage
        size_t gainOffset;
    };
    // The first three steps alternate between programs with opposite layouts; the last two rebuild
    // A's pixel stage with the constants swapped and then swapped back.
    const Step steps[] = {
        {programA, nullptr, 0, 16},     {programB, nullptr, 16, 0},    {programA, nullptr, 0, 16},
        {programA, kTintSecond, 16, 0}, {programA, kTintFirst, 0, 16},
    };
    // The position in this array is the index that Write takes: 0 for Tint, 1 for Gain, 2 for a
    // name neither stage has.
    const InternString names[] = {InternString("Tint"), InternString("Gain"), InternString("Missing")};
    ShaderConstantSlots slots;
    float value = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(&step - steps);
        if (step.rebuildPixel) {
            WriteShader("SlotsA", kVertex, step.rebuildPixel);
            step.program->GetImpl()->GetPixel()->ReleaseDeviceObjects();
            ASSERT_TRUE(step.program->GetImpl()->GetPixel()->RestoreDeviceObjects());
        }
        // Resolve is called again before each step's writes, on the same slots object. It succeeds
        // even though one name is found nowhere; that shows up later, as a false from Write for
        // index 2.
        ASSERT_TRUE(slots.Resolve(*step.program, names, 3));
        const float tint[4] = {value, value + 1, value + 2, value + 3};
        const float gain[4] = {-value, 0, 0, 0};
        EXPECT_TRUE(slots.Write(0, tint, 16));
        EXPECT_TRUE(slots.Write(1, gain, 16));
        EXPECT_FALSE(slots.Write(2, gain, 16));
        const Tovra::Renderer::ShaderImpl& ps = *step.program->GetImpl()->GetPixelObject();
        const Tovra::Renderer::ShaderImpl& vs = *step.program->GetImpl()->GetVertexObject();
        // In the second step value is 11 and Tint starts at 16, so the float at byte 28 must be
        // 14, and Gain's -11 must be at byte 0 in both stages.
        EXPECT_FLOAT_EQ(value + 3, FloatAt(ps, step.tintOffset + 12));
        EXPECT_FLOAT_EQ(-value, FloatAt(ps, step.gainOffset));
        EXPECT_FLOAT_EQ(-value, FloatAt(vs, 0));
        // A new value for each step keeps numbers left by an earlier step from passing the checks.
        value += 10;
    }
}

TEST_F(ShaderConstantSlotsTest, AProgramWithoutBothStagesTakesNothing) {
    ShaderProgram empty;
    // Covers two ways of having no stages: one program without any implementation object, the
    // other just default-constructed. After a failed Resolve, both Write and WriteMatrix must
    // report false.
    empty.impl.reset();
    ShaderProgram unbuilt;
    const InternString names[] = {InternString("Tint")};
    for (ShaderProgram* program : {&empty, &unbuilt}) {
        ShaderConstantSlots slots;
        EXPECT_FALSE(slots.Resolve(*program, names, 1));
        const float tint[4] = {1, 2, 3, 4};
        EXPECT_FALSE(slots.Write(0, tint, 16));
        EXPECT_FALSE(slots.WriteMatrix(0, Tovra::Math3D::Matrix()));
    }
}

}  // namespace
