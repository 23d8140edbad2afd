#pragma once
// Shared by the shader tests: a headless GPU device installed for the render
// code, a render context with its pools, a scratch shader folder, a log
// capture, and read-back of a render target.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Debugger.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Renderer {
class ShaderProgram;
class ShaderComponentLink;
}  // namespace Renderer
}  // namespace Tovra

namespace ShaderTest {

// Draws a four-corner strip with the program bound and one link's constants applied; normal, when
// given, goes to every corner.
void DrawQuadStrip(Tovra::Renderer::ShaderProgram& program, const float (&corners)[4][3],
                   Tovra::Renderer::ShaderComponentLink& values, const float* normal = nullptr);

class LogCapture : public Tovra::Debugger::LoggerHandler {
public:
    explicit LogCapture(uint32_t mask = 0xFFFFFFFFu);
    ~LogCapture() override;
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override;
    bool Has(const std::string& text) const;
    int IndexOf(const std::string& text) const;
    std::string Text() const;
    std::vector<std::string> lines;

private:
    uint32_t saved;
};

// A fresh folder under the build tree for shader files written by a test.
std::string ScratchFolder(const std::string& name);
void WriteFile(const std::string& path, const std::string& text);

class GpuShaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A 32x32 RGBA8 target bound with a whole-target viewport, cleared to black.
    void MakeTarget(uint32_t size = 32);
    // A width x height target of the given format, bound the same way.
    void MakeTarget(uint32_t width, uint32_t height, Tovra::Gpu::Format format);
    // Copies every file of a shader folder (an engine shader set) into the scratch folder.
    void CopyShaderFolder(const std::string& from);
    std::vector<uint8_t> ReadBack(uint32_t bytesPerTexel = 4);
    // The target's texels as floats, for an RGBA32F target (four a texel).
    std::vector<float> ReadBackFloats();
    const uint8_t* Pixel(const std::vector<uint8_t>& image, uint32_t x, uint32_t y) const {
        return &image[(size_t(y) * targetSize + x) * 4];
    }
    // A stage pair in the scratch folder.
    void WriteShader(const std::string& name, const std::string& vertex, const std::string& pixel);

    Tovra::Gpu::Device* device = nullptr;
    Tovra::Gpu::DeviceContext* context = nullptr;
    Tovra::Gpu::Texture2D* target = nullptr;
    Tovra::Gpu::RenderTargetView* targetView = nullptr;
    uint32_t targetSize = 32;
    std::string folder;
};

}  // namespace ShaderTest
