/*
 * Loads a small hand-built DXT1 file through Texture and reads the result back from the GPU. The
 * same bytes are saved under two names, because the name decides whether the picture becomes a
 * plain texture or goes into an atlas. A shortened copy then checks the failure path.
 */
#include <gtest/gtest.h>

#include <string>

#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A 4 x 4 DXT1 texture of one block whose every index picks its first colour, pure red.
std::vector<uint8_t> RedDxt1() {
    // The signature takes 4 bytes, the header 124 and the one block 8, so the file is 136 bytes.
    // The zero runs keep later fields at their offsets.
    std::vector<uint8_t> b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007);
    Put32(b, 4);  // height
    Put32(b, 4);  // width
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1);
    b.insert(b.end(), 44, 0);
    Put32(b, 32);
    Put32(b, 0x4);
    Put32(b, uint32_t('D') | (uint32_t('X') << 8) | (uint32_t('T') << 16) | (uint32_t('1') << 24));
    for (int i = 0; i < 5; ++i)
        Put32(b, 0);
    Put32(b, 0x1000);
    Put32(b, 0);
    b.insert(b.end(), 12, 0);
    // The colours are little-endian 5-6-5 values: 0xF800 is pure red and 0x001F pure blue. The
    // four zero bytes are the indices, so a decoder that swapped the colours would give blue.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    b.insert(b.end(), block, block + 8);
    return b;
}

}  // namespace

TEST_F(GpuTextureTest, DdsDecodesIntoAPlainTextureOrTheAtlas) {
    TextureTest::WriteBytes(ProjectFile("red.dds"), RedDxt1());
    TextureTest::WriteBytes(ProjectFile("red.pbr.dds"), RedDxt1());
    Texture plain;
    ASSERT_TRUE(plain.Load(ProjectPath("red.dds")));
    ASSERT_NE(plain.GetImpl()->GetTexture2D(), nullptr);
    EXPECT_EQ(plain.GetImpl()->GetTexture2D()->Width(), 4u);
    const std::vector<uint32_t> texels = ReadTexels(plain.GetImpl()->GetTexture2D());
    ASSERT_EQ(texels.size(), 16u);
    for (uint32_t texel : texels)
        EXPECT_EQ(texel, Rgba(255, 0, 0));

    Texture atlas;
    ASSERT_TRUE(atlas.Load(ProjectPath("red.pbr.dds")));
    ASSERT_NE(atlas.GetImpl()->GetTexture2D(), nullptr);
    // The 4 x 4 picture sits in a larger 12 x 6 texture, its red starting at the first texel.
    EXPECT_EQ(atlas.GetImpl()->GetTexture2D()->Width(), 12u);
    EXPECT_EQ(atlas.GetImpl()->GetTexture2D()->Height(), 6u);
    EXPECT_EQ(ReadTexels(atlas.GetImpl()->GetTexture2D())[0], Rgba(255, 0, 0));

    // A truncated file fails the load and leaves nothing on the device.
    std::vector<uint8_t> truncated = RedDxt1();
    // 100 bytes end inside the header, before the block.
    truncated.resize(100);
    TextureTest::WriteBytes(ProjectFile("short.dds"), truncated);
    Texture broken;
    EXPECT_FALSE(broken.Load(ProjectPath("short.dds")));
    EXPECT_FALSE(broken.GetImpl()->HasResource());
}
