/*
 * Checks that a DeviceScreen hands its size and orientation to a shader program and answers to its
 * class names. The fixture writes and loads a program whose two stages both declare the screen
 * constants. ApplyShaderConstants then fills them, and the test reads them back from each stage's
 * CPU copy, so no draw is needed. The shader has to be written before the handle loads it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "render/DeviceScreen.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

namespace {

// The screen values are multiplied by zero, so the shader refers to them without moving the
// vertex.
const char* kVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float ScreenWidth; float ScreenHeight; float ViewOrientation; float Pad; float4x4 Orientation; };
float4 VS(VS_INPUT input) : SV_POSITION {
    return mul(float4(input.Position, 1.0), Orientation) + float4(ScreenWidth, ScreenHeight, ViewOrientation, Pad) * 0;
}
)";

const char* kPixel = R"(
cbuffer SHADER_EXTERN { float ScreenWidth; float ScreenHeight; float ViewOrientation; float Pad; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(ScreenWidth, ScreenHeight, ViewOrientation, Pad); }
)";

class DeviceScreenTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        WriteShader("Screen", kVertex, kPixel);
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        handle->Load(InternString("Screen"), InternString("Screen"));
        program = handle->GetProgram();
        ASSERT_NE(nullptr, program);
    }
    void TearDown() override {
        // Drop the program before the base fixture tears down what it was loaded with; the raw
        // pointer in program is not used after this.
        handle.reset();
        GpuShaderTest::TearDown();
    }
    // Copies four bytes at the uniform's offset, so a matrix yields just its first element. An
    // unknown name gives -1, which no expectation here accepts.
    static float Read(const ShaderUniformArray& u, const char* name) {
        float f = -1;
        const int index = u.IndexOf(InternString(name));
        if (index >= 0)
            std::memcpy(&f, u.cpuCopy.data() + u[index].offset, 4);
        return f;
    }
    float Vertex(const char* name) const {
        return Read(program->GetImpl()->GetVertexObject()->uniforms, name);
    }
    float Pixel(const char* name) const { return Read(program->GetImpl()->GetPixelObject()->uniforms, name); }

    std::unique_ptr<Resource::ResourceShaderProgram> handle;
    ShaderProgram* program = nullptr;
};

TEST_F(DeviceScreenTest, WritesItsSizeToBothStagesAndSwapsItWhenQuarterTurned) {
    struct Case {
        int orientation;
        float width, height;
    };
    // The sides swap when the bit of value 2 is set: 6 is 4 + 2, so 800 x 600 becomes 600 x 800,
    // while 4 leaves it alone.
    const Case cases[] = {{0, 800, 600}, {1, 800, 600}, {2, 600, 800}, {3, 600, 800},
                          {4, 800, 600}, {6, 600, 800}, {7, 600, 800}};
    for (const Case& c : cases) {
        DeviceScreen screen;
        screen.SetSize(800, 600);
        screen.orientation = c.orientation;
        // The program is shared by the cases, so each call has to overwrite the previous case's
        // constants.
        screen.ApplyShaderConstants(*program);
        EXPECT_EQ(c.width, Vertex("ScreenWidth")) << c.orientation;
        EXPECT_EQ(c.height, Vertex("ScreenHeight")) << c.orientation;
        EXPECT_EQ(c.width, Pixel("ScreenWidth")) << c.orientation;
        EXPECT_EQ(c.height, Pixel("ScreenHeight")) << c.orientation;
        EXPECT_EQ(float(c.orientation), Pixel("ViewOrientation"));
        EXPECT_EQ(c.width, float(screen.GetRenderWidth()));
    }
    // The orientation matrix stays the identity.
    EXPECT_EQ(1.0f, Vertex("Orientation"));
}

TEST(DeviceScreenKindTest, AnswersToItsOwnAndItsBasesClassNames) {
    DeviceScreen screen;
    EXPECT_TRUE(screen.IsKindOf(InternString("DeviceScreen")));
    EXPECT_TRUE(screen.IsKindOf(InternString("ComponentArchivable")));
    EXPECT_TRUE(screen.IsKindOf(InternString("ComponentBase")));
    EXPECT_FALSE(screen.IsKindOf(InternString("RenderDevice")));
    EXPECT_EQ(InternString("DeviceScreen"), screen.GetClassName());
}

}  // namespace
