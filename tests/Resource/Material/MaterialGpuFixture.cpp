/*
 * Gives each material test its own GPU device, context and shader folder. The device is installed
 * before the context is created, and at the end the context goes first and the device last, so its
 * final reference count shows whether anything was left behind. In between, a test writes shader
 * sources, and may make a render target and read single texels back.
 */
#include "MaterialGpuFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderSource.h"

namespace MaterialTest {

using namespace Tovra;

void MaterialGpuTest::SetUp() {
    Gpu::ResetSystemDescription();
    const uint32_t level = Gpu::FeatureLevel::Level11_0;
    ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device,
                                                  nullptr, &context));
    Renderer::GpuAccess::Install(device, context);
    Context::Context::DestroyAll();
    Context::Context::Create();
    // The test's name keeps the folders apart, and clearing the folder removes shaders from an
    // earlier run.
    folder = std::string("build/test-scratch/material-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Renderer::ShaderSource::SetShaderFolder(folder.c_str());
}

void MaterialGpuTest::TearDown() {
    Context::Context::DestroyAll();
    // TearDown also runs after a failed SetUp, when there may be no device or context.
    if (context)
        context->ClearState();
    Gpu::SafeRelease(targetView);
    Gpu::SafeRelease(target);
    Renderer::GpuAccess::Install(nullptr, nullptr);
    Gpu::SafeRelease(context);
    if (device) {
        // Release returns the references that remain; anything but 0 means an object made from the
        // device is still alive.
        EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
        device = nullptr;
    }
    Renderer::ShaderSource::SetShaderFolder(nullptr);
}

// Call it once per test: the texture and its view are released only in TearDown.
void MaterialGpuTest::MakeTarget(uint32_t size, const float clear[4]) {
    Gpu::Texture2DDesc desc;
    desc.width = size;
    desc.height = size;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
    ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &target));
    ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(target, nullptr, &targetView));
    context->OMSetRenderTargets(1, &targetView, nullptr);
    Gpu::Viewport viewport{0, 0, float(size), float(size), 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);
    context->ClearRenderTargetView(targetView, clear);
}

// The GPU target cannot be mapped directly, so it is copied to a staging texture first. If a step
// fails, the result is four zeros.
std::array<uint8_t, 4> MaterialGpuTest::Texel(uint32_t x, uint32_t y) {
    std::array<uint8_t, 4> texel{};
    Gpu::Texture2DDesc desc;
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
        // Rows may be padded, so the row step is rowPitch, not width times 4. With a pitch of 256,
        // texel (2, 1) starts at byte 264.
        std::memcpy(texel.data(), static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4, 4);
        context->Unmap(staging, 0);
    }
    staging->Release();
    return texel;
}

void MaterialGpuTest::WriteShader(const std::string& name, const std::string& vertex,
                                  const std::string& pixel) {
    // An empty text writes no file for that stage. Each stream is a temporary, closed at the end
    // of its statement, so the source can be loaded straight afterwards.
    if (!vertex.empty())
        std::ofstream(folder + "/" + name + ".Vertex.hls", std::ios::binary) << vertex;
    if (!pixel.empty())
        std::ofstream(folder + "/" + name + ".Pixel.hls", std::ios::binary) << pixel;
}

}  // namespace MaterialTest
