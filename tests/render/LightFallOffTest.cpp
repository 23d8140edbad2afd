/*
 * Measures how a point light fades with distance, for three fall-off curves and for both shader
 * sets. A small pixel shader calls the engine's SceneLight and turns each target column into a
 * distance, so one draw gives a whole curve. The test sets the light's constants, draws and reads
 * back once per curve, and compares the sampled brightnesses only after all three are stored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

namespace {

const char* kFallOffQuadVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0); }
)";

// The engine's lighting of a white surface facing one point light at the
// origin: column c of the target lies (c * 0.5) world units from the light
// (and a hair more, so that column 0 still has a direction to the light).
const char* kFallOffPixel = R"(
#include "SceneExtern.hls"
#include "SceneLighting.hls"
float4 PS(float4 pos : SV_POSITION) : SV_Target
{
    float3 worldPos = float3((pos.x - 0.5) * 0.5 + 0.01, 0.0, 0.0);
    return float4(SceneLight(worldPos, float3(-1.0, 0.0, 0.0), float3(1.0, 1.0, 1.0), 0.0, 1.0), 1.0);
}
)";

// The parameter is the shader folder whose lighting sources are tested.
class LightFallOffTest : public ShaderTest::GpuShaderTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(LightFallOffTest, EveryCurveFallsSmoothlyToZeroAtTheRangeInItsOwnProfile) {
    // Copied beside the generated shader so that its includes resolve to the set under test;
    // overwriting keeps another set's copy from being used.
    for (const char* include : {"SceneExtern.hls", "SceneLighting.hls"})
        std::filesystem::copy_file(std::string(GetParam()) + "/" + include, folder + "/" + include,
                                   std::filesystem::copy_options::overwrite_existing);
    WriteShader("FallOff", kFallOffQuadVertex, kFallOffPixel);
    Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("FallOff"), InternString("FallOff")));
    ShaderProgram* program = handle.GetProgram();
    VertexBuffer quad;
    quad.SetProgram(program);
    quad.GetImpl()->Allocate(3);
    // One oversized triangle fills the target: its long edge passes through the corner 1,1.
    const float corners[3][3] = {{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}};  // clockwise: not culled
    for (int v = 0; v < 3; ++v)
        std::memcpy(quad.GetImpl()->AttributeAddress(v, InternString("Position")), corners[v],
                    sizeof corners[v]);

    // Brightness (0..255) at distances 0, 5 and 9.5 and beyond the range, by fall-off code.
    struct Profile {
        int at0, at5, at9_5, beyond;
    };
    Profile profiles[3] = {};
    const char* names[3] = {"quadratic", "exponential", "linear"};
    MakeTarget(32);
    for (int falloff = 0; falloff < 3; ++falloff) {
        const float black[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(targetView, black);
        Math3D::Vector4 factor[17] = {};
        factor[0] = Math3D::Vector4(0, 0, 0, 2);  // a point light at the origin
        Math3D::Vector4 colour[16] = {};
        // The w component carries the fall-off code, 0 to 2 in the order of names.
        colour[0] = Math3D::Vector4(1, 1, 1, float(falloff));
        Math3D::Vector4 spot[16] = {};
        spot[0] = Math3D::Vector4(0, 0, 0, 10);  // the range
        // Start both stages from cleared constants, so that nothing of the previous curve remains.
        program->GetImpl()->GetVertexObject()->ClearConstants();
        program->GetImpl()->GetPixelObject()->ClearConstants();
        program->SetVector4Array(InternString("LightFactor"), factor, 17);
        program->SetVector4Array(InternString("LightColor"), colour, 16);
        program->SetVector4Array(InternString("LightFactorSpotFactor"), spot, 16);
        ASSERT_TRUE(program->GetImpl()->Bind());
        program->GetImpl()->CommitConstants();
        quad.GetImpl()->Draw(3, PrimitiveTriangleList);
        const std::vector<uint8_t> image = ReadBack();
        // Column 10 lies at 10 * 0.5 + 0.01 = 5.01 units, column 19 at 9.51, and column 24 at
        // 12.01, past the range of 10. The row does not matter, as the shader uses only x.
        profiles[falloff] = {Pixel(image, 0, 4)[0], Pixel(image, 10, 4)[0], Pixel(image, 19, 4)[0],
                             Pixel(image, 24, 4)[0]};
    }
    for (int falloff = 0; falloff < 3; ++falloff) {
        const Profile& p = profiles[falloff];
        SCOPED_TRACE(std::string(GetParam()) + " " + names[falloff]);
        // Not 255, because column 0 is already 0.01 units from the light.
        EXPECT_GE(p.at0, 250) << "full strength at the light";
        EXPECT_LT(p.at5, p.at0);
        EXPECT_GT(p.at5, p.at9_5) << "no flat stretch before a cut";
        EXPECT_GT(p.at5, 10);
        // The linear curve sets this limit: 1 - 9.51 / 10 is 0.049, or about 12 of 255.
        EXPECT_LE(p.at9_5, 15) << "about zero near the range: no hard edge";
        EXPECT_EQ(p.beyond, 0);
    }
    // Halfway: linear 1/2, quadratic 1/4, the exponential curve lowest.
    const Profile& quadratic = profiles[0];
    const Profile& exponential = profiles[1];
    const Profile& linear = profiles[2];
    // At 5.01 units linear gives 0.499 * 255, about 127, and quadratic 0.499 squared, about 63.5;
    // the tolerance of 4 takes in the offset and rounding.
    EXPECT_NEAR(linear.at5, 128, 4);
    EXPECT_NEAR(quadratic.at5, 64, 4);
    EXPECT_LT(exponential.at5, quadratic.at5 - 10);
    // Tells the two apart near the end too: about 12 against less than 1.
    EXPECT_GT(linear.at9_5, quadratic.at9_5);
}

// The paths are relative, so the tests must run from the folder that holds enginedata.
INSTANTIATE_TEST_SUITE_P(BothShaderSets, LightFallOffTest,
                         ::testing::Values("enginedata/hls11", "enginedata/hls11pbr"));

}  // namespace
