#pragma once
// A headless GPU device installed for the render code, a render context with
// its pools and shared resources, a scratch shader folder, and read-back of a
// render target, for the material tests that draw or create device states.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"

namespace MaterialTest {

class MaterialGpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A square RGBA8 target bound with a whole-target viewport, cleared to the colour.
    void MakeTarget(uint32_t size, const float clear[4]);
    std::array<uint8_t, 4> Texel(uint32_t x, uint32_t y);
    void WriteShader(const std::string& name, const std::string& vertex, const std::string& pixel);

    Tovra::Gpu::Device* device = nullptr;
    Tovra::Gpu::DeviceContext* context = nullptr;
    Tovra::Gpu::Texture2D* target = nullptr;
    Tovra::Gpu::RenderTargetView* targetView = nullptr;
    std::string folder;
};

}  // namespace MaterialTest
