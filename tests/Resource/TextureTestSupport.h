/*
 * GpuTextureTest ties the helpers together: SetUp redirects the folders, creates the device,
 * installs it and only then creates the context, and TearDown takes these apart with the device
 * released after all that uses it. A test writes a picture with one of the makers, loads it by its
 * project path and compares the texels read back with the function that drew them. Pictures are
 * described top-down throughout, whatever row order their file format stores.
 */
#pragma once
// Shared by the texture tests: a headless GPU device installed for the engine, a render
// context whose project folder is a scratch folder, image files made in the test, and
// read-back of texture contents through staging copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "support/TestFolders.h"

namespace TextureTest {

using namespace Tovra;

// R in the low byte, as the texture loaders write texels.
inline uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    // The components are not masked, so each must stay within 0..255; a red of 256 would add 1 to
    // green. Rgba(10, 20, 30) is 0xFF1E140A.
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Puts the folders the engine asks the system for under one root, so that a test neither reads nor
// changes those of the user. The "docs" folder has to agree with ProjectFile, which builds its
// paths from the same name.
class ScratchFolders : public FileIO::OsFolderSource {
public:
    explicit ScratchFolders(std::string rootFolder) : root(std::move(rootFolder)) {}
    std::string GetTempFolder() override { return root + "/tmp"; }
    std::string GetDocumentFolder() override { return root + "/docs"; }
    std::string GetWindowsFolder() override { return root + "/win"; }
    std::string GetCurrentFolder() override { return root + "/cwd"; }

private:
    std::string root;
};

// Texel (x, y) of an image given top-down.
using TexelSource = std::function<uint32_t(int x, int y)>;

// Writes a PNG (32-bit with alpha, or 24-bit) whose top row is y = 0.
inline bool WritePng(const std::string& file, int w, int h, const TexelSource& texel, bool alpha = true) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    TexImage::TextureImagePNG png;
    // In PNG, colour type 6 is RGB with alpha and 2 is RGB, so the type and the bit depth have to
    // change together.
    if (!png.Create(w, h, alpha ? 32 : 24, alpha ? 6 : 2))
        return false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t t = texel(x, y);
            // Row 0 of the image object is the bottom one, so y is turned round: with h = 3, the
            // top row y = 0 goes to row 2.
            png.SetPixelRGBA(x, h - 1 - y, t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF,
                             alpha ? t >> 24 : 255);
        }
    }
    FileIO::Path path;
    path.SetAbsolute(file.c_str());
    return png.Save(path, BasicType::String("png"));
}

inline void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // An existing file is replaced, and the stream closes on return, so a test can load the file
    // straight after the call.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class GpuTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileIO::DefaultFolders::SetSource(
            std::unique_ptr<FileIO::OsFolderSource>(new ScratchFolders(root.Get())));
        std::filesystem::create_directories(root / "docs");
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // both pointers before using them.
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1,
                                                      &device, nullptr, &context));
        Renderer::GpuAccess::Install(device, context);
        // Starts from a clean slate, whatever contexts an earlier test left behind.
        Context::Context::DestroyAll();
        Context::Context::Create();
    }

    // Contexts go first, since what they own may still hold device objects; the device goes last
    // so that its reference count can be checked.
    void TearDown() override {
        Context::Context::DestroyAll();
        // The switch is global and would otherwise carry over into the next test.
        Gpu::TestSwitches::SetDynamicRowPitchPadding(0);
        // Drops the bindings, which would keep resources alive past this point.
        if (context)
            context->ClearState();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        if (device) {
            // Release returns the references that remain. Anything above 0 means that the test or
            // the engine kept a device object, and the report lists them.
            EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
            device = nullptr;
        }
        // The scratch folder belongs to this test alone, so later code must not be pointed at it.
        FileIO::DefaultFolders::SetSource(
            std::unique_ptr<FileIO::OsFolderSource>(new FileIO::EnvironmentFolderSource));
    }

    // The OS path of a file in the project folder.
    std::string ProjectFile(const std::string& relative) const { return root / ("docs/" + relative); }
    // Names the same file as ProjectFile, but as the engine's own path, which goes through
    // "$project".
    static FileIO::Path ProjectPath(const std::string& relative) {
        FileIO::Path path;
        path.SetText(("$project/" + relative).c_str());
        return path;
    }

    // Every texel of one subresource (a cube face is its array slice), rows top-down.
    std::vector<uint32_t> ReadTexels(Gpu::Texture2D* texture, uint32_t slice = 0) {
        // Stays empty when the texture is null or the copy or mapping fails, so callers check the
        // size before they index.
        std::vector<uint32_t> texels;
        if (!texture)
            return texels;
        // A copy needs the same size, format and levels on both sides, so the description is taken
        // over and only the usage and access change. Staging textures cannot be bound, hence the
        // cleared bind flags.
        Gpu::Texture2DDesc desc;
        texture->GetDesc(&desc);
        desc.usage = Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Gpu::CpuAccess::Read;
        Gpu::Texture2D* staging = nullptr;
        if (Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
            return texels;
        context->CopyResource(staging, texture);
        Gpu::MappedSubresource mapped;
        // The slice is passed as the subresource index, which is right for textures with a single
        // mip level.
        if (Gpu::Succeeded(context->Map(staging, slice, Gpu::MapType::Read, 0, &mapped))) {
            texels.resize(size_t(desc.width) * desc.height);
            // Rows are copied one at a time because the mapped pitch may be wider than the row.
            // The factor 4 limits this to formats of four bytes a texel.
            for (uint32_t y = 0; y < desc.height; ++y)
                std::memcpy(&texels[size_t(y) * desc.width],
                            static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch, desc.width * 4);
            context->Unmap(staging, slice);
        }
        // Without this the staging copy would show up as a live object in TearDown.
        staging->Release();
        return texels;
    }

    TestSupport::ScratchFolder root;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
};

}  // namespace TextureTest

namespace TextureTest {

// A 24-bit uncompressed BMP (rows stored bottom-up), top row y = 0.
inline std::vector<uint8_t> MakeBmp(int w, int h, const TexelSource& texel) {
    // BMP rows fill up to a multiple of four bytes: w = 5 needs 15 and takes 16, w = 4 needs 12
    // and takes no padding.
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t pixelBytes = uint32_t(stride * h);
    std::vector<uint8_t> b;
    // Writes the low byte first, as the format demands, whatever the byte order of the machine.
    auto put16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    b.push_back('B');
    b.push_back('M');
    // The pixels start after a file header of 14 bytes and an info header of 40, hence 54 here and
    // as the data offset below.
    put32(54 + pixelBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(uint32_t(w));
    put32(uint32_t(h));
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // A positive height means that the bottom row comes first, so the rows are written from h - 1
    // down to 0.
    for (int row = h - 1; row >= 0; --row) {
        for (int x = 0; x < w; ++x) {
            const uint32_t t = texel(x, row);
            // Stored as blue, green, red; the alpha of the source is dropped.
            b.push_back(uint8_t(t >> 16));
            b.push_back(uint8_t(t >> 8));
            b.push_back(uint8_t(t));
        }
        for (int pad = w * 3; pad < stride; ++pad)
            b.push_back(0);
    }
    return b;
}

// An uncompressed 24-bit TGA stored top-down (descriptor bit 5), top row y = 0.
inline std::vector<uint8_t> MakeTga(int w, int h, const TexelSource& texel) {
    // The zeros stand for no id field, no colour map and an origin of 0, so the pixels follow
    // directly after these 18 bytes.
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    // Width and height take two bytes each, low byte first: 300 is stored as 44, 1.
    b[12] = uint8_t(w);
    b[13] = uint8_t(w >> 8);
    b[14] = uint8_t(h);
    b[15] = uint8_t(h >> 8);
    b[16] = 24;
    b[17] = 0x20;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t t = texel(x, y);
            // Blue, green, red as in the BMP, but TGA rows have no padding.
            b.push_back(uint8_t(t >> 16));
            b.push_back(uint8_t(t >> 8));
            b.push_back(uint8_t(t));
        }
    }
    return b;
}

}  // namespace TextureTest
