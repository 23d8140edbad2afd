/*
 * Follows Texture::Load from a name to a device texture: names that ask for an empty texture,
 * names or devices that must make the load fail, and a PNG whose texels are read back. It also
 * covers the lock that callers take to write texels, which can be released through the texture or
 * through its TextureImpl. The fixture supplies the device, and one test takes it away for a while
 * and must install it again before going on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"
#include "platform/gpu/Resource.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;
using Tovra::Resource::TextureImpl;

namespace {

// A picture where every texel differs, so that a shear or flip shows.
uint32_t LoadPattern(int x, int y) {
    // Red grows by 20 a column and green by 30 a row, so a wrong texel tells where it came from:
    // (3, 2) has red 70, green 65 and alpha 203.
    return Rgba(uint32_t(10 + x * 20), uint32_t(5 + y * 30), uint32_t((x * 7 + y * 13) & 0xFF),
                uint32_t(200 + x));
}

}  // namespace

TEST_F(GpuTextureTest, NamesWithoutAFileMakeEmptyTexturesOfTheirKindAndSize) {
    struct Case {
        const char* name;
        int dimensions;  // 1, 2, 3
        // Sides that the kind does not have are expected as 1, not 0: "<n,256>" is 256 x 1 x 1.
        uint32_t w, h, d;
    } cases[] = {
        {"*Bloom", 2, 512, 512, 1},  {"*", 2, 512, 512, 1},       {"<n,256>", 1, 256, 1, 1},
        {"<n,64x32>", 2, 64, 32, 1}, {"<n,16x8x4>", 3, 16, 8, 4},
    };
    for (const Case& c : cases) {
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath(c.name))) << c.name;
        TextureImpl* impl = texture.GetImpl();
        // The casts bring the three pointer types to their common base, which the conditional
        // needs to have a single type.
        Gpu::Texture* made = c.dimensions == 1   ? static_cast<Gpu::Texture*>(impl->GetTexture1D())
                             : c.dimensions == 2 ? static_cast<Gpu::Texture*>(impl->GetTexture2D())
                                                 : static_cast<Gpu::Texture*>(impl->GetTexture3D());
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->Width(), c.w) << c.name;
        EXPECT_EQ(made->Height(), c.h) << c.name;
        EXPECT_EQ(made->Depth(), c.d) << c.name;
        EXPECT_EQ(made->GetUsage(), Gpu::Usage::Dynamic) << c.name;
        EXPECT_EQ(made->GetFormat(), Gpu::Format::R8G8B8A8Unorm) << c.name;
        EXPECT_EQ(made->MipLevels(), 1u) << c.name;
        EXPECT_NE(impl->GetView(), nullptr) << c.name;
    }

    ResourceTest::LogCapture log;
    Texture fourNumbers;
    // Four sizes match none of the three kinds, so the load fails and the log line quotes the
    // whole name.
    EXPECT_FALSE(fourNumbers.Load(ProjectPath("<n,1x2x3x4>")));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Unknown Texture Creation Error <n,1x2x3x4>"),
              log.lines.end());
}

TEST_F(GpuTextureTest, NamedTexturesWhoseDeviceObjectFailsAreNotGoodLoads) {
    // An empty size asks for a 1D texture of width 0, which the device refuses.
    Texture noSize;
    EXPECT_FALSE(noSize.Load(ProjectPath("<n>")));
    EXPECT_FALSE(noSize.GetImpl()->HasResource());

    // Without a device nothing can be made, and the pool must not keep such a texture.
    Renderer::GpuAccess::Install(nullptr, nullptr);
    Texture placeholder;
    EXPECT_FALSE(placeholder.Load(ProjectPath("*Blur")));
    Resource::ResourceTexture handle;
    // The same name through the handle: a failed load must leave it without a texture.
    EXPECT_FALSE(handle.Load(ProjectPath("*Blur")));
    EXPECT_EQ(handle.GetTexture(), nullptr);
    Renderer::GpuAccess::Install(device, context);
    // The name that just failed now loads, which shows that the failure was not kept and handed
    // out again.
    EXPECT_TRUE(handle.Load(ProjectPath("*Blur")));
    EXPECT_NE(handle.GetTexture(), nullptr);
}

TEST_F(GpuTextureTest, PngUploadsRowByRowAtThePitchOfTheMapping) {
    const int w = 4, h = 3;  // one side a power of two: no conversion
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("plain.png"), w, h, LoadPattern));
    // A row takes 4 * 4 = 16 bytes, and the padding makes the mapped pitch larger. An upload that
    // copied the picture as one block would shift each row after the first; TearDown sets the
    // padding back to 0.
    for (uint32_t padding : {0u, 12u, 256u}) {
        Gpu::TestSwitches::SetDynamicRowPitchPadding(padding);
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath("plain.png"))) << padding;
        const std::vector<uint32_t> texels = ReadTexels(texture.GetImpl()->GetTexture2D());
        ASSERT_EQ(texels.size(), size_t(w * h)) << padding;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(texels[size_t(y * w + x)], LoadPattern(x, y)) << padding << " at " << x << "," << y;
    }
}

TEST_F(GpuTextureTest, UnlockingLetsTheTextureBeLockedAgain) {
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("*Blend")));
    ASSERT_NE(texture.Lock(), nullptr);
    EXPECT_EQ(texture.Lock(), nullptr) << "already locked";
    // Unlocking on the TextureImpl has to clear the flag of the owning Texture too, or the next
    // Lock would be refused as in the line above.
    EXPECT_TRUE(texture.GetImpl()->Unlock());  // callers unlock through the device object
    EXPECT_FALSE(texture.locked);
    EXPECT_NE(texture.Lock(), nullptr);
    // 512 texels of four bytes are the least a row can take; the device may choose a wider pitch.
    EXPECT_GE(texture.GetLockedRowPitch(), 512 * 4);
    EXPECT_TRUE(texture.Unlock());
    // The lock is already gone, so a second Unlock reports failure.
    EXPECT_FALSE(texture.Unlock());
}
