// The one-value and array providers of named constants: both stages receive them, and the array
// form keeps the copy it took at construction.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLinkValue.h"
#include "render/ShaderProgram.h"

namespace ShaderComponentLinkValueTest {

using Tovra::Math3D::Color;
using Tovra::Math3D::Vector4;
using Tovra::Renderer::ShaderComponentLinkValue;

// Both stages declare the same three constants, so a test can expect equal contents in each. Using
// Table[29] involves the last entry of the array, and the factor of zero keeps the position
// unchanged.
const char* kValueLinkVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float4 Tint; float4 Scale; float4 Table[30]; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) + (Tint + Scale + Table[29]) * 0; }
)";

// The index depends on the pixel position and runs from 0 to 29, so the whole table can be
// reached.
const char* kValueLinkPixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 Scale; float4 Table[30]; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint + Scale + Table[(int)pos.x % 30]; }
)";

class ShaderComponentLinkValueTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        WriteShader("ValueLinks", kValueLinkVertex, kValueLinkPixel);
        handle = std::make_unique<Tovra::Resource::ResourceShaderProgram>();
        handle->Load(Tovra::BasicType::InternString("ValueLinks"),
                     Tovra::BasicType::InternString("ValueLinks"));
        program = handle->GetProgram();
        ASSERT_NE(nullptr, program);
        // Both constant images start from zero, which the last test relies on when it expects
        // Scale to read 0.
        program->GetImpl()->GetVertexObject()->ClearConstants();
        program->GetImpl()->GetPixelObject()->ClearConstants();
    }
    void TearDown() override {
        handle.reset();
        GpuShaderTest::TearDown();
    }
    // Entry index of the named constant in one stage's constant image.
    Vector4 Read(bool vertex, const char* name, int index = 0) const {
        // The cast gives both branches the common base type, so one read path serves either stage.
        Tovra::Renderer::ShaderImpl* stage =
            vertex ? static_cast<Tovra::Renderer::ShaderImpl*>(program->GetImpl()->GetVertexObject())
                   : program->GetImpl()->GetPixelObject();
        const Tovra::Renderer::ShaderUniformArray& u = stage->uniforms;
        // The -7 stays in place when the stage has no constant of that name, so a missing constant
        // fails the comparison instead of passing as a zero.
        float f[4] = {-7, -7, -7, -7};
        const int at = u.IndexOf(Tovra::BasicType::InternString(name));
        if (at >= 0)
            std::memcpy(f, u.cpuCopy.data() + u[at].offset + 16 * index, 16);
        return Vector4(f[0], f[1], f[2], f[3]);
    }
    std::unique_ptr<Tovra::Resource::ResourceShaderProgram> handle;
    Tovra::Renderer::ShaderProgram* program = nullptr;
};

// A Color and a Vector4 are both sent as four floats: the colour's first and fourth components
// arrive as x and w. The links are applied directly, without a set, so nothing is cleared in
// between.
TEST_F(ShaderComponentLinkValueTest, OneColourAndOneVectorReachBothStages) {
    ShaderComponentLinkValue<Color> tint("Tint", Color(0.1f, 0.2f, 0.3f, 0.4f));
    ShaderComponentLinkValue<Vector4> scale("Scale", Vector4(5, 6, 7, 8));
    EXPECT_EQ(1, tint.count);
    tint.ApplyShaderConstants(*program);
    scale.ApplyShaderConstants(*program);
    for (bool vertex : {true, false}) {
        const Vector4 t = Read(vertex, "Tint");
        EXPECT_FLOAT_EQ(0.1f, t.x) << vertex;
        EXPECT_FLOAT_EQ(0.4f, t.w) << vertex;
        const Vector4 s = Read(vertex, "Scale");
        EXPECT_FLOAT_EQ(5.0f, s.x) << vertex;
        EXPECT_FLOAT_EQ(8.0f, s.w) << vertex;
    }
}

TEST_F(ShaderComponentLinkValueTest, TheArrayFormSendsThirtyValuesFromItsOwnCopy) {
    Vector4 source[30];
    for (int i = 0; i < 30; ++i)
        source[i] = Vector4(float(i), float(i) * 2, 0, 1);
    ShaderComponentLinkValue<Vector4> table("Table", source, 30);
    EXPECT_EQ(30, table.count);
    // Overwriting the source before applying exposes a link that merely kept the pointer: it would
    // send -1 everywhere.
    for (Vector4& v : source)
        v = Vector4(-1, -1, -1, -1);  // changed after construction
    table.ApplyShaderConstants(*program);
    // Entries lie 16 bytes apart, so entry 17 starts 272 bytes into the table. Its x is 17, and
    // the y of entry 29 is 29 * 2 = 58, which shows that the last entry arrives too.
    for (bool vertex : {true, false}) {
        EXPECT_FLOAT_EQ(0.0f, Read(vertex, "Table", 0).x) << vertex;
        EXPECT_FLOAT_EQ(17.0f, Read(vertex, "Table", 17).x) << vertex;
        EXPECT_FLOAT_EQ(58.0f, Read(vertex, "Table", 29).y) << vertex;
    }
}

// The link is applied to a default-constructed program that has loaded no shaders; the call has to
// return normally.
TEST_F(ShaderComponentLinkValueTest, AProgramWithoutItsStagesReceivesNothing) {
    Tovra::Renderer::ShaderProgram empty;
    ShaderComponentLinkValue<Vector4> scale("Scale", Vector4(5, 6, 7, 8));
    scale.ApplyShaderConstants(empty);  // nothing to write, nothing to crash on
    // Reads the fixture's own program, not the empty one, to show that the values did not end up
    // there instead.
    EXPECT_FLOAT_EQ(0.0f, Read(false, "Scale").x);
}

}  // namespace ShaderComponentLinkValueTest
