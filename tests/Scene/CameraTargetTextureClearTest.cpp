// A camera that renders into a "*Target" texture of its own, with a viewport of its own and a colour
// clear: the texture is no other camera's, so the clear covers all of it, whether the camera draws
// first in the window or after another camera; in the window it still clears only its rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "render/GpuAccess.h"
#include "render/RendererDefault.h"

namespace CameraTargetTextureClearTest {

namespace Tv = Tovra;
using Tv::Math3D::Color;
using Tv::Math3D::Vector2;
using WorldTest::Camera;

constexpr int kWindowWidth = 64, kWindowHeight = 48;
constexpr int kTextureSide = 512;
// The texture camera's back colour and the main camera's, as the texture's and the window's bytes.
const Color kCyan(0, 1, 1, 1);
const Color kMainBack(0.6f, 0.2f, 0.1f, 1);
constexpr uint32_t kCyanTexel = 0xFFFFFF00u;  // red in the lowest byte, alpha in the highest

class CameraTargetTextureClearTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        OpenWindow(kWindowWidth, kWindowHeight);
    }
    // The main camera's scene: a back-colour background and a box ahead of both cameras.
    Camera* AddMainCamera(float order) {
        Camera* main = AddCamera(order);
        main->property.backgroundType.value = Tv::Scene::TypeBackgroundType::BackColor;
        main->property.backColor.value = kMainBack;
        AddCube(0, 0, 0, 1.2f, 1.2f, 1.2f, Color(0.9f, 0.9f, 0.9f, 1));
        AddSun(0.3f, -0.6f, 0.7f);
        return main;
    }
    // The camera as the guide's monitor example with a viewport of its own, the left half, drawing
    // no background and clearing its colour to cyan.
    Camera* AddTextureCamera(float order) {
        Camera* camera = AddCamera(order);
        Tv::Scene::PropertyCamera& p = camera->property;
        p.viewPortCenter.value = Vector2(-0.5f, 0);
        p.viewPortSize.value = Vector2(1, 2);
        p.backgroundType.value = Tv::Scene::TypeBackgroundType::None;
        p.clearColor.value = true;
        p.backColor.value = kCyan;
        p.renderToTexture.value.SetText("$project/*Target_cleared");
        return camera;
    }
    // The texture's 32-bit pixels, rows from the top; empty without a texture.
    static std::vector<uint32_t> TexturePixels(Camera* camera) {
        Tv::Resource::Texture* texture = camera->rendererDefault->targetTexture->GetTexture();
        Tv::Gpu::Texture2D* source = texture ? texture->GetImpl()->GetTexture2D() : nullptr;
        if (!source)
            return {};
        Tv::Gpu::Texture2DDesc desc;
        source->GetDesc(&desc);
        desc.usage = Tv::Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Tv::Gpu::CpuAccess::Read;
        desc.miscFlags = 0;
        Tv::Gpu::Texture2D* staging = nullptr;
        Tv::Gpu::DeviceContext* context = Tv::Renderer::GpuAccess::GetContext();
        if (Tv::Gpu::Failed(Tv::Renderer::GpuAccess::GetDevice()->CreateTexture2D(&desc, nullptr, &staging)))
            return {};
        context->CopyResource(staging, source);
        std::vector<uint32_t> pixels;
        Tv::Gpu::MappedSubresource mapped;
        if (Tv::Gpu::Succeeded(context->Map(staging, 0, Tv::Gpu::MapType::Read, 0, &mapped))) {
            pixels.resize(size_t(desc.width) * desc.height);
            for (uint32_t y = 0; y < desc.height; ++y)
                std::memcpy(&pixels[size_t(y) * desc.width],
                            static_cast<const uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch,
                            size_t(desc.width) * 4);
            context->Unmap(staging, 0);
        }
        staging->Release();
        return pixels;
    }
    // Texels of the columns [x0, x1) that are not cyan.
    static int NotCyan(const std::vector<uint32_t>& pixels, int x0, int x1) {
        int count = 0;
        for (int y = 0; y < kTextureSide; ++y)
            for (int x = x0; x < x1; ++x)
                count += pixels[size_t(y) * kTextureSide + x] != kCyanTexel ? 1 : 0;
        return count;
    }
};

TEST_F(CameraTargetTextureClearTest, TheColourClearCoversTheWholeTextureDrawnFirstOrAfterAnotherCamera) {
    const struct {
        const char* name;
        float mainOrder, textureOrder;
    } rows[] = {{"drawn first", 1, 0}, {"drawn after the main camera", 0, 0.5f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        scene = std::make_unique<WorldTest::WorldScene>();
        AddMainCamera(row.mainOrder);
        Camera* camera = AddTextureCamera(row.textureOrder);
        Frame();
        const std::vector<uint32_t> pixels = TexturePixels(camera);
        ASSERT_EQ(size_t(kTextureSide) * kTextureSide, pixels.size());
        // The right half, outside the viewport, is the clear's cyan; the left half holds the view:
        // the box, on cyan where nothing is drawn.
        EXPECT_EQ(0, NotCyan(pixels, kTextureSide / 2, kTextureSide)) << "texels outside the viewport";
        const int drawn = NotCyan(pixels, 0, kTextureSide / 2);
        EXPECT_GT(drawn, kTextureSide * kTextureSide / 40) << "the box in the viewport";
        EXPECT_LT(drawn, kTextureSide * kTextureSide / 2 - kTextureSide * kTextureSide / 20)
            << "the cleared cyan around the box";

        // In the window a camera drawn after another clears only its rectangle: the right half
        // keeps the main camera's picture.
        const std::vector<uint8_t> window = BackBuffer();
        int cyanRight = 0;
        for (int y = 0; y < kWindowHeight; ++y)
            for (int x = kWindowWidth / 2; x < kWindowWidth; ++x)
                cyanRight += Near(Bytes(kCyan), At(window, x, y), 8) ? 1 : 0;
        EXPECT_EQ(0, cyanRight) << "cyan pixels right of the texture camera's rectangle in the window";
    }
}

}  // namespace CameraTargetTextureClearTest
