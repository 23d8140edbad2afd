/*
 * Checks which shader constants PropertyMaterial::Apply writes, and with what values. The fixture
 * generates a pixel shader that declares a chosen set of constants, loads it through a
 * ResourceShaderProgram and reads the results from the pixel stage's CPU copy, so no draw is
 * needed. A test loads a program first, then applies a material and compares by constant name. The
 * cases cover the full set of constants, those that depend on the camera or on fog, and programs
 * that declare only a few of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MaterialGpuFixture.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

using namespace Tovra;
using namespace Tovra::Resource;
using BasicType::InternString;

namespace {

// Uses no constants of its own, so the values under test belong to the pixel stage alone.
const char* kApplyVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    return output;
}
)";

// Every constant a material writes, each read so that the compiler keeps it.
const char* kAllConstants[] = {
    "Opacity",
    "Glossiness",
    "AlphaTest",
    "AmbientColor",
    "AmbientColorRate",
    "MaterialDiffuse",
    "MaterialAmbient",
    "MaterialSpecular",
    "NormalMapDirection",
    "ShadingModel",
    "DiffuseColor",
    "UVInfo",
    "NearDepthPlane",
    "FarDepthPlane",
    "FarClamp",
    "FocusingDistance",
    "DOFEnable",
    "FocalSize",
    "FogFactor",
    "IsPBRMaterial",
    "UseAlbedoTexture",
    "UseAOTexture",
    "UseMetalSmoothnessTexture",
    "Metalliness",
    "Smoothness",
    "AlbedoColor",
    "EnvMapProjection",
    "EnvironmentGamma",
    "TextureUVTransform",
    "TextureGamma",
};

// Builds the shader text from the names. For {"Opacity"} without mip info, the buffer holds
// "float4 Opacity;" and the body adds "sum += Opacity;". Scalars are declared as float4 too, so a
// test can also see what lands in the other three components.
std::string PixelDeclaring(const std::vector<std::string>& names, bool mipInfo) {
    std::string text = "cbuffer SHADER_EXTERN {\n";
    for (const std::string& name : names)
        text += "    float4 " + name + ";\n";
    if (mipInfo)
        text += "    float4 InternalMipMapInfo[11];\n";
    text += "};\nfloat4 PS(float4 pos : SV_POSITION) : SV_Target {\n    float4 sum = 0;\n";
    for (const std::string& name : names)
        text += "    sum += " + name + ";\n";
    // Reading slot 10, the last of the 11, keeps the array at its full length; a lower index could
    // let the compiler shorten it.
    if (mipInfo)
        text += "    sum += InternalMipMapInfo[10];\n";
    text += "    return sum;\n}\n";
    return text;
}

class MaterialApplyTest : public MaterialTest::MaterialGpuTest {
protected:
    void TearDown() override {
        // The handle must go before the base class destroys the contexts and checks that nothing
        // still holds the device.
        handle.reset();
        MaterialTest::MaterialGpuTest::TearDown();
    }
    Renderer::ShaderProgram* Load(const std::vector<std::string>& names, bool mipInfo = false) {
        // Both shader files must be on disk before the handle loads them by the same name. A
        // second call in one test would rewrite them and replace the handle, so a test that needs
        // two programs makes its own second handle.
        WriteShader("Probe", kApplyVertex, PixelDeclaring(names, mipInfo));
        // Made after the context exists: a handle binds to the context current at construction.
        handle = std::make_unique<ResourceShaderProgram>();
        handle->Load(InternString("Probe"), InternString("Probe"));
        return handle->GetProgram();
    }
    // The recorded value of a constant in the pixel stage's image.
    Math3D::Vector4 Value(Renderer::ShaderProgram& program, const char* name, int element = 0) {
        const Renderer::ShaderUniformArray& uniforms = program.GetImpl()->GetPixelObject()->uniforms;
        const int at = uniforms.IndexOf(InternString(name));
        EXPECT_GE(at, 0) << name;
        // A missing constant has already failed the expectation above; returning here avoids
        // indexing with a negative number, and -99 matches no expected value.
        if (at < 0)
            return Math3D::Vector4(-99, -99, -99, -99);
        float v[4];
        // The offset counts bytes, and each array element takes 16 of them (four floats). Element
        // 3 is therefore read 48 bytes after the start of the array.
        std::memcpy(v, uniforms.cpuCopy.data() + uniforms[at].offset + element * 16, sizeof v);
        return Math3D::Vector4(v[0], v[1], v[2], v[3]);
    }
    std::unique_ptr<ResourceShaderProgram> handle;
};

using V = Math3D::Vector4;

}  // namespace

TEST_F(MaterialApplyTest, WritesEveryConstantWithItsValue) {
    Renderer::ShaderProgram* program =
        Load(std::vector<std::string>(std::begin(kAllConstants), std::end(kAllConstants)), true);
    ASSERT_NE(nullptr, program);
    PropertyMaterial material;
    material.opacity.value = 0.5f;
    // These three values share one constant: 1, 2 and 3 are expected as the x, y and z of
    // Glossiness.
    material.glossiness.value = 1.0f;
    material.roughness.value = 2.0f;
    material.shininess.value = 3.0f;
    material.alphaTest.value = 0.25f;
    material.ambientColor.value = Math3D::Color(0.1f, 0.2f, 0.3f, 0.4f);
    material.ambientColorRate.value = 0.75f;
    material.diffuse.value = 0.9f;
    material.normalMapDirection.value = V(1, -1, 1, 0);
    material.shadingModel.value = 1;
    material.diffuseColor.value = Math3D::Color(0.5f, 0.6f, 0.7f, 0.8f);
    // Offset and scale are packed into UVInfo, the offset in x and y, the scale in z and w.
    material.uvOffset.value = Math3D::Vector2(0.1f, 0.2f);
    material.uvScale.value = Math3D::Vector2(2.0f, 3.0f);
    material.isPBRMaterial.value = 1;
    material.useAOTexture.value = 1;
    material.useMetalSmoothnessTexture.value = 1;
    material.smoothness.value = 0.6f;
    material.albedoColor.value = Math3D::Color(0.2f, 0.4f, 0.6f, 1.0f);
    MaterialCamera camera;
    camera.nearDepthPlane = 1.0f;
    camera.farDepthPlane = 500.0f;
    camera.farClamp = 0.5f;
    camera.focusingDistance = 12.0f;
    camera.dofEnable = 1.0f;
    camera.focalSize = 4.0f;
    // The material keeps only a pointer, so the camera must live until Apply has run; Apply then
    // clears the pointer.
    material.camera = &camera;

    material.Apply(*program);
    EXPECT_EQ(nullptr, material.camera) << "the camera is for one draw";

    // A scalar is expected in x with zeros after it. Rows for values not set above show the
    // material's defaults, such as 0.2 for MaterialAmbient and 0.3 for Metalliness.
    const struct {
        const char* name;
        V value;
    } cases[] = {
        {"Opacity", V(0.5f, 0, 0, 0)},
        {"Glossiness", V(1, 2, 3, 0)},
        {"AlphaTest", V(0.25f, 0, 0, 0)},
        {"AmbientColor", V(0.1f, 0.2f, 0.3f, 0.4f)},
        {"AmbientColorRate", V(0.75f, 0, 0, 0)},
        {"MaterialDiffuse", V(0.9f, 0, 0, 0)},
        {"MaterialAmbient", V(0.2f, 0, 0, 0)},
        {"MaterialSpecular", V(0.2f, 0, 0, 0)},
        {"NormalMapDirection", V(1, -1, 1, 0)},
        {"ShadingModel", V(1, 0, 0, 0)},
        {"DiffuseColor", V(0.5f, 0.6f, 0.7f, 0.8f)},
        {"UVInfo", V(0.1f, 0.2f, 2, 3)},
        {"NearDepthPlane", V(1, 0, 0, 0)},
        {"FarDepthPlane", V(500, 0, 0, 0)},
        {"FarClamp", V(0.5f, 0, 0, 0)},
        {"FocusingDistance", V(12, 0, 0, 0)},
        {"DOFEnable", V(1, 0, 0, 0)},
        {"FocalSize", V(4, 0, 0, 0)},
        {"FogFactor", V(0, 0, 100, 0)},
        {"IsPBRMaterial", V(1, 0, 0, 0)},
        {"UseAlbedoTexture", V(1, 0, 0, 0)},
        {"UseAOTexture", V(1, 0, 0, 0)},
        {"UseMetalSmoothnessTexture", V(1, 0, 0, 0)},
        {"Metalliness", V(0.3f, 0, 0, 0)},
        {"Smoothness", V(0.6f, 0, 0, 0)},
        {"AlbedoColor", V(0.2f, 0.4f, 0.6f, 1)},
        {"EnvMapProjection", V(0, 0, 0, 0)},  // no environment texture: not written
        {"EnvironmentGamma", V(1, 0, 0, 0)},
        {"TextureUVTransform", V(0, 0, 1, 1)},
        {"TextureGamma", V(1, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, Value(*program, c.name)) << c.name;
    // No texture was assigned, so all eleven slots must read as zero.
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ(V(0, 0, 0, 0), Value(*program, "InternalMipMapInfo", slot)) << "empty slot " << slot;
}

TEST_F(MaterialApplyTest, DepthOfFieldOnlyWithACameraAndFogFactorOnlyWithoutFog) {
    Renderer::ShaderProgram* program = Load({"FogFactor", "NearDepthPlane", "Opacity"});
    ASSERT_NE(nullptr, program);
    // A value that Apply would not write itself. If it is still there afterwards, the constant was
    // left alone, which a zero could not prove.
    const V marker(7, 7, 7, 7);
    program->SetVector4(InternString("FogFactor"), marker);
    program->SetVector4(InternString("NearDepthPlane"), marker);

    PropertyMaterial material;
    material.fog.value = true;
    material.Apply(*program);
    EXPECT_EQ(marker, Value(*program, "FogFactor")) << "the fog settings provide it";
    EXPECT_EQ(marker, Value(*program, "NearDepthPlane")) << "no camera";
    // Opacity is written in the same call, so the two untouched markers are not the result of an
    // Apply that did nothing.
    EXPECT_EQ(V(1, 0, 0, 0), Value(*program, "Opacity"));

    // Only the fog switch changes between the two calls, so the new FogFactor value must come from
    // it.
    material.fog.value = false;
    material.Apply(*program);
    EXPECT_EQ(V(0, 0, 100, 0), Value(*program, "FogFactor"));
}

TEST_F(MaterialApplyTest, UndeclaredConstantsAreSkippedAndTheAnswerFollowsTheProgram) {
    Renderer::ShaderProgram* small = Load({"Opacity"});
    ASSERT_NE(nullptr, small);
    PropertyMaterial material;
    material.opacity.value = 0.25f;
    material.Apply(*small);  // every other constant is absent
    EXPECT_EQ(V(0.25f, 0, 0, 0), Value(*small, "Opacity"));
    // The count stays at 1: applying a material must not add the constants that the program lacks.
    EXPECT_EQ(1, small->GetImpl()->GetPixelObject()->uniforms.GetCount());

    // A local handle, so that it is destroyed when the test body returns, before TearDown destroys
    // the contexts.
    ResourceShaderProgram otherHandle;
    // AlphaTest comes first here, which moves Opacity from byte 0 of the buffer to byte 16.
    // Reusing the places found for the first program would put the values in the wrong constants.
    WriteShader("Other", kApplyVertex, PixelDeclaring({"AlphaTest", "Opacity"}, false));
    otherHandle.Load(InternString("Other"), InternString("Other"));
    Renderer::ShaderProgram* other = otherHandle.GetProgram();
    ASSERT_NE(nullptr, other);
    material.alphaTest.value = 0.5f;
    material.Apply(*other);
    EXPECT_EQ(V(0.5f, 0, 0, 0), Value(*other, "AlphaTest")) << "a new program is looked up again";
    EXPECT_EQ(V(0.25f, 0, 0, 0), Value(*other, "Opacity"));
}
