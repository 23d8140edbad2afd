#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TextureInfoTest : public GpuTextureTest {
protected:
    void SetUp() override {
        GpuTextureTest::SetUp();
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("img/wall.png"), 8, 4, [](int x, int y) {
            return Rgba(uint32_t(x * 30), uint32_t(y * 60), 7);
        }));
    }

    // Writes a sidecar with UseMipMap on and TextureGamma 2 through the engine's own save.
    std::vector<uint8_t> SaveSettings() {
        Texture texture;
        EXPECT_TRUE(texture.Load(ProjectPath("img/wall.png")));
        texture.GetProperties().useMipMap.value = true;
        texture.GetProperties().textureGamma.value = 2.0f;
        EXPECT_TRUE(texture.GetInfo().SaveToOwnPath());
        return ReadBytes(ProjectFile("img/wall.png.info"));
    }
};

}  // namespace

TEST_F(TextureInfoTest, SidecarRoundTripsByteForByte) {
    const std::vector<uint8_t> bytes = SaveSettings();
    ASSERT_GE(bytes.size(), 6u);
    // u16 100 (the settings record), u16 1 (the archivable component), then the component record.
    EXPECT_EQ(bytes[0], 100);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 0);

    Texture reloaded;
    ASSERT_TRUE(reloaded.Load(ProjectPath("img/wall.png")));
    EXPECT_TRUE(reloaded.GetProperties().useMipMap.value);
    EXPECT_FLOAT_EQ(reloaded.GetProperties().textureGamma.value, 2.0f);
    // The settings took effect: the image was loaded into the mip-map atlas (3W x 1.5H).
    ASSERT_NE(reloaded.GetImpl()->GetTexture2D(), nullptr);
    EXPECT_EQ(reloaded.GetImpl()->GetTexture2D()->Width(), 24u);
    EXPECT_EQ(reloaded.GetImpl()->GetTexture2D()->Height(), 6u);
    EXPECT_STREQ(reloaded.GetInfo().GetOwnPath().GetRelative().GetText(), "img/wall.png.info");

    ASSERT_TRUE(reloaded.GetInfo().SaveToOwnPath());
    EXPECT_EQ(ReadBytes(ProjectFile("img/wall.png.info")), bytes);
}

TEST_F(TextureInfoTest, OlderBareRecordAndNewerVersion) {
    const std::vector<uint8_t> bytes = SaveSettings();
    ASSERT_GE(bytes.size(), 6u);

    // Written before the two leading versions existed: the component record alone.
    TextureTest::WriteBytes(ProjectFile("img/wall.png.info"),
                            std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    {
        Texture bare;
        ASSERT_TRUE(bare.Load(ProjectPath("img/wall.png")));
        EXPECT_TRUE(bare.GetProperties().useMipMap.value);
        EXPECT_FLOAT_EQ(bare.GetProperties().textureGamma.value, 2.0f);
    }

    // A newer settings record fails its version check; the image still loads, with defaults.
    std::vector<uint8_t> newer = bytes;
    newer[0] = 101;
    TextureTest::WriteBytes(ProjectFile("img/wall.png.info"), newer);
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("img/wall.png")));
    EXPECT_FALSE(texture.GetProperties().useMipMap.value);
    EXPECT_FLOAT_EQ(texture.GetProperties().textureGamma.value, 1.0f);
    ASSERT_NE(texture.GetImpl()->GetTexture2D(), nullptr);
    EXPECT_EQ(texture.GetImpl()->GetTexture2D()->Width(), 8u);

    // No sidecar at all: defaults, and the settings stay bound to where the sidecar belongs.
    std::filesystem::remove(ProjectFile("img/wall.png.info"));
    Texture plain;
    ASSERT_TRUE(plain.Load(ProjectPath("img/wall.png")));
    EXPECT_FALSE(plain.GetProperties().useMipMap.value);
    EXPECT_STREQ(plain.GetInfo().GetOwnPath().GetRelative().GetText(), "img/wall.png.info");
}
