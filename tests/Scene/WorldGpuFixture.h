/*
 * Gives a test a device, a render context and a scratch shader folder, then builds programs from
 * constant declarations the test supplies as text. A test calls MakeProgram first, lets the code
 * under test write its constants, and fetches them with Read, which looks at the program held in
 * handle. ReadFrom does the same for a program the test names itself. Both read the pixel stage's
 * CPU copy, so nothing has to be drawn.
 */
#pragma once
// A headless GPU device and render context for the tests that read what the scene providers
// write into a program's constant image.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Resource/ResourceShaderHandles.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

namespace WorldTest {

class WorldGpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace Tovra;
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1,
                                                      &device, nullptr, &context));
        Renderer::GpuAccess::Install(device, context);
        Context::Context::DestroyAll();
        Context::Context::Create();
        // The running test's name is part of the path, so tests with different names do not share
        // source files.
        folder = std::string("build/test-scratch/world-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Renderer::ShaderSource::SetShaderFolder(folder.c_str());
    }

    void TearDown() override {
        using namespace Tovra;
        // The program and the render context have to go before the device's references are counted
        // below.
        handle.reset();
        Context::Context::DestroyAll();
        if (context)
            context->ClearState();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        if (device) {
            // The report is streamed only when the expectation fails, that is, when references
            // remain and the device is still there to be asked.
            EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
            device = nullptr;
        }
        Renderer::ShaderSource::SetShaderFolder(nullptr);
    }

    // Builds a program whose pixel stage declares the given constant block.
    // use is an expression of float4 built from the constants, so that the compiler keeps them.
    Tovra::Renderer::ShaderProgram* MakeProgram(const std::string& pixelConstants, const std::string& use) {
        // The vertex stage declares none of the tested constants, so a value can only be found
        // through the pixel stage.
        const std::string vertex =
            "struct VS_INPUT { float3 Position : POSITION; };\n"
            "cbuffer SHADER_EXTERN { float4 Unused; };\n"
            "float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) + Unused * 0; }\n";
        const std::string pixel = "cbuffer SHADER_EXTERN { " + pixelConstants + " };\n" +
                                  "float4 PS(float4 pos : SV_POSITION) : SV_Target { return " + use + "; }\n";
        std::ofstream(folder + "/Probe.Vertex.hls", std::ios::binary) << vertex;
        std::ofstream(folder + "/Probe.Pixel.hls", std::ios::binary) << pixel;
        // A further call overwrites both Probe files and replaces the handle, so Read then looks
        // at the newest program.
        handle = std::make_unique<Tovra::Resource::ResourceShaderProgram>();
        handle->Load(Tovra::BasicType::InternString("Probe"), Tovra::BasicType::InternString("Probe"));
        return handle->GetProgram();
    }

    // Entry index of the named four-float array in the pixel stage's constant image.
    Tovra::Math3D::Vector4 Read(const char* name, int index = 0) const {
        return ReadFrom(*handle->GetProgram(), name, index);
    }
    static Tovra::Math3D::Vector4 ReadFrom(Tovra::Renderer::ShaderProgram& program, const char* name,
                                           int index = 0) {
        const Tovra::Renderer::ShaderUniformArray& u = program.GetImpl()->GetPixelObject()->uniforms;
        const int at = u.IndexOf(Tovra::BasicType::InternString(name));
        // Stays at -7 in all four parts when the name is not among the uniforms, so a missing
        // constant differs from one written as zero.
        float f[4] = {-7, -7, -7, -7};
        // Entries are 16 bytes apart, four floats each: index 2 starts 32 bytes after the
        // constant's offset. The index is not checked against the array's length, so the caller
        // must stay within it.
        if (at >= 0)
            std::memcpy(f, u.cpuCopy.data() + u[at].offset + 16 * index, 16);
        return Tovra::Math3D::Vector4(f[0], f[1], f[2], f[3]);
    }

    Tovra::Gpu::Device* device = nullptr;
    Tovra::Gpu::DeviceContext* context = nullptr;
    std::string folder;
    std::unique_ptr<Tovra::Resource::ResourceShaderProgram> handle;
};

}  // namespace WorldTest
