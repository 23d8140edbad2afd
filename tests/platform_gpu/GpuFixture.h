#pragma once
// Shared set-up of the GPU layer tests: a device on the headless context,
// render targets, shader compilation and read-back through staging textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

struct Target {
    Texture2D* texture = nullptr;
    RenderTargetView* view = nullptr;
    ShaderResourceView* shaderView = nullptr;
    void Release() {
        SafeRelease(shaderView);
        SafeRelease(view);
        SafeRelease(texture);
    }
};

struct DepthTarget {
    Texture2D* texture = nullptr;
    DepthStencilView* view = nullptr;
    ShaderResourceView* shaderView = nullptr;
    void Release() {
        SafeRelease(shaderView);
        SafeRelease(view);
        SafeRelease(texture);
    }
};

// An immutable RGBA8 texture for sampling and its shader view.
struct ShaderTexture {
    Texture2D* texture = nullptr;
    ShaderResourceView* view = nullptr;
    void Release() {
        SafeRelease(view);
        SafeRelease(texture);
    }
};

struct Program {
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    InputLayout* layout = nullptr;
    void Release() {
        SafeRelease(layout);
        SafeRelease(ps);
        SafeRelease(vs);
    }
};

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Target MakeTarget(uint32_t width, uint32_t height, Format format = Format::R8G8B8A8Unorm);
    DepthTarget MakeDepthTarget(uint32_t width, uint32_t height);
    // Texels are RGBA bytes packed little-endian, row after row.
    ShaderTexture MakeShaderTexture(uint32_t width, uint32_t height, const uint32_t* texels);
    // Reads subresource 0 back through a staging copy; rowPitch receives the mapped pitch.
    std::vector<uint8_t> ReadBack(Texture2D* texture, uint32_t* rowPitch = nullptr);
    std::vector<float> ReadBackFloats(Texture2D* texture);

    Blob* Compile(const std::string& source, const char* entry, const char* target,
                  std::string* errors = nullptr);
    // A program whose vertex shader takes float3 POSITION (and whatever else the source reads).
    Program MakeProgram(const std::string& vertexSource, const std::string& pixelSource,
                        const std::vector<InputElementDesc>& elements);
    Buffer* MakeVertexBuffer(const std::vector<float>& floats);
    Buffer* MakeConstantBuffer(uint32_t bytes, const void* data = nullptr);
    void Bind(const Program& program);
    void SetViewport(float x, float y, float w, float h);
    void DrawTriangles(const std::vector<float>& xyz,
                       PrimitiveTopology topology = PrimitiveTopology::TriangleList);

    Device* device = nullptr;
    DeviceContext* context = nullptr;
    Program solid;  // POSITION in, the colour of constant "Colour" out
    Buffer* colour = nullptr;
    void SetColour(float r, float g, float b, float a);
};

// Two triangles covering the whole viewport at depth 0.5, as DrawTriangles takes them.
inline const std::vector<float>& FullViewportQuad() {
    static const std::vector<float> quad = {-1, -1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f,
                                            1,  -1, 0.5f, -1, 1, 0.5f, 1, 1,  0.5f};
    return quad;
}

// Texel (x, y) of an RGBA8 image.
inline const uint8_t* Texel(const std::vector<uint8_t>& image, uint32_t width, uint32_t x, uint32_t y) {
    return &image[(size_t(y) * width + x) * 4];
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
