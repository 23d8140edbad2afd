/*
 * Gives the shader tests their log capture, scratch files and a fixture with a real device. A
 * drawing test runs through SetUp, which creates and installs the device, then MakeTarget,
 * DrawQuadStrip and ReadBack, which returns the target's texels as packed bytes. TearDown undoes
 * the setup and fails the test if anything still holds the device. The log mask, the installed
 * device and the shader folder are global, so tests using them cannot overlap in one process.
 */
#include "ShaderTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

namespace ShaderTest {

using namespace Tovra;

// The old mask is saved in the initialiser, before the body replaces it. Nested captures must end
// in reverse order, or the wrong mask is restored.
LogCapture::LogCapture(uint32_t mask) : saved(Debugger::LogMask) {
    Debugger::LogMask = mask;
    Debugger::Instance()->AddLoggerHandler(this);
}

LogCapture::~LogCapture() {
    Debugger::Instance()->RemoveLoggerHandler(this);
    Debugger::LogMask = saved;
}

bool LogCapture::HandleLog(Debugger::Debugger*, const char* line) {
    lines.emplace_back(line);
    return true;
}

// Gives the first line that contains the text anywhere in it, or -1, so two results can be
// compared to check the order of messages.
int LogCapture::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

std::string LogCapture::Text() const {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

bool LogCapture::Has(const std::string& text) const {
    return IndexOf(text) >= 0;
}

// Deletes whatever an earlier run left there. The path is relative to the working directory, and
// an empty name would wipe the scratch folders of all tests.
std::string ScratchFolder(const std::string& name) {
    const std::string path = std::string("build/test-scratch/") + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

void WriteFile(const std::string& path, const std::string& text) {
    // Binary mode keeps "\n" and "\r\n" as given, which the include tests rely on. The stream
    // creates no folders, so the parent must exist.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The corners are in triangle strip order, and the one normal, if given, is used for all four
// vertices. The program must have a Position attribute, and a Normal one when a normal is passed.
void DrawQuadStrip(Renderer::ShaderProgram& program, const float (&corners)[4][3],
                   Renderer::ShaderComponentLink& values, const float* normal) {
    using BasicType::InternString;
    Renderer::VertexBuffer quad;
    quad.SetProgram(&program);
    Renderer::VertexBufferImpl& impl = *quad.GetImpl();
    impl.Allocate(4);
    for (int v = 0; v < 4; ++v) {
        // The parameter is a reference to an array, so this size is that of three floats, 12
        // bytes, and not of a pointer.
        std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], sizeof corners[v]);
        if (normal)
            std::memcpy(impl.AttributeAddress(v, InternString("Normal")), normal, 3 * sizeof(float));
    }
    Renderer::ShaderComponentLinkSet links;
    links.Add(&values);
    EXPECT_TRUE(program.GetImpl()->Bind());
    links.Apply(program, 0);
    program.GetImpl()->GetPixelObject()->BindTextures();
    EXPECT_TRUE(impl.Draw(4, Renderer::PrimitiveTriangleStrip));
}

void GpuShaderTest::SetUp() {
    Gpu::ResetSystemDescription();
    const uint32_t level = Gpu::FeatureLevel::Level11_0;
    // On failure this leaves SetUp at once, but TearDown still runs, which is why it checks the
    // device and the context.
    ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device,
                                                  nullptr, &context));
    Renderer::GpuAccess::Install(device, context);
    Context::Context::DestroyAll();
    Context::Context::Create();
    // The test's name alone, without its suite: equally named tests in two suites share a folder
    // and must not run at the same time.
    folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Renderer::ShaderSource::SetShaderFolder(folder.c_str());
}

void GpuShaderTest::TearDown() {
    Context::Context::DestroyAll();
    // Drops what the context still has bound, such as the target view, so those references do not
    // keep the device alive.
    if (context)
        context->ClearState();
    Gpu::SafeRelease(targetView);
    Gpu::SafeRelease(target);
    Renderer::GpuAccess::Install(nullptr, nullptr);
    Gpu::SafeRelease(context);
    if (device) {
        // Release returns the references that remain. The report is made only when that is not 0,
        // so the device still exists when it is asked.
        EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
        device = nullptr;
    }
    Renderer::ShaderSource::SetShaderFolder(nullptr);
}

void GpuShaderTest::MakeTarget(uint32_t size) {
    MakeTarget(size, size, Gpu::Format::R8G8B8A8Unorm);
}

// Call it once per test, as the target and its view are simply overwritten. Only the width is kept
// in targetSize. With the default format, a texel that nothing draws on reads back as 0, 0, 0,
// 255.
void GpuShaderTest::MakeTarget(uint32_t width, uint32_t height, Gpu::Format format) {
    targetSize = width;
    Gpu::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
    ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &target));
    ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(target, nullptr, &targetView));
    context->OMSetRenderTargets(1, &targetView, nullptr);
    Gpu::Viewport v{0, 0, float(width), float(height), 0.0f, 1.0f};
    context->RSSetViewports(1, &v);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(targetView, black);
}

// The size per texel must match the target's format, 4 for the default one. The result is empty if
// the staging copy cannot be made or mapped.
std::vector<uint8_t> GpuShaderTest::ReadBack(uint32_t bytesPerTexel) {
    Gpu::Texture2DDesc desc;
    target->GetDesc(&desc);
    // The CPU cannot read the render target directly, so a staging texture of the same size and
    // format receives a copy; such a texture may have no bind flags.
    desc.usage = Gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Gpu::CpuAccess::Read;
    desc.miscFlags = 0;
    Gpu::Texture2D* staging = nullptr;
    EXPECT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &staging));
    if (!staging)
        return {};
    context->CopyResource(staging, target);
    Gpu::MappedSubresource mapped;
    std::vector<uint8_t> bytes;
    if (context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped) == Gpu::Results::Ok) {
        for (uint32_t y = 0; y < desc.height; ++y) {
            // Mapped rows may be padded, so each starts at y * rowPitch, while only width *
            // bytesPerTexel bytes are taken and the result has no gaps.
            const uint8_t* from = static_cast<const uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch;
            bytes.insert(bytes.end(), from, from + size_t(desc.width) * bytesPerTexel);
        }
        context->Unmap(staging, 0);
    }
    staging->Release();
    return bytes;
}

// For targets with four floats per texel: a 2 by 2 target gives 64 bytes and so 16 values.
std::vector<float> GpuShaderTest::ReadBackFloats() {
    const std::vector<uint8_t> bytes = ReadBack(16);
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Copies one level only; a folder inside the source makes copy_file throw.
void GpuShaderTest::CopyShaderFolder(const std::string& from) {
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
}

void GpuShaderTest::WriteShader(const std::string& name, const std::string& vertex,
                                const std::string& pixel) {
    // An empty text means that no file is written for that stage.
    if (!vertex.empty())
        WriteFile(folder + "/" + name + ".Vertex.hls", vertex);
    if (!pixel.empty())
        WriteFile(folder + "/" + name + ".Pixel.hls", pixel);
}

}  // namespace ShaderTest
