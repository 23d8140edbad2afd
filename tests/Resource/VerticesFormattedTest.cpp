/*
 * Builds interleaved vertex buffers from raw meshes and material shaders on a hardware device, and
 * checks them float by float, then by the pixels they draw. The fixture writes small shader pairs
 * to a scratch folder, and the vertex inputs of the pair named by a material decide which
 * attributes a buffer holds. Tests either join a mesh and a material by hand and call Rebuild, or
 * load through pooled handles by path. Device, context, target and materials are fixture state
 * that tear-down must release in order, because it checks that nothing still refers to the device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Resource/Material/MaterialFile.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/RawMesh.h"
#include "Resource/ResourceVerticesFormatted.h"
#include "Resource/ResourceVerticesPools.h"
#include "Resource/VerticesFormatted.h"
#include "ResourceTestSupport.h"
#include "foundation/Matrix.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Resource;
using BasicType::InternString;
using Renderer::VertexBufferImpl;
using ResourceTest::LogCapture;

namespace {

// Each of the five inputs feeds an output. The tests look attributes up by member name, such as
// "UV" and "Diffuse", not by semantic.
const char* kAllInputsVertex = R"(
struct VS_INPUT { float3 Position : POSITION; float3 Normal : NORMAL; float3 Tangent : TANGENT;
                  float2 UV : TEXCOORD0; float4 Diffuse : COLOR; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.Color = input.Diffuse + float4(input.Normal + input.Tangent, 0.0) + float4(input.UV, 0.0, 0.0);
    return output;
}
)";

// Position, normal and UV make 3 + 3 + 2 = 8 floats per vertex, the stride the tests count with.
const char* kNoTangentVertex = R"(
struct VS_INPUT { float3 Position : POSITION; float3 Normal : NORMAL; float2 UV : TEXCOORD0; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.Color = float4(input.Normal, 1.0) + float4(input.UV, 0.0, 0.0);
    return output;
}
)";

// A position narrower than the mesh's three floats, last in the vertex.
const char* kNarrowVertex = R"(
struct VS_INPUT { float3 Normal : NORMAL; float2 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 0.0, 1.0);
    output.Color = float4(input.Normal, 1.0);
    return output;
}
)";

// Shared by all three vertex shaders, so their VS_OUTPUT structs must keep the same colour
// semantic.
const char* kColourPixel = R"(
float4 PS(float4 pos : SV_POSITION, float4 color : COLOR0) : SV_Target { return color; }
)";

// Places the unit cube in the middle half of the target for the "Default" program.
struct CubeView : Renderer::ShaderComponentLink {
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override {
        const Math3D::Matrix identity;
        Math3D::Matrix viewProj;
        viewProj.m[0] = 1.0f;
        viewProj.m[5] = 1.0f;
        // Depth becomes 0.1 * z + 0.5, so the cube's z from -0.5 to 0.5 lands between 0.45 and
        // 0.55, well inside the 0 to 1 clip range.
        viewProj.m[10] = 0.1f;
        viewProj.m[14] = 0.5f;
        program.SetMatrix(InternString("World"), identity);
        program.SetMatrix(InternString("WorldInverse"), identity);
        program.SetMatrix(InternString("ViewProj"), viewProj);
        program.SetColor(InternString("DiffuseColor"), Math3D::Color(1, 1, 1, 1));
    }
};

class VerticesFormattedTest : public ::testing::Test {
protected:
    // The device is installed before the context object is created, and tear-down undoes the two
    // in the opposite order. A failed assertion here skips the test body but still runs TearDown,
    // which therefore has to cope with null pointers.
    void SetUp() override {
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1,
                                                      &device, nullptr, &context));
        Renderer::GpuAccess::Install(device, context);
        Context::Context::DestroyAll();
        Context::Context::Create();
        // A folder per test name keeps one test's shaders out of another's. The path is relative
        // to the working directory.
        folder = std::string("build/test-scratch/vertices-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Write("AllInputs", kAllInputsVertex, kColourPixel);
        Write("NoTangent", kNoTangentVertex, kColourPixel);
        Write("Narrow", kNarrowVertex, kColourPixel);
        // The pointer refers to a member string, which stays alive until tear-down clears the
        // setting.
        Renderer::ShaderSource::SetShaderFolder(folder.c_str());
    }
    void TearDown() override {
        // Materials hold program handles of the context: they go first.
        for (MaterialFile* m : materials)
            delete m;
        Context::Context::DestroyAll();
        // Whatever a test left bound holds references of its own. Without this the target and
        // buffers would outlive their release below and the device count would not reach 0.
        if (context)
            context->ClearState();
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        if (device) {
            // Release returns the references that remain. The report is evaluated only when the
            // check fails, and then the device is still alive to answer it.
            EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
            device = nullptr;
        }
        Renderer::ShaderSource::SetShaderFolder(nullptr);
    }
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // a program is loaded from them.
    void Write(const std::string& name, const char* vertex, const char* pixel) {
        std::ofstream(folder + "/" + name + ".Vertex.hls", std::ios::binary) << vertex;
        std::ofstream(folder + "/" + name + ".Pixel.hls", std::ios::binary) << pixel;
    }
    // A material object of the named shader pair, deleted at tear-down.
    MaterialFile* Material(const char* shader) {
        MaterialFile* m = new MaterialFile();
        // One name serves both stages, because Write stores the pair as name.Vertex.hls and
        // name.Pixel.hls.
        m->material.vertexShader.value.AssignText(shader);
        m->material.pixelShader.value.AssignText(shader);
        materials.push_back(m);
        return m;
    }
    // An unpooled set over the mesh with the material attached.
    std::unique_ptr<VerticesFormatted> Set(RawMesh& mesh, const char* shader) {
        // The mesh is borrowed, so it must outlive the set. The tests declare the mesh first,
        // which makes the set go away before it.
        auto set = std::make_unique<VerticesFormatted>();
        set->mesh.SetUnpooled(&mesh);
        set->material.Attach(Material(shader));
        return set;
    }
    // Copies the first "floats" values, at most 4, and leaves the rest at 0, so a test can compare
    // the whole array. An attribute the buffer does not have also reads as zeros.
    std::array<float, 4> Attribute(VerticesFormatted& set, int vertex, const char* name, int floats) {
        std::array<float, 4> out{};
        const float* at = set.buffer.GetImpl()->AttributeAddress(vertex, InternString(name));
        if (at)
            std::memcpy(out.data(), at, sizeof(float) * size_t(floats));
        return out;
    }
    // Copies the whole target into a texture the CPU can read and picks one texel from it. On
    // failure the texel stays all zero, which differs from the blue clear colour, so the draw
    // test's outside count would fall short.
    std::array<uint8_t, 4> Texel(uint32_t x, uint32_t y) {
        std::array<uint8_t, 4> texel{};
        Gpu::Texture2DDesc desc;
        // Starting from the target's own description keeps size and format equal, as CopyResource
        // requires. A staging texture may not have bind flags, so these are cleared.
        target->GetDesc(&desc);
        desc.usage = Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Gpu::CpuAccess::Read;
        desc.miscFlags = 0;
        Gpu::Texture2D* staging = nullptr;
        if (Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
            return texel;
        context->CopyResource(staging, target);
        Gpu::MappedSubresource mapped;
        if (Gpu::Succeeded(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped))) {
            // Rows may be padded, so the row offset uses rowPitch instead of width * 4. Texel (5,
            // 2) starts at 2 * rowPitch + 20.
            std::memcpy(texel.data(), static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4,
                        4);
            context->Unmap(staging, 0);
        }
        staging->Release();
        return texel;
    }

    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    // Stays null except in the silhouette test. Texel needs it set.
    Gpu::Texture2D* target = nullptr;
    Gpu::RenderTargetView* targetView = nullptr;
    std::string folder;
    // Owns the objects made by Material, which may be attached to several sets and so outlive each
    // of them.
    std::vector<MaterialFile*> materials;
};

// The cube has 4 vertices for each of 6 faces, 24 in all, and 36 indices. A stream whose length
// differs from the vertex count is not copied in part: its attribute becomes zero for every
// vertex.
TEST_F(VerticesFormattedTest, StreamsOfAnotherLengthAreZeroedWhole) {
    RawMesh cube;
    Mesh::BuildCubeMesh(2, 4, 6, Mesh::MeshTargets::Of(cube));
    // One entry short: 23 coordinates for 24 vertices, so even the 23 that exist must not appear.
    cube.uvs.SetCount(23);
    auto set = Set(cube, "AllInputs");
    ASSERT_TRUE(set->Rebuild());
    VertexBufferImpl& impl = *set->buffer.GetImpl();
    EXPECT_EQ(impl.vertexCount, 24);
    EXPECT_EQ(impl.indexCount, 36);
    EXPECT_EQ(impl.indexWidth, 32);
    for (int v = 0; v < 24; ++v) {
        SCOPED_TRACE(v);
        const std::array<float, 4> uv = Attribute(*set, v, "UV", 2);
        EXPECT_EQ(uv[0], 0.0f);
        EXPECT_EQ(uv[1], 0.0f);
        const std::array<float, 4> p = Attribute(*set, v, "Position", 3);
        // Exact comparison is right here, because the floats are copied and not computed.
        EXPECT_EQ(Math3D::Vector3(p[0], p[1], p[2]), cube.positions[v]);
        const std::array<float, 4> n = Attribute(*set, v, "Normal", 3);
        EXPECT_EQ(Math3D::Vector3(n[0], n[1], n[2]), cube.normals[v]);
        EXPECT_EQ(Attribute(*set, v, "Tangent", 3), (std::array<float, 4>{}));  // the mesh has none
        EXPECT_EQ(Attribute(*set, v, "Diffuse", 4), (std::array<float, 4>{}));  // nor colours
    }

    // Once the texture coordinates are whole they are written, with the rest.
    cube.uvs.SetCount(24);
    // Changing the mesh alone does not touch the buffer. The second Rebuild on the same set picks
    // up the new streams.
    cube.uvs[5] = Math3D::Vector2(0.25f, 0.75f);
    cube.colours.SetCount(24);
    cube.colours[5] = Math3D::Color(0.1f, 0.2f, 0.3f, 0.4f);
    ASSERT_TRUE(set->Rebuild());
    EXPECT_EQ(Attribute(*set, 5, "UV", 2), (std::array<float, 4>{0.25f, 0.75f, 0, 0}));
    EXPECT_EQ(Attribute(*set, 5, "Diffuse", 4), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
}

// The shader's inputs decide the layout, so a stream the mesh has but the program does not read
// takes no room in the vertex.
TEST_F(VerticesFormattedTest, ProgramWithoutTangentIgnoresTheMeshTangents) {
    RawMesh cube;
    Mesh::BuildCubeMesh(1, 1, 1, Mesh::MeshTargets::Of(cube));
    ASSERT_TRUE(cube.RebuildTangentSpace());
    auto set = Set(cube, "NoTangent");
    ASSERT_TRUE(set->Rebuild());
    VertexBufferImpl& impl = *set->buffer.GetImpl();
    EXPECT_EQ(impl.floatsPerVertex, 8);
    EXPECT_EQ(impl.IndexOf(InternString("Tangent")), -1);
    // Every float is a position, normal or texture coordinate of the mesh.
    for (int v = 0; v < 24; ++v) {
        // Vertex v starts at float v * 8, and the order inside it follows VS_INPUT: vertex 2 has
        // its position at 16, normal at 19 and UV at 22.
        const float* at = impl.vertices.data() + v * 8;
        const float expected[8] = {cube.positions[v].x, cube.positions[v].y, cube.positions[v].z,
                                   cube.normals[v].x,   cube.normals[v].y,   cube.normals[v].z,
                                   cube.uvs[v].x,       cube.uvs[v].y};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(at[k], expected[k]) << v << ":" << k;
    }
}

// The mesh position has three floats but the attribute takes two, at offsets 3 and 4 of a 5-float
// vertex. Copying the third would hit the next vertex's normal, and for the last vertex would
// write at 23 * 5 + 5 = 120, one past the end of the 120 floats.
TEST_F(VerticesFormattedTest, AttributesNarrowerThanTheStreamAreNotOverrun) {
    RawMesh cube;
    Mesh::BuildCubeMesh(1, 1, 1, Mesh::MeshTargets::Of(cube));
    auto set = Set(cube, "Narrow");
    ASSERT_TRUE(set->Rebuild());
    VertexBufferImpl& impl = *set->buffer.GetImpl();
    ASSERT_EQ(impl.floatsPerVertex, 5);
    EXPECT_EQ(impl.vertices[23 * 5 + 3], cube.positions[23].x);
    EXPECT_EQ(impl.vertices[23 * 5 + 4], cube.positions[23].y);
    EXPECT_EQ(impl.vertices[5], cube.normals[1].x) << "the next vertex's normal is intact";
}

// Only positions are filled, so normals, UVs and indices are empty streams. None of these stops
// the build or the upload.
TEST_F(VerticesFormattedTest, UnindexedMeshesUploadTheirVertices) {
    RawMesh triangle;
    triangle.positions.Add(Math3D::Vector3(0, 0, 0));
    triangle.positions.Add(Math3D::Vector3(0, 1, 0));
    triangle.positions.Add(Math3D::Vector3(1, 0, 0));
    auto set = Set(triangle, "NoTangent");
    ASSERT_TRUE(set->Rebuild());
    VertexBufferImpl& impl = *set->buffer.GetImpl();
    EXPECT_TRUE(impl.uploaded);
    EXPECT_EQ(impl.indexCount, 0);
    EXPECT_EQ(impl.vertexCount, 3);
    EXPECT_NE(impl.vertexBuffer, nullptr);
}

TEST_F(VerticesFormattedTest, WhatCannotBeBuiltIsRefused) {
    RawMesh cube;
    Mesh::BuildCubeMesh(1, 1, 1, Mesh::MeshTargets::Of(cube));
    VerticesFormatted bare;
    EXPECT_FALSE(bare.Rebuild()) << "no mesh, no material";
    bare.mesh.SetUnpooled(&cube);
    EXPECT_FALSE(bare.Rebuild()) << "no material";
    auto broken = Set(cube, "NoSuchShader");
    EXPECT_FALSE(broken->Rebuild()) << "a material without a program";
    // Valid indices run from 0 to 23, so 24 is the first one outside. It is set only after the
    // earlier cases, which must fail for their own reasons.
    cube.indices32[7] = 24;
    auto outside = Set(cube, "NoTangent");
    EXPECT_FALSE(outside->Rebuild()) << "an index past the vertices";
    RawMesh empty;
    auto nothing = Set(empty, "NoTangent");
    EXPECT_FALSE(nothing->Rebuild());
}

// Sets are shared when both the material and the mesh agree, while the raw mesh is shared even
// between sets of different materials.
TEST_F(VerticesFormattedTest, PoolsShareByMaterialFileAndMesh) {
    // The sets need the "Default" shaders, which the scratch folder does not have.
    Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
    const FileIO::Path cube("<cube>1x1x1");
    ResourceVerticesFormatted a, b, other;
    VerticesFormatted* first = a.LoadFiles(FileIO::Path("materials/a.fmat"), cube);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(b.LoadFiles(FileIO::Path("materials/a.fmat"), cube), first);
    VerticesFormatted* second = other.LoadFiles(FileIO::Path("materials/b.fmat"), cube);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->mesh.GetMesh(), first->mesh.GetMesh()) << "one raw mesh";
    EXPECT_STREQ(first->meshPath.GetRelative().GetText(), "<cube>1x1x1");
    EXPECT_STREQ(first->materialPath.GetRelative().GetText(), "materials/a.fmat");

    MaterialFile* object = Material("Default");
    // These handles are locals, so they are gone before tear-down deletes the material objects
    // they were given.
    ResourceVerticesFormatted byObject, byObjectAgain, byOther;
    VerticesFormatted* attached = byObject.LoadWithMaterial(object, cube);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(byObjectAgain.LoadWithMaterial(object, cube), attached);
    // The same shader names in a second object still give another set: material objects are told
    // apart by identity, not by content.
    EXPECT_NE(byOther.LoadWithMaterial(Material("Default"), cube), attached);
    EXPECT_FALSE(attached->material.IsPooled());
    EXPECT_EQ(attached->mesh.GetMesh(), first->mesh.GetMesh());

    // Capturing starts here so that only the empty path could add lines. It yields null without a
    // message.
    LogCapture log;
    ResourceVerticesFormatted none;
    EXPECT_EQ(none.LoadFiles(FileIO::Path(""), cube), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(VerticesFormattedTest, FailedSetsAreReportedAndNotCached) {
    LogCapture log;
    ResourceVerticesFormatted set;
    // Default material, but the scratch folder has no "Default" shaders.
    EXPECT_EQ(set.LoadFiles(FileIO::Path("m.fmat"), FileIO::Path("<cube>1x1x1")), nullptr);
    const std::string line = " Resource::VerticesFormatted Create Error m.fmat <cube>1x1x1";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), line), log.lines.end());
}

TEST_F(VerticesFormattedTest, GeneratedCubeDrawsItsSilhouetteWithTheDefaultProgram) {
    Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
    ResourceVerticesFormatted handle;
    VerticesFormatted* set =
        handle.LoadFiles(FileIO::Path("materials/plain.fmat"), FileIO::Path("<cube>1x1x1"));
    ASSERT_NE(set, nullptr);
    Renderer::ShaderProgram* program = set->material.GetMaterial()->material.program.GetProgram();
    ASSERT_NE(program, nullptr);

    Gpu::Texture2DDesc desc;
    desc.width = desc.height = 32;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
    ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &target));
    ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(target, nullptr, &targetView));
    // No depth view is bound, so which cube face ends up on top is left open. The test judges only
    // the silhouette.
    context->OMSetRenderTargets(1, &targetView, nullptr);
    Gpu::Viewport viewport{0, 0, 32, 32, 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);
    const float blue[4] = {0, 0, 1, 1};
    context->ClearRenderTargetView(targetView, blue);

    // The program is bound and its constants applied before the draw, which uses both.
    ASSERT_TRUE(program->GetImpl()->Bind());
    CubeView view;
    Renderer::ShaderComponentLinkSet links;
    links.Add(&view);
    links.Apply(*program, 0);
    ASSERT_TRUE(set->buffer.GetImpl()->DrawIndexed());

    // The unit cube covers the middle half: 8 ... 23 on both axes.
    auto isClear = [&](uint32_t x, uint32_t y) {
        const std::array<uint8_t, 4> t = Texel(x, y);
        return t[0] == 0 && t[1] == 0 && t[2] == 255;
    };
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            // The cube's edges fall at (-0.5 * 0.5 + 0.5) * 32 = 8 and at 24. Pixels 9 to 22 must
            // be covered and those up to 6 or from 25 must be clear. The band between is not
            // checked, which leaves room for edge rounding.
            const bool in = x >= 9 && x <= 22 && y >= 9 && y <= 22;
            const bool out = x <= 6 || x >= 25 || y <= 6 || y >= 25;
            if (in)
                inside += isClear(x, y) ? 0 : 1;
            if (out)
                outside += isClear(x, y) ? 1 : 0;
        }
    }
    // Pixels 9 to 22 are 14 per axis, giving 196. The unchecked band and the inside together span
    // 7 to 24, 18 per axis, which leaves 1024 - 324 = 700 outside.
    EXPECT_EQ(inside, 14 * 14);
    EXPECT_EQ(outside, 32 * 32 - 18 * 18);
}

}  // namespace
