/*
 * Gives each test its own device, installed where the renderer looks for it, and takes it down
 * again in a fixed order. Contexts are destroyed while the device is still installed, then the
 * installed pointers are cleared, and the device is released last.
 */
#pragma once
// A headless device and a render context with the engine's forward shaders, for tests of scene objects
// that build geometry.
#include <gtest/gtest.h>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderSource.h"

namespace ObjectTest {

using namespace Tovra;

class ObjectGpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        // A failed ASSERT ends SetUp here, yet TearDown still runs, so it has to cope with null
        // pointers.
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1,
                                                      &device, nullptr, &context));
        Renderer::GpuAccess::Install(device, context);
        Context::Context::DestroyAll();
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
    }
    void TearDown() override {
        Context::Context::DestroyAll();
        if (context)
            context->ClearState();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        if (device) {
            // Release returns the references that remain, so a GPU object kept beyond the test
            // body fails the test here.
            EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
            device = nullptr;
        }
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
};

}  // namespace ObjectTest
