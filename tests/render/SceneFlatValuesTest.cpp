// The scene pixel stages take the material, camera, ambient, first-light, fog and shadow-map values flat from
// the vertex stage instead of reading the constants per pixel. The engine's "Default" and "Flat"
// pairs are drawn beside copies whose pixel stage reads the same values from the constants (their
// source without SCENE_FLAT_IN), into a float target: every case's pixels must be equal to the bit,
// with several draws of different values in one frame, so a value missing, stale from the draw
// before or rounded on the way shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Resource::ResourceShaderProgram;

namespace {

constexpr uint32_t kFlatTargetSize = 32;

std::string ReadShaderText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One draw's values, written as a frame's providers would.
struct FlatDrawValues : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& p) override {
        p.SetMatrix(InternString("World"), world);
        p.SetMatrix(InternString("WorldInverse"), Math3D::Matrix());
        p.SetMatrix(InternString("ViewProj"), Math3D::Matrix());
        for (auto& v : vectors)
            p.SetVector4(InternString(v.first.c_str()), v.second);
        for (auto& m : matrices)
            p.SetMatrix(InternString(m.first.c_str()), m.second);
        p.SetVector4Array(InternString("LightFactor"), lights, 17);
        p.SetVector4Array(InternString("LightColor"), colours, 16);
        p.SetVector4Array(InternString("LightFactorSpotFactor"), spots, 16);
        p.SetVector4Array(InternString("LightFactorSpotDirection"), spotDirections, 16);
    }
    Math3D::Matrix world;
    std::vector<std::pair<std::string, Math3D::Vector4>> vectors;
    std::vector<std::pair<std::string, Math3D::Matrix>> matrices;
    Math3D::Vector4 lights[17];
    Math3D::Vector4 colours[16];
    Math3D::Vector4 spots[16];
    Math3D::Vector4 spotDirections[16];
};

struct FlatCase {
    const char* name;
    const char* pixel;  // the engine's pixel stage
    // Per quadrant: the values a draw sets beyond its diffuse colour and lights.
    void (*set)(FlatDrawValues& draw, int quadrant);
};

Math3D::Vector4 FlatQuadrantColour(int q) {
    return Math3D::Vector4(0.2f + 0.2f * float(q), 0.9f - 0.15f * float(q), 0.35f + 0.1f * float(q), 1.0f);
}

void FlatDirectionalLight(FlatDrawValues& d, int q) {
    d.lights[0] = Math3D::Vector4(0.3f - 0.2f * float(q), -0.4f, 1.0f, 1.0f);
    d.colours[0] = Math3D::Vector4(1.0f, 0.9f - 0.1f * float(q), 0.8f, 0.0f);
}

// Quadrants 1 and 2 have no ready map, between draws that have one: the vertex stage's copy for
// draws without a map must not hand its matrix to the next draw that has one.
void FlatShadowReadyByTurns(FlatDrawValues& d, int q) {
    FlatDirectionalLight(d, q);
    Math3D::Matrix shadow;
    shadow.m[0] = 1.5f;
    shadow.m[5] = 1.25f;
    shadow.m[12] = 0.1f * float(q) - 0.2f;
    d.matrices.push_back({"ShadowMapMatrix", shadow});
    d.vectors.push_back({"ShadowMapInfo", Math3D::Vector4(q == 1 || q == 2 ? 0.0f : 1.0f, 50, 6, 0)});
    d.vectors.push_back({"AmbientColor", Math3D::Vector4(0.3f, 0.3f, 0.3f, 1)});
    d.vectors.push_back({"AmbientColorRate", Math3D::Vector4(1, 0, 0, 0)});
}

const FlatCase kFlatCases[] = {
    {"material_values_per_draw", "Default",
     [](FlatDrawValues& d, int q) {
         FlatDirectionalLight(d, q);
         d.vectors.push_back({"MaterialDiffuse", Math3D::Vector4(0.5f + 0.25f * float(q), 0, 0, 0)});
         d.vectors.push_back({"MaterialSpecular", Math3D::Vector4(q % 2 ? 0.7f : 0.0f, 0, 0, 0)});
         d.vectors.push_back({"Glossiness", Math3D::Vector4(0, 0, 4.0f + 8.0f * float(q), 0)});
         d.vectors.push_back({"Opacity", Math3D::Vector4(0.25f * float(q), 0, 0, 0)});
         d.vectors.push_back({"AmbientColor", Math3D::Vector4(0.1f, 0.2f, 0.3f + 0.1f * float(q), 1)});
         d.vectors.push_back({"AmbientColorRate", Math3D::Vector4(0.5f * float(q), 0, 0, 0)});
         d.vectors.push_back({"CameraPos", Math3D::Vector4(0.5f * float(q), 1.0f, -2.0f, 1)});
     }},
    {"fog_modes_per_draw", "Default",
     [](FlatDrawValues& d, int q) {
         FlatDirectionalLight(d, q);
         d.vectors.push_back({"CameraPos", Math3D::Vector4(0, 0.5f, -1.5f, 1)});
         d.vectors.push_back({"FogFactor", Math3D::Vector4(float(q), 0.5f, 2.5f, 0.7f)});
         d.vectors.push_back({"FogColor", Math3D::Vector4(0.6f, 0.3f + 0.1f * float(q), 0.2f, 1)});
     }},
    {"point_spot_and_second_lights", "Default",
     [](FlatDrawValues& d, int q) {
         // Light 0 a point or spot light with its range and fall-off, light 1 from the arrays.
         d.lights[0] = Math3D::Vector4(0.2f * float(q) - 0.3f, 0.1f, -0.8f, q < 2 ? 2.0f : 3.0f);
         d.colours[0] = Math3D::Vector4(0.9f, 0.8f, 0.7f, float(q % 3));
         d.spots[0] = Math3D::Vector4(0.3f, 0.6f, 0, 1.5f + 0.5f * float(q));
         d.spotDirections[0] = Math3D::Vector4(0.1f, -0.1f, 1.0f, 0);
         d.lights[1] = Math3D::Vector4(-0.5f, 0.2f, 1.0f, 1.0f);
         d.colours[1] = Math3D::Vector4(0.2f, 0.3f, 0.5f + 0.1f * float(q), 0);
         d.vectors.push_back({"MaterialSpecular", Math3D::Vector4(0.5f, 0, 0, 0)});
         d.vectors.push_back({"CameraPos", Math3D::Vector4(0, 0, -2.0f, 1)});
     }},
    {"physically_based_material", "Default",
     [](FlatDrawValues& d, int q) {
         FlatDirectionalLight(d, q);
         d.vectors.push_back({"IsPBRMaterial", Math3D::Vector4(q % 2 ? 1.0f : 0.0f, 0, 0, 0)});
         d.vectors.push_back({"AlbedoColor", Math3D::Vector4(0.9f, 0.5f, 0.3f, q < 2 ? 1.0f : 0.0f)});
         d.vectors.push_back({"Metalliness", Math3D::Vector4(0.3f * float(q), 0, 0, 0)});
         d.vectors.push_back({"Smoothness", Math3D::Vector4(0.8f - 0.2f * float(q), 0, 0, 0)});
         d.vectors.push_back({"CameraPos", Math3D::Vector4(0, 0, -2.0f, 1)});
     }},
    {"shadow_map_per_draw", "Default",
     [](FlatDrawValues& d, int q) {
         // Part of each quad falls inside the map, whose empty slot reads depth 0: in shadow there.
         FlatDirectionalLight(d, q);
         Math3D::Matrix shadow;
         shadow.m[0] = 1.5f;
         shadow.m[5] = 1.0f + 0.25f * float(q);
         shadow.m[12] = 0.2f * float(q) - 0.3f;
         d.matrices.push_back({"ShadowMapMatrix", shadow});
         d.vectors.push_back({"ShadowMapInfo", Math3D::Vector4(1, 50, 5.0f + float(q), 0)});
         d.vectors.push_back({"AmbientColor", Math3D::Vector4(0.3f, 0.3f, 0.3f, 1)});
         d.vectors.push_back({"AmbientColorRate", Math3D::Vector4(1, 0, 0, 0)});
     }},
    {"shadow_map_ready_by_turns", "Default", FlatShadowReadyByTurns},
    {"unlit_flat_with_fog_and_opacity", "Flat",
     [](FlatDrawValues& d, int q) {
         d.vectors.push_back({"Opacity", Math3D::Vector4(0.3f * float(q), 0, 0, 0)});
         d.vectors.push_back({"CameraPos", Math3D::Vector4(0, 0, -1.0f - float(q), 1)});
         d.vectors.push_back({"FogFactor", Math3D::Vector4(float(q), 0.5f, 3.0f, 0.4f)});
         d.vectors.push_back({"FogColor", Math3D::Vector4(0.1f, 0.7f, 0.4f, 1)});
     }},
};

class SceneFlatValuesTest : public ShaderTest::GpuShaderTest,
                            public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        // The engine's stages and includes into the scratch folder, and each pixel stage again
        // without the flat values.
        CopyShaderFolder(GetParam());
        for (const char* pixel : {"Default", "Flat"}) {
            std::string text = ReadShaderText(std::string(GetParam()) + "/" + pixel + ".Pixel.hls");
            const size_t define = text.find("#define SCENE_FLAT_IN\n");
            ASSERT_NE(std::string::npos, define) << pixel;
            text.erase(define, std::strlen("#define SCENE_FLAT_IN\n"));
            WriteShader(std::string(pixel) + "Constants", ReadShaderText(folder + "/Default.Vertex.hls"),
                        text);
        }
        MakeTarget(kFlatTargetSize, kFlatTargetSize, Gpu::Format::R32G32B32A32Float);
    }

    // The four quadrants drawn one after another with the case's values, read back as floats.
    std::vector<float> Frame(ShaderProgram& program, const FlatCase& c) {
        const float clear[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(targetView, clear);
        for (int q = 0; q < 4; ++q) {
            FlatDrawValues values;
            values.world.Translation(q % 2 ? 0.5f : -0.5f, q / 2 ? 0.5f : -0.5f, 0.0f);
            values.vectors.push_back({"DiffuseColor", FlatQuadrantColour(q)});
            c.set(values, q);
            const float corners[4][3] = {
                {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
            const float normal[3] = {0.1f, 0.2f, -1.0f};
            ShaderTest::DrawQuadStrip(program, corners, values, normal);
        }
        return ReadBackFloats();
    }
};

TEST_P(SceneFlatValuesTest, FlatValuesDrawTheSameBitsAsTheConstantsDrawnByTurns) {
    for (const FlatCase& c : kFlatCases) {
        SCOPED_TRACE(c.name);
        ResourceShaderProgram flat, constants;
        ASSERT_TRUE(flat.Load(InternString("Default"), InternString(c.pixel)));
        ASSERT_TRUE(constants.Load(InternString("Default"),
                                   InternString((std::string(c.pixel) + "Constants").c_str())));
        // Turns between the two programs, so that a value kept from another program's draw shows too.
        const std::vector<float> fromConstants = Frame(*constants.GetProgram(), c);
        const std::vector<float> fromFlat = Frame(*flat.GetProgram(), c);
        const std::vector<float> fromConstantsAgain = Frame(*constants.GetProgram(), c);
        ASSERT_EQ(size_t(kFlatTargetSize) * kFlatTargetSize * 4, fromFlat.size());
        ASSERT_EQ(fromConstants.size(), fromFlat.size());
        int differing = 0;
        int firstAt = -1;
        for (size_t i = 0; i < fromFlat.size(); ++i)
            if (std::memcmp(&fromFlat[i], &fromConstants[i], 4) != 0 && differing++ == 0)
                firstAt = int(i / 4);
        EXPECT_EQ(0, differing) << "first at x " << firstAt % int(kFlatTargetSize) << " y "
                                << firstAt / int(kFlatTargetSize);
        EXPECT_EQ(0, std::memcmp(fromConstants.data(), fromConstantsAgain.data(), fromFlat.size() * 4));
        // Each quadrant drew something of its own: a centre pixel per quadrant, all different and lit.
        std::vector<std::vector<float>> centres;
        for (int q = 0; q < 4; ++q) {
            const size_t at = (size_t(q / 2 ? 24 : 8) * kFlatTargetSize + (q % 2 ? 24 : 8)) * 4;
            centres.emplace_back(fromFlat.begin() + long(at), fromFlat.begin() + long(at) + 3);
            EXPECT_GT(centres.back()[0] + centres.back()[1] + centres.back()[2], 0.05f) << "quadrant " << q;
        }
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(centres[size_t(a)], centres[size_t(b)]) << "quadrants " << a << " and " << b;
    }
}

// The vertex stage's copy for draws without a ready shadow map hands on no matrix: a draw with a
// ready map between such draws must still come out shadowed where its map covers it, and the
// draws without one exactly as in a frame where no draw has a map.
TEST_P(SceneFlatValuesTest, AReadyShadowMapBetweenDrawsWithoutOneStillShadows) {
    const auto byTurns = std::find_if(std::begin(kFlatCases), std::end(kFlatCases), [](const FlatCase& c) {
        return std::string(c.name) == "shadow_map_ready_by_turns";
    });
    ASSERT_NE(std::end(kFlatCases), byTurns);
    // The same draws with no map ready in any of them.
    FlatCase noneReady = *byTurns;
    noneReady.set = [](FlatDrawValues& d, int q) {
        FlatShadowReadyByTurns(d, q);
        for (auto& v : d.vectors)
            if (v.first == "ShadowMapInfo")
                v.second.x = 0;
    };
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Default"), InternString("Default")));
    const std::vector<float> withoutMaps = Frame(*handle.GetProgram(), noneReady);
    const std::vector<float> readyByTurns = Frame(*handle.GetProgram(), *byTurns);
    ASSERT_EQ(withoutMaps.size(), readyByTurns.size());
    int darker = 0;
    int brighter = 0;
    for (size_t i = 0; i < readyByTurns.size(); i += 4) {
        const float without = withoutMaps[i] + withoutMaps[i + 1] + withoutMaps[i + 2];
        const float with = readyByTurns[i] + readyByTurns[i + 1] + readyByTurns[i + 2];
        darker += with < without ? 1 : 0;
        brighter += with > without ? 1 : 0;
    }
    EXPECT_GT(darker, int(kFlatTargetSize * kFlatTargetSize) / 8);
    EXPECT_EQ(0, brighter);
}

// A pixel stage of one's own beside the engine's vertex stage, taking the engine's decisions but not
// its flat values, still gets the world position, texture coordinate and distance although the
// engine's pixel copy of these values (a diffuse colour, no light, fog, shadow or focus pass) reads
// none of them: the vertex stage's copy that leaves them out draws only beside that copy.
TEST_P(SceneFlatValuesTest, AnOwnPixelStageBesideTheVertexStageGetsWhatItsCopyWouldLeaveOut) {
    WriteShader(
        "OwnVaryings", ReadShaderText(folder + "/Default.Vertex.hls"),
        "#include \"SceneExtern.hls\"\n"
        "float4 PS(float4 pos : SV_POSITION, float3 worldPos : TEXCOORD0, float3 worldNormal : TEXCOORD1,\n"
        "          float2 uv : TEXCOORD2, float distance : TEXCOORD3) : SV_Target\n"
        "{\n"
        "    return float4(worldPos.x, uv.x, uv.y, distance);\n"
        "}\n");
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Default"), InternString("OwnVaryings")));
    ShaderProgram& program = *handle.GetProgram();
    const float clear[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(targetView, clear);
    FlatDrawValues values;
    values.vectors.push_back({"DiffuseColor", Math3D::Vector4(0.5f, 0.5f, 0.5f, 1)});
    values.vectors.push_back({"UVInfo", Math3D::Vector4(0.25f, 0.75f, 0, 0)});
    values.vectors.push_back({"CameraPos", Math3D::Vector4(0, 0, -1.5f, 1)});
    const float corners[4][3] = {
        {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    const float normal[3] = {0, 0, -1};
    ShaderTest::DrawQuadStrip(program, corners, values, normal);
    ASSERT_TRUE(program.GetImpl()->GetPixelObject()->SelectedKey()) << "the pixel stage draws a copy";
    const std::vector<float> pixels = ReadBackFloats();
    ASSERT_EQ(size_t(kFlatTargetSize) * kFlatTargetSize * 4, pixels.size());
    // Pixel centres at x 8.5 and 23.5 of 32 columns lie at -15/32 and 15/32 of the view, as the world
    // does with identity matrices; the vertices have no texture coordinate, so UVInfo's offset shows;
    // every corner lies sqrt(0.5 * 0.5 + 0.5 * 0.5 + 2 * 2) from the eye.
    for (const int column : {8, 23}) {
        const float x = (float(column) + 0.5f) / 16.0f - 1.0f;
        const float* p = &pixels[(size_t(16) * kFlatTargetSize + size_t(column)) * 4];
        EXPECT_NEAR(x, p[0], 1e-4f) << column;
        EXPECT_FLOAT_EQ(0.25f, p[1]) << column;
        EXPECT_FLOAT_EQ(0.75f, p[2]) << column;
        EXPECT_NEAR(std::sqrt(4.5f), p[3], 1e-4f) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(BothShaderSets, SceneFlatValuesTest,
                         ::testing::Values("enginedata/hls11", "enginedata/hls11pbr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("pbr") != std::string::npos ? "Pbr"
                                                                                             : "Forward";
                         });

}  // namespace
