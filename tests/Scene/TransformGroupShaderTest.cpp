/*
 * Runs a real shader program through a transform group's ApplyShaderConstants and checks the
 * matrices that arrive in the CPU image of both stages. SetUp creates the device and context,
 * writes two small shader sources to a scratch folder and loads them as one program. The test then
 * places a group, applies its constants and reads them back by name through Read. TearDown lets go
 * of the program and the render context before the device, whose last reference is counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Resource/ResourceShaderHandles.h"
#include "SceneCoreSupport.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

using namespace SceneCoreTest;
using Renderer::ShaderProgram;

namespace {

// WorldInverse enters with a factor of zero: the position does not depend on it, yet the stage
// still refers to the name, which the test looks up in this stage's uniforms.
const char* kVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float4x4 World; float4x4 WorldInverse; };
float4 VS(VS_INPUT input) : SV_POSITION { return mul(float4(input.Position, 1.0), World) + WorldInverse[0] * 0; }
)";

const char* kPixel = R"(
cbuffer SHADER_EXTERN { float4x4 World; float4x4 WorldInverse; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return World[3] + WorldInverse[3]; }
)";

// A headless device, a render context and a program declaring both constants on both stages.
class TransformGroupShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1,
                                                      &device, nullptr, &context));
        Renderer::GpuAccess::Install(device, context);
        Context::Context::DestroyAll();
        Context::Context::Create();
        const std::string folder = "build/test-scratch/TransformGroupShaderTest";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the source is complete on
        // disk before Load asks for it.
        std::ofstream(folder + "/Placed.Vertex.hls", std::ios::binary) << kVertex;
        std::ofstream(folder + "/Placed.Pixel.hls", std::ios::binary) << kPixel;
        Renderer::ShaderSource::SetShaderFolder(folder.c_str());
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        handle->Load(BasicType::InternString("Placed"), BasicType::InternString("Placed"));
        program = handle->GetProgram();
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override {
        handle.reset();
        Context::Context::DestroyAll();
        // The context is still null when device creation failed in SetUp, since TearDown runs
        // after a fatal failure there too.
        if (context) {
            context->ClearState();
        }
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        if (device) {
            // Release returns the references that remain. Zero proves that the program, the render
            // context and GpuAccess have all let go by now.
            EXPECT_EQ(0u, device->Release());
        }
        Renderer::ShaderSource::SetShaderFolder(nullptr);
    }

    // The matrix constant from the stage's CPU image (stored transposed, as the shaders read it).
    static Matrix Read(const Renderer::ShaderUniformArray& u, const char* name) {
        Matrix m;
        const int index = u.IndexOf(BasicType::InternString(name));
        EXPECT_GE(index, 0) << name;
        if (index >= 0) {
            // 64 bytes are the sixteen floats of one 4x4 matrix.
            std::memcpy(m.m, u.cpuCopy.data() + u[index].offset, 64);
            m.Transpose();
        }
        return m;
    }

    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::unique_ptr<Resource::ResourceShaderProgram> handle;
    ShaderProgram* program = nullptr;
};

}  // namespace

TEST_F(TransformGroupShaderTest, ProvidesWorldAndWorldInverseOnBothStages) {
    TestScene scene;
    TransformGroup* g = GroupOf(scene.Child(scene.root.get()));
    g->SetLocalPosition(1, 2, 3);
    g->SetLocalScale(2, 2, 2);
    // The drawable's context object is bound to the context current at its construction.
    EXPECT_EQ(g->GetContextObject().GetContext(), Context::Context::GetCurrent());

    g->ApplyShaderConstants(*program);
    const Renderer::ShaderUniformArray& vertex = program->GetImpl()->GetVertexObject()->uniforms;
    const Renderer::ShaderUniformArray& pixel = program->GetImpl()->GetPixelObject()->uniforms;
    for (const Renderer::ShaderUniformArray* stage : {&vertex, &pixel}) {
        const Matrix world = Read(*stage, "World");
        const Matrix inverse = Read(*stage, "WorldInverse");
        // Scale 2 and position (1, 2, 3) give world.m[0] = 2 and the y translation m[13] = 2. The
        // inverse undoes the move before the scale: m[0] = 1/2 and m[12] = -1/2 = -0.5.
        EXPECT_FLOAT_EQ(world.m[0], 2.0f);
        EXPECT_FLOAT_EQ(world.m[13], 2.0f);
        EXPECT_FLOAT_EQ(inverse.m[0], 0.5f);
        EXPECT_FLOAT_EQ(inverse.m[12], -0.5f);
    }

    // A program without its stages is left alone.
    ShaderProgram empty;
    g->ApplyShaderConstants(empty);
}
