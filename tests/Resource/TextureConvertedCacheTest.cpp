/*
 * Checks how textures with no power-of-two side are shrunk and kept as converted files under
 * Temp/Converted. The first test asks ConvertedImageCache directly which sizes convert and to
 * what. The others write source images, load them through Texture and read the texels back from
 * the GPU. File times decide whether a cache is fresh, so the tests move them by hand instead of
 * waiting, and the order of loads and time shifts matters.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>

#include "Resource/Texture/Base/ConvertedImageCache.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::ConvertedImageCache;
using Tovra::Resource::Texture;

namespace {

// Moves a file's modification time by whole seconds (the file layer's resolution).
void ShiftModifiedTime(const std::string& file, int seconds) {
    struct stat info;
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    struct utimbuf times;
    times.actime = info.st_atime + seconds;
    times.modtime = info.st_mtime + seconds;
    ASSERT_EQ(utime(file.c_str(), &times), 0);
}

// With one colour everywhere, shrinking cannot change a texel, so the tests can compare the first
// one exactly.
TextureTest::TexelSource Flat(uint32_t colour) {
    return [colour](int, int) { return colour; };
}

}  // namespace

// One power-of-two side is enough to leave an image alone. Zero does not count as a power of two
// and rounds to 1, so 0 x 5 becomes 1 x 4.
TEST(ConvertedImageCacheTest, OnlyImagesWithNoPowerOfTwoSideAreConverted) {
    struct Case {
        int w, h;
        bool converts;
        int newW, newH;
    } cases[] = {{300, 200, true, 256, 128}, {256, 200, false, 0, 0}, {300, 256, false, 0, 0},
                 {3, 3, true, 2, 2},         {0, 5, true, 1, 4},      {1, 1, false, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertedImageCache::NeedsConversion(c.w, c.h), c.converts) << c.w << "x" << c.h;
        if (c.converts) {
            EXPECT_EQ(ConvertedImageCache::PowerOfTwoBelow(c.w), c.newW) << c.w;
            EXPECT_EQ(ConvertedImageCache::PowerOfTwoBelow(c.h), c.newH) << c.h;
        }
    }
}

TEST_F(GpuTextureTest, ConvertedImagesAreCachedAndRegeneratedWhenTheSourceChanges) {
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("Assets/big.png"), 300, 200, Flat(Rgba(200, 10, 10))));
    // The "Assets_" prefix is not taken from the source's folder: red/a.png, in the next test,
    // gets it too.
    const std::string cache = ProjectFile("Temp/Converted/Assets_big.png");
    {
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath("Assets/big.png")));
        Gpu::Texture2D* made = texture.GetImpl()->GetTexture2D();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Width(), 256u);
        EXPECT_EQ(made->Height(), 128u);
        EXPECT_EQ(ReadTexels(made)[0], Rgba(200, 10, 10));
    }
    ASSERT_TRUE(std::filesystem::exists(cache));
    std::string record;
    EXPECT_TRUE(ConvertedImageCache::ReadSourceRecord(ProjectPath("Temp/Converted/Assets_big.png"), record));
    EXPECT_EQ(record, "Assets/big.png");

    // A cache newer than its source is used as it is.
    ShiftModifiedTime(cache, 100);
    // Taken after the shift, so a rewritten cache would show a time about 100 seconds earlier.
    const auto cachedTime = std::filesystem::last_write_time(cache);
    {
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath("Assets/big.png")));
        EXPECT_EQ(std::filesystem::last_write_time(cache), cachedTime);
    }

    // A changed source (newer than the cache) makes the next load convert again.
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("Assets/big.png"), 300, 200, Flat(Rgba(10, 200, 10))));
    // The cache stands 100 seconds ahead, so the new source must be moved further than that to
    // count as newer.
    ShiftModifiedTime(ProjectFile("Assets/big.png"), 200);
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("Assets/big.png")));
    EXPECT_EQ(ReadTexels(texture.GetImpl()->GetTexture2D())[0], Rgba(10, 200, 10));
    EXPECT_NE(std::filesystem::last_write_time(cache), cachedTime);

    // One side a power of two: loaded at its own size, nothing cached.
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("Assets/wide.png"), 256, 200, Flat(Rgba(1, 2, 3))));
    Texture wide;
    ASSERT_TRUE(wide.Load(ProjectPath("Assets/wide.png")));
    EXPECT_EQ(wide.GetImpl()->GetTexture2D()->Width(), 256u);
    EXPECT_EQ(wide.GetImpl()->GetTexture2D()->Height(), 200u);
    EXPECT_FALSE(std::filesystem::exists(ProjectFile("Temp/Converted/Assets_wide.png")));
}

// The shift after each load leaves the cache newer than the next step's source. By time alone that
// step would get the previous picture, so the source recorded with the cache has to decide. The
// last step returns to the first source after two others have used the name.
TEST_F(GpuTextureTest, SourcesSharingACacheNameNeverGetEachOthersImage) {
    // Same file name in two folders, and the same name with another extension: one cache name.
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("red/a.png"), 300, 200, Flat(Rgba(255, 0, 0))));
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("blue/a.png"), 300, 200, Flat(Rgba(0, 0, 255))));
    TextureTest::WriteBytes(ProjectFile("red/a.bmp"), TextureTest::MakeBmp(300, 200, Flat(Rgba(0, 255, 0))));
    const std::string cache = ProjectFile("Temp/Converted/Assets_a.png");
    struct Step {
        const char* source;
        uint32_t expected;
    } steps[] = {{"red/a.png", Rgba(255, 0, 0)},
                 {"blue/a.png", Rgba(0, 0, 255)},
                 {"red/a.bmp", Rgba(0, 255, 0)},
                 {"red/a.png", Rgba(255, 0, 0)}};
    for (const Step& step : steps) {
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath(step.source))) << step.source;
        EXPECT_EQ(ReadTexels(texture.GetImpl()->GetTexture2D())[0], step.expected) << step.source;
        // Even a cache that looks newer than every source is not trusted for another source.
        ShiftModifiedTime(cache, 1000);
    }
}
